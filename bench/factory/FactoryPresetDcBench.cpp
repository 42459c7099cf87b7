#include "BenchContentRoot.h"
#include "engine/tables/SampleData.h"
#include "engine/voice/SynthVoice.h"
#include "factory/FactoryLibrary.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace factoryPresetDcBench
{

/*  The DC offset and the spectrum of every factory preset, as a table.

    Each preset file the factory library writes is played the way a host plays it: its
    patch as the state chunk, 48 kHz, blocks of 512, a transport running at 120 bpm, and
    every voice's random numbers from a fixed seed so that runs repeat exactly. It plays the
    phrase of four chords under a melody, then a held C major chord, with their release
    tails. For each preset the table shows the DC offset of the render relative to its RMS
    (the worse channel, in dB), its level and a hash of its samples (a change of one bit
    shows).

    The spectrum is kept as levels in sixth-octave bands from 20 Hz up. With
    TAVRIN_PRESET_SPECTRA=file the bands are written to the file when it does not exist, and
    compared with it when it does: the table then also shows each preset's largest band
    change (bands within 80 dB of the preset's loudest), the band where it is, and the
    largest change within 40 dB of the loudest. Not a timed benchmark: one
    iteration.
*/
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double bpm = 120.0;
    constexpr int fftOrder = 14;
    constexpr int fftSize = 1 << fftOrder;
    constexpr double lowestBandHz = 20.0;
    constexpr int bandsPerOctave = 6;
    constexpr int numBands = 60; // 20 Hz .. 20.5 kHz
    constexpr double bandFloorDb = 80.0;

    class SteadyPlayHead final : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            const auto quarters = (double) position / rate * bpm / 60.0;
            info.setIsPlaying (true);
            info.setBpm (bpm);
            info.setTimeSignature (TimeSignature { 4, 4 });
            info.setTimeInSamples (position);
            info.setTimeInSeconds ((double) position / rate);
            info.setPpqPosition (quarters);
            info.setPpqPositionOfLastBarStart (std::floor (quarters / 4.0) * 4.0);
            return info;
        }

        juce::int64 position = 0;
    };

    int toSample (double beats) { return juce::roundToInt (beats * 60.0 / bpm * rate); }

    /** The phrase (8 beats), a C major chord held from beat 10 to 16, silence to beat 20. */
    juce::MidiBuffer schedule (int& length)
    {
        struct Note { int key; double start, length; int velocity; };
        static constexpr Note notes[] = {
            { 48, 0.0, 1.8, 90 }, { 55, 0.0, 1.8, 80 }, { 64, 0.0, 1.8, 80 },
            { 45, 2.0, 1.8, 90 }, { 52, 2.0, 1.8, 80 }, { 60, 2.0, 1.8, 80 },
            { 41, 4.0, 1.8, 90 }, { 57, 4.0, 1.8, 80 }, { 65, 4.0, 1.8, 80 },
            { 43, 6.0, 1.9, 90 }, { 59, 6.0, 1.9, 80 }, { 62, 6.0, 1.9, 80 },
            { 72, 0.0, 0.9, 110 }, { 76, 1.0, 0.45, 100 }, { 79, 1.5, 0.45, 100 },
            { 76, 2.0, 0.9, 110 }, { 72, 3.0, 0.9, 100 },
            { 77, 4.0, 0.45, 110 }, { 81, 4.5, 0.45, 100 }, { 79, 5.0, 0.9, 100 },
            { 74, 6.0, 1.9, 120 },
            { 60, 10.0, 6.0, 100 }, { 64, 10.0, 6.0, 100 }, { 67, 10.0, 6.0, 100 },
        };

        juce::MidiBuffer midi;
        for (const auto& n : notes)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, n.key, (juce::uint8) n.velocity), toSample (n.start));
            midi.addEvent (juce::MidiMessage::noteOff (1, n.key), toSample (n.start + n.length));
        }
        length = toSample (20.0);
        return midi;
    }

    juce::AudioBuffer<float> render (const juce::XmlElement& params)
    {
        TavrinAudioProcessor p;
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (params, chunk);
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());

        SteadyPlayHead head;
        p.setPlayHead (&head);
        p.prepareToPlay (rate, blockSize);

        // Start phases and noise drawn from fixed seeds, so that every run, before a change
        // and after it, plays exactly the same notes.
        for (int v = 0; v < p.getSynth().getNumVoices(); ++v)
            if (auto* voice = dynamic_cast<SynthVoice*> (p.getSynth().getVoice (v)))
                voice->setRandomSeed (1000 + v);

        int length = 0;
        const auto midi = schedule (length);
        juce::AudioBuffer<float> out (2, length);
        juce::AudioBuffer<float> block (2, blockSize);

        for (int start = 0; start < length; start += blockSize)
        {
            const auto n = juce::jmin (blockSize, length - start);
            block.setSize (2, n, false, false, true);
            block.clear();
            juce::MidiBuffer events;
            events.addEvents (midi, start, n, -start);
            head.position = start;
            p.processBlock (block, events);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, block, ch, 0, n);
        }

        p.setPlayHead (nullptr);
        return out;
    }

    /** The mean relative to the RMS, in dB, of the worse channel. */
    double dcRelativeDb (const juce::AudioBuffer<float>& audio)
    {
        double worst = -300.0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            double sum = 0.0, squares = 0.0;
            const auto* x = audio.getReadPointer (ch);
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                sum += x[i];
                squares += (double) x[i] * x[i];
            }
            const auto n = (double) audio.getNumSamples();
            const auto mean = std::abs (sum / n), rms = std::sqrt (squares / n);
            if (rms > 0.0 && mean > 0.0)
                worst = std::max (worst, 20.0 * std::log10 (mean / rms));
        }
        return worst;
    }

    /** A hash of every sample's bits, to tell a render that changed by one bit. */
    juce::uint64 samplesHash (const juce::AudioBuffer<float>& audio)
    {
        juce::uint64 h = 1469598103934665603ull;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                juce::uint32 bits;
                const auto x = audio.getSample (ch, i);
                std::memcpy (&bits, &x, sizeof (bits));
                h = (h ^ bits) * 1099511628211ull;
            }
        return h;
    }

    double rmsDb (const juce::AudioBuffer<float>& audio)
    {
        double squares = 0.0;
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                squares += (double) audio.getSample (ch, i) * audio.getSample (ch, i);
        const auto ms = squares / (double) (audio.getNumChannels() * audio.getNumSamples());
        return ms > 0.0 ? 10.0 * std::log10 (ms) : -300.0;
    }

    /** Levels (dB) in sixth-octave bands from 20 Hz, from a Hann-windowed power spectrum
        averaged over half-overlapping frames of both channels. */
    std::vector<double> bandLevels (const juce::AudioBuffer<float>& audio)
    {
        juce::dsp::FFT fft (fftOrder);
        std::vector<float> window ((size_t) fftSize), frame ((size_t) fftSize * 2);
        for (int i = 0; i < fftSize; ++i)
            window[(size_t) i] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) fftSize);

        std::vector<double> power ((size_t) fftSize / 2 + 1, 0.0);
        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        {
            for (int start = 0; start + fftSize <= audio.getNumSamples(); start += fftSize / 2)
            {
                std::fill (frame.begin(), frame.end(), 0.0f);
                for (int i = 0; i < fftSize; ++i)
                    frame[(size_t) i] = audio.getSample (ch, start + i) * window[(size_t) i];
                fft.performFrequencyOnlyForwardTransform (frame.data(), true);
                for (size_t k = 0; k < power.size(); ++k)
                    power[k] += (double) frame[k] * frame[k];
            }
        }

        std::vector<double> bands ((size_t) numBands, 0.0);
        for (size_t k = 1; k < power.size(); ++k)
        {
            const auto hz = (double) k * rate / fftSize;
            const auto band = (int) std::floor (bandsPerOctave * std::log2 (hz / lowestBandHz));
            if (band >= 0 && band < numBands)
                bands[(size_t) band] += power[k];
        }
        for (auto& b : bands)
            b = b > 0.0 ? 10.0 * std::log10 (b) : -300.0;
        return bands;
    }

    /** The largest band change against a stored spectrum, over the bands within the floor
        of the preset's loudest. */
    double largestChange (const std::vector<double>& now, const std::vector<double>& before, int& where,
                          double floorDb = bandFloorDb)
    {
        where = -1;
        if (before.size() != now.size())
            return -1.0;
        const auto loudest = *std::max_element (before.begin(), before.end());
        double change = 0.0;
        for (size_t b = 0; b < now.size(); ++b)
            if (before[b] > loudest - floorDb && std::abs (now[b] - before[b]) > change)
            {
                change = std::abs (now[b] - before[b]);
                where = (int) b;
            }
        return change;
    }

    /** The lower edge of a band, in Hz. */
    double bandHz (int band) { return lowestBandHz * std::exp2 ((double) band / bandsPerOctave); }

    std::map<juce::String, std::vector<double>> readSpectra (const juce::File& file)
    {
        std::map<juce::String, std::vector<double>> spectra;
        juce::StringArray lines;
        file.readLines (lines);
        for (const auto& line : lines)
        {
            const auto name = line.upToFirstOccurrenceOf ("\t", false, false);
            auto values = juce::StringArray::fromTokens (line.fromFirstOccurrenceOf ("\t", false, false), "\t", {});
            std::vector<double> bands;
            for (const auto& v : values)
                if (v.isNotEmpty())
                    bands.push_back (v.getDoubleValue());
            if (name.isNotEmpty())
                spectra[name] = bands;
        }
        return spectra;
    }

    void BM_FactoryPresetDc (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        const BenchContentRoot root;
        const auto factory = root.folder.getChildFile ("Factory");
        if (! writeFactorySounds (factory))
        {
            state.SkipWithError ("the factory presets could not be written");
            return;
        }

        auto files = factory.findChildFiles (juce::File::findFiles, true, "*.tavrin");
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                   { return a.getFileNameWithoutExtension().compareNatural (b.getFileNameWithoutExtension()) < 0; });

        const auto spectraPath = juce::SystemStats::getEnvironmentVariable ("TAVRIN_PRESET_SPECTRA", {});
        const auto spectraFile = spectraPath.isNotEmpty() ? juce::File (spectraPath) : juce::File();
        const auto compare = spectraFile != juce::File() && spectraFile.existsAsFile();
        const auto before = compare ? readSpectra (spectraFile) : std::map<juce::String, std::vector<double>> {};
        juce::String written;

        int above20 = 0, above40 = 0, rendered = 0;
        double worstDc = -300.0, worstChange = 0.0, worstLoudChange = 0.0;

        for (auto _ : state)
        {
            std::printf ("%-34s %9s %9s %24s  %s\n", "preset", "DC re RMS", "RMS dBFS", compare ? "max dB @Hz / within 40" : "", "samples hash");
            for (const auto& file : files)
            {
                const auto xml = juce::XmlDocument::parse (file);
                const auto* params = xml != nullptr ? (xml->hasTagName ("PARAMS") ? xml.get() : xml->getChildByName ("PARAMS"))
                                                    : nullptr;
                if (params == nullptr)
                    continue;

                const auto name = file.getFileNameWithoutExtension();
                const auto audio = render (*params);
                const auto dc = dcRelativeDb (audio);
                const auto bands = bandLevels (audio);
                ++rendered;
                above20 += dc > -20.0 ? 1 : 0;
                above40 += dc > -40.0 ? 1 : 0;
                worstDc = std::max (worstDc, dc);

                juce::String change;
                if (compare)
                {
                    const auto found = before.find (name);
                    int where = -1;
                    const auto c = found != before.end() ? largestChange (bands, found->second, where) : -1.0;
                    worstChange = std::max (worstChange, c);
                    change = c < 0.0 ? juce::String ("n/a") : juce::String (c, 3);
                    if (where >= 0)
                        change << " @" << juce::String (juce::roundToInt (bandHz (where)));
                    // The same over the bands within 40 dB of the loudest: what is heard.
                    int loudWhere = -1;
                    const auto loud = found != before.end() ? largestChange (bands, found->second, loudWhere, 40.0) : -1.0;
                    worstLoudChange = std::max (worstLoudChange, loud);
                    change << " / " << juce::String (loud, 3);
                }
                else if (spectraFile != juce::File())
                {
                    written << name;
                    for (auto b : bands)
                        written << "\t" << juce::String (b, 4);
                    written << "\n";
                }

                std::printf ("%-34s %9.1f %9.1f %24s  %016llx\n", name.toRawUTF8(), dc, rmsDb (audio), change.toRawUTF8(),
                             (unsigned long long) samplesHash (audio));
                std::fflush (stdout);
            }
        }

        if (written.isNotEmpty())
            spectraFile.replaceWithText (written);

        state.counters["presets"] = rendered;
        state.counters["dc_above_m20db"] = above20;
        state.counters["dc_above_m40db"] = above40;
        state.counters["worst_dc_db"] = worstDc;
        if (compare)
        {
            state.counters["max_band_change_db"] = worstChange;
            state.counters["max_loud_band_change_db"] = worstLoudChange;
        }
    }
}

BENCHMARK (BM_FactoryPresetDc)->Iterations (1)->Unit (benchmark::kSecond);

} // namespace factoryPresetDcBench
