#include "lab/TavrinClone.h"

#include "content/SampleToWavetable.h"
#include "content/UserTable.h"
#include "engine/tables/FactoryWavetables.h"
#include "engine/tables/SampleData.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// The cloner's target analysis: checks and trimming, resampling to the working rate,
// classification, pitch, the falling pitch sweep of drum-like hits and the wavetable made
// from a sustained pitched sound.

namespace
{
    constexpr double rate = TavrinClone::sampleRate;

    /** A MIDI note number (fractional) for a frequency. */
    double midiOf (double hz) { return 12.0 * std::log2 (hz / 440.0) + 69.0; }

    /** The note nearest to midi (halves away from zero), clamped to the cloner's 24..96,
        and the remaining deviation in cents. */
    void setNote (CloneTarget& t, double midi)
    {
        t.note = juce::jlimit (24, 96, (int) std::round (midi));
        t.fineCents = (float) ((midi - t.note) * 100.0);
    }

    //==============================================================================
    /** The loudness-weighted flatness and centroid, attack timing and decay classes. */
    void classify (const CloneFeatures& f, CloneTarget& t)
    {
        const auto& level = f.frameLevel;
        const auto frames = f.frameCount();
        const auto peakIt = std::max_element (level.begin(), level.end());
        const auto peakLevel = *peakIt;
        const auto k = (int) (peakIt - level.begin());

        double flat = 0.0, centroid = 0.0, weights = 1e-9;
        for (int j = 0; j < frames; ++j)
        {
            const auto w = juce::jlimit (0.0, 1.0, (level[(size_t) j] - peakLevel + 30.0) / 30.0);
            if (w <= 0.0)
                continue;
            flat += w * f.frameFlatness[(size_t) j];
            centroid += w * f.frameCentroid[(size_t) j];
            weights += w;
        }
        t.flatness = (float) (flat / weights);
        t.noisy = t.flatness > 0.25f || (t.flatness > 0.05f && centroid / weights > 0.6);

        const auto& attack = f.attackLevel;
        const auto count = (int) attack.size();
        const auto loudest = *std::max_element (attack.begin(), attack.end());

        // The attack ends at the first window within a hundredth of a decibel of the loudest:
        // on a held level the windows differ only in the last bits of their floats, which
        // must not move the attack's end to wherever the largest rounding falls.
        const auto attackPeak = std::find_if (attack.begin(), attack.end(), [loudest] (float l) { return l >= loudest - 0.01f; });
        t.attackSeconds = 0.002f * (float) (attackPeak - attack.begin());

        int m = count - 1;
        for (int i = 0; i < count - 1; ++i)
            if (attack[(size_t) i] >= loudest - 6.0f) { m = i; break; }

        const auto peakTime = k * 512.0 / rate;
        const auto fastDecay = m * 0.002 < 0.03 && peakTime < 0.15 && frames > 11
                               && (level.back() < peakLevel - 10.0f
                                   || (frames > 62 && level[62] < peakLevel - 6.0f));
        t.percussive = fastDecay || (peakTime < 0.06 && frames > 31 && level[31] < peakLevel - 20.0f);

        double tail = 0.0, tailWeights = 1e-9;
        for (int j = k + 2; j < frames && level[(size_t) j] > peakLevel - 30.0f; ++j)
        {
            const auto e = (level[(size_t) j] - peakLevel + 30.0) / 30.0;
            tail += e * f.frameFlatness[(size_t) j];
            tailWeights += e;
        }
        t.tailFlatness = (float) (tail / tailWeights);
        t.noisyTail = t.percussive && t.tailFlatness > 0.1f;
    }

    //==============================================================================
    /** For a hit without a clear period: the strongest low spectrum peak just after the
        attack, when it lies strictly inside the search range. */
    void pitchFromSpectrumPeak (const std::vector<float>& mono, CloneTarget& t)
    {
        constexpr int order = 13, size = 1 << order, span = 2560;
        std::vector<float> work ((size_t) size * 2, 0.0f);

        const auto start = juce::jmax (0, (int) (t.attackSeconds * rate));
        for (int c = 0; c < span && start + c < (int) mono.size(); ++c)
            work[(size_t) c] = mono[(size_t) (start + c)]
                               * (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * c / span));

        juce::dsp::FFT (order).performFrequencyOnlyForwardTransform (work.data(), true);

        const auto lo = t.noisy ? 20 : 7;
        const auto hi = (int) ((t.noisy ? 450.0 : 300.0) / rate * size);
        auto best = lo;
        for (int bin = lo + 1; bin <= hi; ++bin)
            if (work[(size_t) bin] > work[(size_t) best])
                best = bin;

        if (lo < best && best < hi)
            setNote (t, midiOf (best * rate / size));
    }

    void detectNote (const std::vector<float>& mono, CloneTarget& t)
    {
        const auto length = (int) mono.size();
        const auto from = length / 5;
        const auto count = juce::jmin (length - from, 8192);
        const auto period = count > 512 ? detectPitch (mono.data() + from, count, rate) : 0.0;

        t.note = 60;
        t.fineCents = 0.0f;
        t.pitched = period > 1.0 && ! t.noisy;

        if (t.pitched)
            setNote (t, midiOf (rate / period));
        else if (t.percussive)
            pitchFromSpectrumPeak (mono, t);
    }

    //==============================================================================
    /** The depth and half-way time of a falling pitch, followed through the upward zero
        crossings of the low-passed sound over its first half second. */
    void detectPitchDrop (const std::vector<float>& mono, CloneTarget& t)
    {
        t.pitchDrop = 0.0f;
        t.pitchDropSeconds = 0.0f;
        if (! t.percussive || t.noisy)
            return;

        const auto length = (int) mono.size();
        const auto a = 1.0 - std::exp (-juce::MathConstants<double>::twoPi * 350.0 / rate);
        std::vector<double> lp ((size_t) length);
        double y1 = 0.0, y2 = 0.0, largest = 0.0;
        for (int n = 0; n < length; ++n)
        {
            y1 += (mono[(size_t) n] - y1) * a;
            y2 += (y1 - y2) * a;
            lp[(size_t) n] = y2;
            largest = juce::jmax (largest, std::abs (y2));
        }
        const auto floor = 0.01 * largest;

        struct Crossing { double seconds, hz; };
        std::vector<Crossing> list;
        double swing = 0.0;
        const auto end = juce::jmin (length, 16000);
        for (int n = 1; n < end; ++n)
        {
            swing = juce::jmax (swing, std::abs (lp[(size_t) n]));
            const auto before = lp[(size_t) n - 1], now = lp[(size_t) n];
            if (! (before < 0.0 && now >= 0.0))
                continue;

            // A rejected crossing leaves the reference where it was: the next period is
            // measured from the last accepted entry.
            const auto v = (n - 1) + before / (before - now);
            if (! list.empty() && swing > floor)
            {
                const auto hz = rate / (v - rate * list.back().seconds);
                if (hz > 20.0 && hz < 1000.0)
                    list.push_back ({ v / rate, hz });
            }
            if (list.empty())
                list.push_back ({ v / rate, 0.0 });
            swing = 0.0;
        }

        if (! list.empty() && list.front().hz == 0.0)
            list.erase (list.begin());
        if (list.size() < 6)
            return;

        const auto ref = 440.0 * std::pow (2.0, (t.fineCents / 100.0 + t.note - 69) / 12.0);
        const auto d = 12.0 * std::log2 (juce::jmax (list[0].hz, list[1].hz) / ref);
        if (d <= 1.0)
            return;

        t.pitchDrop = (float) juce::jmin (d, 48.0);
        t.pitchDropSeconds = (float) list.back().seconds;
        for (const auto& c : list)
            if (12.0 * std::log2 (c.hz / ref) < d / 2.0)
            {
                t.pitchDropSeconds = (float) (c.seconds - list.front().seconds);
                break;
            }
    }
}

//==============================================================================
juce::String TavrinClone::analyseSample (const juce::File& file, const juce::AudioBuffer<float>& buffer,
                                         double sourceSampleRate)
{
    const auto numSamples = buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();
    if (numSamples < 256 || channels < 1)
        return "The sound is too short";

    // A damaged file may hold samples that are not numbers: they count as silence.
    const auto sampleAt = [&buffer] (int c, int i)
    {
        const auto x = buffer.getSample (c, i);
        return std::isfinite (x) ? x : 0.0f;
    };

    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < numSamples; ++i)
            peak = juce::jmax (peak, std::abs (sampleAt (c, i)));
    if (peak < 1e-5f)
        return "The sound is silent";

    const auto loudAt = [&] (int i)
    {
        for (int c = 0; c < channels; ++c)
            if (std::abs (sampleAt (c, i)) >= 0.003f * peak)
                return true;
        return false;
    };
    auto s0 = numSamples - 1;
    for (int i = 0; i <= numSamples - 2; ++i)
        if (loudAt (i)) { s0 = i; break; }

    // A rate that is not positive would give no length at all; it is read as the working rate.
    const auto ratio = sourceSampleRate > 0.0 ? sourceSampleRate / sampleRate : 1.0;
    const auto newLength = (int) juce::jmin ((double) maxLength, (numSamples - s0) / ratio);

    std::vector<float> left ((size_t) newLength), right ((size_t) newLength), mono ((size_t) newLength);
    const auto second = channels > 1 ? 1 : 0;
    for (int j = 0; j < newLength; ++j)
    {
        const auto p = j * ratio + s0;
        const auto i = juce::jmin ((int) p, numSamples - 2);
        const auto f = (float) (p - i);
        const auto l0 = sampleAt (0, i), l1 = sampleAt (0, i + 1);
        const auto r0 = sampleAt (second, i), r1 = sampleAt (second, i + 1);
        left[(size_t) j] = l0 + (l1 - l0) * f;
        right[(size_t) j] = r0 + (r1 - r0) * f;
        mono[(size_t) j] = 0.5f * (left[(size_t) j] + right[(size_t) j]);
    }

    auto features = computeFeatures (left.data(), right.data(), newLength);

    CloneTarget t;
    t.stereo = channels > 1;
    t.frameCount = features.frameCount();
    classify (features, t);
    detectNote (mono, t);
    detectPitchDrop (mono, t);

    t.file = file;
    t.sampleInOscC = hybrid && file.existsAsFile();

    std::vector<std::vector<float>> frames;
    juce::String name;
    if (! t.sampleInOscC && t.pitched && ! t.percussive && file.existsAsFile() && ! processors.empty())
    {
        auto& p0 = *processors.front();
        if (p0.oscillatorContent().importAudioAsTable (2, file, 0).isEmpty())
        {
            frames = p0.oscillatorContent().getTableFrames (2);
            const auto* table = p0.apvts.getRawParameterValue (oscId (2, ParamSuffix::Osc::table));
            const auto index = table != nullptr ? (int) table->load() : 0;
            const auto user = p0.oscillatorContent().getUserTable (2);
            if (index >= numFactoryWavetables && user != nullptr)
                name = user->name;
            else
                name = factoryWavetableCatalogue()[(size_t) juce::jlimit (0, numFactoryWavetables - 1, index)].name;
        }
    }
    t.tableAvailable = ! frames.empty();

    target = t;
    length = newLength;
    targetFeatures = std::move (features);
    tableFrames = std::move (frames);
    tableName = name;
    return {};
}
