/*
 * Plays held notes through a whole processor and judges the rendered audio by peak, RMS, zero
 * crossings, frequency and voice state instead of comparing stored samples. One prepared processor
 * serves the whole fixture, and before each test its noise content is emptied. A test loads
 * content if it needs some, then calls play(), which sets parameters, renders block by block,
 * remembers the voice that sounded, stops it and restores the parameters. The allocation test
 * drives processBlock directly, and the embed-flag test builds a processor of its own.
 */
#include "engine/tables/NoiseLibrary.h"
#include "engine/tables/SampleData.h"
#include "engine/voice/SynthVoice.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/TavrinSynth.h"
#include "plugin/content/NoiseCycle.h"
#include "plugin/content/OscContentState.h"
#include "support/AllocationCounter.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace noiseSourceTest
{

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    using Settings = std::vector<std::pair<const char*, float>>;

    /** One prepared processor with the noise source as its only source, shared by the
        tests of this file: preparing a processor costs far more than the renders. */
    struct NoiseRig
    {
        // Oscillator 1 goes off and the noise on before prepareToPlay, so the very first render
        // already has this source setup.
        NoiseRig()
        {
            set ("osc1On", 0.0f);
            set ("noiseOn", 1.0f);
            p.prepareToPlay (rate, blockSize);
        }

        // Stores straight into the atomic that the audio code reads, in the parameter's own units
        // (2000.0f for a cutoff, not 0 to 1). The parameter object itself does not move. ASSERT_NE
        // leaves just this function on an unknown id, so a typo is reported and not dereferenced.
        void set (const char* id, float value)
        {
            auto* v = p.apvts.getRawParameterValue (id);
            ASSERT_NE (v, nullptr) << id;
            v->store (value);
        }

        /** Hands the noise source some content, or none; the next block takes it. */
        void loadNoise (std::vector<float> samples, double sampleRate, bool cycle)
        {
            // Stays null for an empty vector, so setNoiseCycle then takes the present content
            // away. The sample rate and cycle arguments have no effect in that case.
            NoiseCycle::Ptr noise;
            if (! samples.empty())
            {
                noise = new NoiseCycle();
                noise->samples = std::move (samples);
                noise->sampleRate = sampleRate;
                noise->cycle = cycle;
            }
            p.oscillatorContent().setNoiseCycle (noise);
        }

        /** Plays one case: applies the settings, renders n samples of a held note, then
            stops every voice at once and puts the settings back. played is the voice that
            sounded; it keeps its state until its next note. */
        juce::AudioBuffer<float> play (const Settings& settings, int n, int note = 60)
        {
            std::vector<std::pair<const char*, float>> previous;
            for (const auto& [id, value] : settings)
            {
                auto* v = p.apvts.getRawParameterValue (id);
                // A function that returns a value cannot use ASSERT, so an unknown id is reported
                // here and then skipped. It is not added to the list of values to put back either.
                EXPECT_NE (v, nullptr) << id;
                if (v == nullptr)
                    continue;
                previous.push_back ({ id, v->load() });
                v->store (value);
            }

            juce::MidiBuffer midi;
            // No note-off follows, so the note is held for the whole render however long n is. The
            // buffer is cleared after the first block, otherwise each block would start the note
            // again.
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 0);

            juce::AudioBuffer<float> all (2, n);
            for (int done = 0; done < n;)
            {
                // The last block is shorter when n is no multiple of 512: 9600 samples are 18 full
                // blocks and one of 384. No block exceeds the size given to prepareToPlay.
                const auto len = juce::jmin (blockSize, n - done);
                juce::AudioBuffer<float> block (2, len);
                p.processBlock (block, midi);
                midi.clear();
                for (int ch = 0; ch < 2; ++ch)
                    all.copyFrom (ch, done, block, ch, 0, len);
                done += len;
            }

            // Has to come before stopAll(), because newestVoice() looks at active voices and would
            // find none afterwards.
            played = newestVoice();
            stopAll();
            // Goes backwards so that an id listed twice ends at its first value: the list then
            // holds the original and the first override, and the original is written last.
            for (auto it = previous.rbegin(); it != previous.rend(); ++it)
                set (it->first, it->second);
            return all;
        }

        // Picks the active SynthVoice with the highest noteStamp, which is the one started last.
        // Returns null when no voice is active, so callers check before they use it.
        SynthVoice* newestVoice()
        {
            SynthVoice* newest = nullptr;
            for (int i = 0; i < p.getSynth().getNumVoices(); ++i)
                if (auto* v = dynamic_cast<SynthVoice*> (p.getSynth().getVoice (i)); v != nullptr && v->isVoiceActive())
                    if (newest == nullptr || v->noteStamp > newest->noteStamp)
                        newest = v;
            return newest;
        }

        // Channel 0 means every channel, and false means no release tail, so the next render does
        // not start on top of an old note.
        void stopAll() { p.getSynth().allNotesOff (0, false); }

        TavrinAudioProcessor p;
        // Points into the synth inside p and owns nothing. Each play() overwrites it, so read the
        // voice before rendering again.
        SynthVoice* played = nullptr;
    };

    class NoiseSource : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite() { rig = std::make_unique<NoiseRig>(); }
        static void TearDownTestSuite() { rig.reset(); }
        // The rig outlives each test, so a recording loaded by one test would otherwise still be
        // there in the next. The empty vector makes this a removal.
        void SetUp() override { rig->loadNoise ({}, 44100.0, false); }

        static std::unique_ptr<NoiseRig> rig;
    };

    // Null until SetUpTestSuite has run. TearDownTestSuite frees the processor after the last test
    // of the suite and does not leave it to static destruction.
    std::unique_ptr<NoiseRig> NoiseSource::rig;

    /** A sine of the given frequency, as a source recording would hold it. */
    std::vector<float> sine (double hz, double sampleRate, int length)
    {
        // The phase starts at zero, so a length that holds whole periods loops without a jump:
        // 44100 values of 441 Hz at 44100 Hz are exactly 441 periods.
        std::vector<float> x ((size_t) length);
        for (int i = 0; i < length; ++i)
            x[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate);
        return x;
    }

    // Largest absolute value over all channels in the half-open range from start to end.
    float peak (const juce::AudioBuffer<float>& b, int start, int end)
    {
        float m = 0.0f;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            m = juce::jmax (m, b.getMagnitude (ch, start, end - start));
        return m;
    }

    // The range is half-open and must not be empty, since the sum is divided by its length.
    // Squares are summed as double to keep precision over long windows.
    double rms (const float* x, int start, int end)
    {
        double sum = 0.0;
        for (int i = start; i < end; ++i)
            sum += (double) x[i] * x[i];
        return std::sqrt (sum / (end - start));
    }

    /** Sign changes per sample: about 0.5 for white noise, far less for low-passed noise. */
    double zeroCrossingRate (const float* x, int start, int end)
    {
        // Compares neighbours, so a window of n samples gives n - 1 pairs, which is also the
        // divisor. Zero counts as positive. The values 1, -1, 1 have 2 crossings in 2 pairs, a
        // rate of 1.0. The window needs at least two samples.
        int crossings = 0;
        for (int i = start + 1; i < end; ++i)
            crossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f) ? 1 : 0;
        return (double) crossings / (end - start - 1);
    }

    /** The frequency from the rising zero crossings of a window, interpolated. */
    double measureFrequency (const float* x, int start, int end)
    {
        // Uses the output rate of 48000 Hz, whatever rate the loaded recording has.
        return SignalMeasures::zeroCrossingFrequency (x, (size_t) start, (size_t) end, rate);
    }

    std::vector<float> libraryNoise (int n)
    {
        // The rate is dropped here. Callers hand libraryNoiseSampleRate to loadNoise instead.
        double sampleRate = 0.0;
        return generateLibraryNoise (n, sampleRate);
    }
}

TEST_F (NoiseSource, EveryTypeSoundsFiniteAndBounded)
{
    // The index is the noiseType value, so the order matters and the loop bound of 13 must match
    // the length. The names appear just in failure messages.
    const char* names[] = { "White", "Pink", "Brown", "Crackle", "Digital", "Sample", "Blue",
                            "Violet", "Velvet", "Vinyl", "Wind", "Rain", "Metallic" };
    // Type 5 plays loaded content and is silent without it, so it would miss the loudness check
    // below.
    rig->loadNoise (libraryNoise (16), libraryNoiseSampleRate, false);

    for (int type = 0; type < 13; ++type)
        for (const auto color : { 0.0f, 1.0f })
            for (const auto cutoff : { 20.0f, 20000.0f })
            {
                const auto out = rig->play ({ { "noiseType", (float) type }, { "noiseColor", color }, { "noiseCutoff", cutoff } }, 24000);
                // Checked sample by sample before the peak, because jmax keeps the old maximum
                // when it is compared with NaN and would hide it.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < out.getNumSamples(); ++i)
                        ASSERT_TRUE (std::isfinite (out.getSample (ch, i))) << names[type];

                EXPECT_LT (peak (out, 0, 24000), 1.0f) << names[type] << " colour " << color << " cutoff " << cutoff;

                // Sparse types at the darkest colour may stay quiet for a while; the open
                // settings must sound.
                if (color == 1.0f && cutoff == 20000.0f)
                {
                    // Measured on the second half of the render, from 0.25 s on, so that the start
                    // of the note does not count.
                    EXPECT_GT (rms (out.getReadPointer (0), 12000, 24000), 0.002) << names[type];
                }
            }
}

TEST_F (NoiseSource, SilentSetups)
{
    struct Case
    {
        const char* what;
        Settings settings;
        int contentLength;   ///< 0 = no noise content
    };

    // Each case has one reason to be silent. The default note is 60, so a key map that starts at
    // 70 leaves it out, and soloing another source shuts out the geiger. The count of 2000 makes
    // clicks dense enough that a leak would show within 0.2 s.
    const Case cases[] = {
        { "sample type without content", { { "noiseType", 5.0f } }, 0 },
        { "sample type with four values", { { "noiseType", 5.0f } }, 4 },
        { "geiger mode at level 0 replaces the noise", { { "geigerOn", 1.0f }, { "geigerLevel", 0.0f } }, 0 },
        { "noise muted", { { "noiseMute", 1.0f } }, 0 },
        { "geiger muted", { { "geigerOn", 1.0f }, { "geigerCount", 2000.0f }, { "noiseMute", 1.0f } }, 0 },
        { "geiger soloed out", { { "geigerOn", 1.0f }, { "geigerCount", 2000.0f }, { "subSolo", 1.0f } }, 0 },
        { "noise outside its key map", { { "kmapNoiseLo", 70.0f } }, 0 },
        { "geiger outside its key map", { { "geigerOn", 1.0f }, { "geigerCount", 2000.0f }, { "kmapNoiseLo", 70.0f } }, 0 },
    };

    for (const auto& c : cases)
    {
        // A length of 0 gives an empty vector and so no content. The four values are 0.5 and not
        // zero, so they would be heard if they were played.
        rig->loadNoise (std::vector<float> ((size_t) c.contentLength, 0.5f), 44100.0, false);
        const auto out = rig->play (c.settings, 9600);
        EXPECT_LT (peak (out, 0, 9600), 1.0e-7f) << c.what;
    }
}

TEST_F (NoiseSource, StereoWidth)
{
    for (const auto type : { 0, 10, 12 })
    {
        // With width 0 both channels must carry the very same values, so they are compared exactly
        // and without a tolerance.
        const auto m = rig->play ({ { "noiseType", (float) type }, { "noiseStereo", 0.0f } }, 9600);
        for (int i = 0; i < 9600; ++i)
            ASSERT_EQ (m.getSample (0, i), m.getSample (1, i)) << type << " at " << i;

        const auto w = rig->play ({ { "noiseType", (float) type }, { "noiseStereo", 1.0f } }, 9600);
        // Sums for the normalised correlation of left and right: 1 for equal channels, near 0 for
        // independent ones. Two silent channels would give 0 / 0, and the comparison with NaN
        // fails, so silence cannot pass.
        double lr = 0.0, ll = 0.0, rr = 0.0;
        for (int i = 4800; i < 9600; ++i)
        {
            const double l = w.getSample (0, i), r = w.getSample (1, i);
            lr += l * r;
            ll += l * l;
            rr += r * r;
        }
        EXPECT_LT (std::abs (lr) / std::sqrt (ll * rr), 0.3) << type << ": independent channels";
    }
}

TEST_F (NoiseSource, ColourAndLowPassDarkenTheNoise)
{
    struct Case
    {
        float color, cutoff;
        double minRate, maxRate;   ///< zero crossings per sample
    };

    // A 200 Hz tone crosses zero 400 times a second, which is 400 / 48000 = 0.008 per sample. The
    // limit of 0.03 leaves room for what the filter lets through above its cutoff.
    const Case cases[] = {
        { 1.0f, 20000.0f, 0.35, 0.6 },   // nearly white
        { 0.0f, 20000.0f, 0.0, 0.1 },    // colour low-pass at 100 Hz
        { 1.0f, 200.0f, 0.0, 0.03 },     // noise low-pass at 200 Hz
    };

    for (const auto& c : cases)
    {
        const auto out = rig->play ({ { "noiseColor", c.color }, { "noiseCutoff", c.cutoff } }, 24000);
        const auto zcr = zeroCrossingRate (out.getReadPointer (0), 4800, 24000);
        EXPECT_GE (zcr, c.minRate) << c.color << " " << c.cutoff;
        EXPECT_LE (zcr, c.maxRate) << c.color << " " << c.cutoff;
    }
}

TEST_F (NoiseSource, SampleNoisePitch)
{
    struct Case
    {
        const char* what;
        bool cycle;
        Settings settings;
        int note;
        double hz;
    };

    // 100 cents are one semitone, a factor of about 1.0595, so 441 Hz becomes about 467.2 Hz.
    const auto fine = 441.0 * std::exp2 (100.0 / 1200.0);
    // The pitch values fit four octaves centred on 0.5: 0.75 is one up, 0 is two down, 1 is two
    // up. Note 57 is 220 Hz, so a cycle at full pitch gives 220 x 4 = 880 Hz. Key tracking counts
    // from note 60, while a cycle follows the note without noiseKey.
    const Case cases[] = {
        { "recording at its own speed", false, {}, 60, 441.0 },
        { "key tracking an octave up", false, { { "noiseKey", 1.0f } }, 72, 882.0 },
        { "key tracking at middle C", false, { { "noiseKey", 1.0f } }, 60, 441.0 },
        { "no key tracking", false, {}, 72, 441.0 },
        { "pitch one octave up", false, { { "noisePitch", 0.75f } }, 60, 882.0 },
        { "pitch two octaves down", false, { { "noisePitch", 0.0f } }, 60, 110.25 },
        { "fine 100 cents", false, { { "noiseFine", 100.0f } }, 60, fine },
        { "one cycle plays at the note", true, {}, 69, 440.0 },
        { "one cycle with pitch at most", true, { { "noisePitch", 1.0f } }, 57, 880.0 },
    };

    for (const auto& c : cases)
    {
        // The cycle is a single sine period in 100 values, so the rate of 44100 must not influence
        // its pitch. The recording lasts 1 s, and a render of 0.5 s an octave up reads it through
        // just once.
        if (c.cycle)
            rig->loadNoise (sine (1.0, 100.0, 100), 44100.0, true);
        else
            rig->loadNoise (sine (441.0, 44100.0, 44100), 44100.0, false);

        auto settings = c.settings;
        settings.push_back ({ "noiseType", 5.0f });
        const auto out = rig->play (settings, 24000, c.note);
        // The tolerance of 0.2 percent is about 3.5 cents, far below the 100 cents of the
        // fine-tune case.
        EXPECT_NEAR (measureFrequency (out.getReadPointer (0), 4800, 24000), c.hz, 0.002 * c.hz) << c.what;
    }
}

TEST_F (NoiseSource, OneShotSampleStopsAtItsEnd)
{
    struct Case
    {
        const char* what;
        bool oneShot, cycle;
        bool soundsLater;
    };

    const Case cases[] = {
        { "one-shot recording", true, false, false },
        { "looping recording", false, false, true },
        { "a cycle always loops", true, true, true },
    };

    for (const auto& c : cases)
    {
        // 0.1 s of sine, played at its own speed: 4800 output samples.
        rig->loadNoise (sine (441.0, 44100.0, 4410), 44100.0, c.cycle);
        // Renders 0.3 s, three times the length of the recording, so a loop has time to repeat.
        const auto out = rig->play ({ { "noiseType", 5.0f }, { "noiseOneShot", c.oneShot ? 1.0f : 0.0f } }, 14400);

        // A cycle takes its speed from the note, so the 4800-sample timing of this window does not
        // hold for it.
        if (! c.cycle)
        {
            EXPECT_GT (peak (out, 960, 4700), 0.05f) << c.what;
        }

        // Starts 200 samples after the recording's end at 4800. A one-shot must then give exact
        // zeros, not merely a low level.
        const auto later = peak (out, 5000, 14400);
        if (c.soundsLater)
        {
            EXPECT_GT (later, 0.05f) << c.what;
        }
        else
        {
            EXPECT_EQ (later, 0.0f) << c.what;
        }

        ASSERT_NE (rig->played, nullptr);
        // The voice was stopped inside play(), yet its noise state can still be read. Silence
        // alone would not show that the source itself knows it has ended.
        EXPECT_EQ (rig->played->noise.finished(), c.oneShot && ! c.cycle) << c.what;
    }
}

// The count is in clicks per second and a render lasts 96000 / 48000 = 2 s. For 50 that makes 100
// clicks with a standard deviation of 10, hence 60 to 140. For 500 it makes 1000 with about 32,
// hence roughly 874 to 1126, widened to 850 and 1150.
TEST_F (NoiseSource, GeigerClicksAtTheAskedRate)
{
    struct Case
    {
        float count;
        int minClicks, maxClicks;   ///< over two seconds
    };

    // Exponential intervals: about count x 2 clicks, give or take four standard deviations.
    const Case cases[] = {
        { 0.0f, 1, 2 },          // one click within 50 ms of the note, then about 100 s apart
        { 50.0f, 60, 140 },
        { 500.0f, 850, 1150 },
        { 2000.0f, 3500, 4500 },
    };

    for (const auto& c : cases)
    {
        const auto out = rig->play ({ { "geigerOn", 1.0f }, { "geigerCount", c.count } }, 96000);

        ASSERT_NE (rig->played, nullptr);
        // Counted by the voice, because at 2000 clicks a second single clicks would be hard to
        // tell apart in the audio.
        const auto clicks = rig->played->noise.clicks();
        EXPECT_GE (clicks, c.minClicks) << c.count;
        EXPECT_LE (clicks, c.maxClicks) << c.count;

        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
        const auto level = peak (out, 0, 96000);
        EXPECT_LT (level, 1.0f) << c.count;
        if (c.count > 0.0f)
        {
            EXPECT_GT (level, 0.005f) << c.count;
        }
    }
}

TEST_F (NoiseSource, NoiseAndGeigerAllocateNothing)
{
    const Settings setups[] = {
        { { "noiseType", 11.0f }, { "noiseCutoff", 2000.0f } },
        { { "noiseType", 5.0f }, { "noiseKey", 1.0f } },
        { { "geigerOn", 1.0f }, { "geigerCount", 2000.0f } },
    };

    rig->loadNoise (libraryNoise (7), libraryNoiseSampleRate, false);
    rig->play ({}, blockSize); // takes the content outside the count

    juce::MidiBuffer chord;
    // Room is reserved up front, so events added to these buffers later do not make them grow
    // during the count.
    chord.ensureSize (1024);
    // Sixteen keys from 40 to 55 start 7 samples apart, the last at 105, so many voices start
    // inside one block.
    for (int k = 0; k < 16; ++k)
        chord.addEvent (juce::MidiMessage::noteOn (1, 40 + k, (juce::uint8) 100), k * 7);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer empty;
    empty.ensureSize (1024);

    for (const auto& settings : setups)
    {
        // Set directly and not through play(), whose vectors and buffers allocate memory
        // themselves.
        for (const auto& [id, value] : settings)
            rig->set (id, value);

        {
            // The scope holds the block with the chord and eight more that sustain it. Changing
            // settings and stopping voices stay outside the count.
            AllocationCounter counter;
            rig->p.processBlock (buffer, chord);
            for (int b = 0; b < 8; ++b)
                rig->p.processBlock (buffer, empty);
            EXPECT_EQ (counter.count(), 0u) << settings.front().first;
        }

        rig->stopAll();
        rig->set ("noiseType", 0.0f);
        rig->set ("noiseCutoff", 20000.0f);
        rig->set ("noiseKey", 0.0f);
        rig->set ("geigerOn", 0.0f);
    }
}

TEST (NoiseSourceState, EmbeddedNoiseFlagReadsTheState)
{
    TavrinAudioProcessor p;
    EXPECT_FALSE (p.oscillatorContent().hasEmbeddedNoise());

    // Stored once as a bool and once as text, because a state restored from XML holds its
    // properties as strings. The text "0" must read as false although it is not empty.
    p.apvts.state.setProperty ("noiseEmbed", true, nullptr);
    EXPECT_TRUE (p.oscillatorContent().hasEmbeddedNoise());

    p.apvts.state.setProperty ("noiseEmbed", "0", nullptr);
    EXPECT_FALSE (p.oscillatorContent().hasEmbeddedNoise());
}

} // namespace noiseSourceTest
