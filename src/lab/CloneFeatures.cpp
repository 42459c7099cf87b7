/*
 * Measures a stereo signal into the numbers the cloner compares. computeFeatures makes one
 * zero-padded mid and side copy, then runs four analyses over it, each filling its own lists in
 * the result, so their order does not matter. The spectral ones share a pattern: window a frame,
 * transform it, gather bins into logarithmic bands, and convert to decibels. Sums start from a
 * tiny positive value so that silence still gives finite levels.
 */
#include "lab/TavrinClone.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// The cloner's feature set: 1024-point frames every 512 samples, the attack's level and
// short-frame spectra, and a long-term spectrum of 8192-point frames. Everything is
// computed on the mid signal except the width, which also needs the side.

namespace
{
    constexpr double cloneFeaturesTwoPi = juce::MathConstants<double>::twoPi;
    // Band edges in hertz are turned into bins with this rate and nothing here resamples, so the
    // input must already be at it.
    constexpr double cloneFeaturesRate = TavrinClone::sampleRate;

    /** A Hann window of n points, 0.5 - 0.5 cos (2 pi i / n). */
    std::vector<float> hannWindow (int n)
    {
        // Dividing by n rather than n - 1 gives the periodic form: the first point is 0 and the
        // peak of 1 falls at n / 2.
        std::vector<float> w ((size_t) n);
        for (int i = 0; i < n; ++i)
            w[(size_t) i] = (float) (0.5 - 0.5 * std::cos (cloneFeaturesTwoPi * i / n));
        return w;
    }

    /** Band edges in bins: round (lowHz * ratio^(j / bands) / rate * fftSize), clamped. */
    template <size_t N>
    std::array<int, N> bandEdges (double lowHz, double ratio, int fftSize, int maxBin)
    {
        std::array<int, N> e {};
        const auto bands = (double) (N - 1);
        // The lower clamp keeps bin 0, the constant offset, out of the bands. At low frequencies
        // neighbouring edges can coincide: with 1024 points, 50 Hz is bin 1.6 and 57.6 Hz is bin
        // 1.84, and both round to 2. Callers therefore have to widen empty bands themselves.
        for (size_t j = 0; j < N; ++j)
            e[j] = juce::jlimit (1, maxBin, (int) std::round (lowHz * std::pow (ratio, (double) j / bands) / cloneFeaturesRate * fftSize));
        return e;
    }

    // Needs an energy above 0. The 1e-12 that callers start from comes out as -120 dB before any
    // division by a count.
    float levelDb (double energy) noexcept { return (float) (10.0 * std::log10 (energy)); }

    /** The mid and side signals followed by zeros, so every frame reads in bounds. */
    struct MidSide
    {
        std::vector<float> mid, side;
    };

    // paddedLength must be at least n. Identical channels give a side signal of 0.
    MidSide splitMidSide (const float* left, const float* right, int n, int paddedLength)
    {
        MidSide s;
        s.mid.assign ((size_t) paddedLength, 0.0f);
        s.side.assign ((size_t) paddedLength, 0.0f);
        for (int i = 0; i < n; ++i)
        {
            s.mid[(size_t) i] = 0.5f * (left[i] + right[i]);
            s.side[(size_t) i] = 0.5f * (left[i] - right[i]);
        }
        return s;
    }

    //==============================================================================
    constexpr int frameOrder = 10, cloneFeaturesFrameSize = 1 << frameOrder, hop = 512;
    constexpr int numBands = CloneFeatures::numBands;

    /** The flatness of the bins of the bands within 30 dB of the loudest one. */
    float frameFlatness (const CloneFeatures::BandRow& levels, const std::array<int, numBands + 1>& e,
                         const float* magnitudes)
    {
        // Finds the first and last band within 30 dB of the loudest and measures all bins between
        // them, including quieter bands in the middle. This keeps near-silent bands at the edges
        // from swaying the result.
        const auto loudest = *std::max_element (levels.begin(), levels.end());
        const auto floorDb = loudest - 30.0f;

        // The search skips the last band because it is the fallback: if no earlier band qualifies,
        // the loudest must be that one.
        int low = numBands - 1;
        for (int m = 0; m < numBands - 1; ++m)
            if (levels[(size_t) m] >= floorDb) { low = m; break; }

        int high = low;
        for (int m = numBands - 1; m >= low; --m)
            if (levels[(size_t) m] >= floorDb) { high = m; break; }

        const auto from = e[(size_t) low];
        // Takes at least four bins, since a single bin would always come out as perfectly flat.
        const auto to = juce::jmax (e[(size_t) high + 1], from + 4);
        double logSum = 0.0, sum = 0.0;
        for (int k = from; k < to; ++k)
        {
            const auto q = (double) magnitudes[k] * magnitudes[k] + 1e-20;
            logSum += std::log (q);
            sum += q;
        }
        const auto count = (double) (to - from);
        // Geometric mean over arithmetic mean of the bin powers: equal bins give 1, one strong
        // peak gives nearly 0. Powers 1, 1, 4, 4 give 2 / 2.5 = 0.8.
        return (float) (std::exp (logSum / count) / (sum / count));
    }

    void analyseFrames (const MidSide& s, int n, CloneFeatures& f)
    {
        juce::dsp::FFT fft (frameOrder);
        const auto window = hannWindow (cloneFeaturesFrameSize);
        const auto e = bandEdges<numBands + 1> (50.0, 280.0, cloneFeaturesFrameSize, cloneFeaturesFrameSize / 2);
        // Twice the frame size, because JUCE's transform works in place and needs the extra room.
        std::vector<float> work ((size_t) cloneFeaturesFrameSize * 2);

        // Signals shorter than a frame still get one. A length of 2048 gives 1 + 1024 / 512 = 3
        // frames; 1500 gives 1, as the remainder is no full hop.
        const auto frames = 1 + juce::jmax (0, (n - cloneFeaturesFrameSize) / hop);
        f.frameBands.resize ((size_t) frames);
        f.frameLevel.resize ((size_t) frames);
        f.frameWidth.resize ((size_t) frames);
        f.frameFlatness.resize ((size_t) frames);
        f.frameCentroid.resize ((size_t) frames);
        f.frameFlux.resize ((size_t) frames);

        for (int frame = 0; frame < frames; ++frame)
        {
            const auto* mid = s.mid.data() + frame * hop;
            const auto* side = s.side.data() + frame * hop;

            // Width uses the raw samples, not the windowed ones. The small start value of midE
            // avoids 0 / 0, so a silent frame has a width of 0.
            double sideE = 0.0, midE = 1e-12;
            for (int i = 0; i < cloneFeaturesFrameSize; ++i)
            {
                sideE += (double) side[i] * side[i];
                midE += (double) mid[i] * mid[i];
                work[(size_t) i] = mid[i] * window[(size_t) i];
            }
            std::fill (work.begin() + cloneFeaturesFrameSize, work.end(), 0.0f);
            fft.performFrequencyOnlyForwardTransform (work.data(), true);

            auto& levels = f.frameBands[(size_t) frame];
            std::array<double, numBands> energy {};
            double total = 1e-12, weighted = 0.0;
            for (int m = 0; m < numBands; ++m)
            {
                const auto from = e[(size_t) m];
                // A band whose edges coincide still reads one bin, so several of the lowest bands
                // can read the same one.
                const auto to = juce::jmax (e[(size_t) m + 1], from + 1);
                double sum = 1e-12;
                for (int k = from; k < to; ++k)
                    sum += (double) work[(size_t) k] * work[(size_t) k];
                energy[(size_t) m] = sum;
                // Band levels are means per bin, so wide high bands do not gain from their width,
                // while the total and the centroid use the plain sums.
                levels[(size_t) m] = levelDb (sum / (to - from));
                total += sum;
                weighted += m * sum;
            }

            f.frameLevel[(size_t) frame] = levelDb (total);
            // Dividing by the last band index scales the centroid to 0..1. Equal energy in bands
            // 10 and 20 gives 15 / 39, about 0.38.
            f.frameCentroid[(size_t) frame] = (float) (weighted / total / 39.0);
            f.frameWidth[(size_t) frame] = (float) (sideE / (sideE + midE));

            float flux = 0.0f;
            if (frame > 0)
            {
                // Frames must run in order, because this row was filled by the previous pass. The
                // first frame has no predecessor and keeps a flux of 0.
                const auto& previous = f.frameBands[(size_t) frame - 1];
                for (int m = 0; m < numBands; ++m)
                    flux += std::abs (levels[(size_t) m] - previous[(size_t) m]);
                flux = juce::jmin (flux / numBands, 30.0f);
            }
            f.frameFlux[(size_t) frame] = flux;
            f.frameFlatness[(size_t) frame] = frameFlatness (levels, e, work.data());
        }
    }

    //==============================================================================
    void analyseAttackLevel (const MidSide& s, int n, CloneFeatures& f)
    {
        f.attackLevel.resize (CloneFeatures::numAttackLevels);
        for (int i = 0; i < CloneFeatures::numAttackLevels; ++i)
        {
            const auto p = i * 64;
            // Each level covers 320 samples centred on its point, cut off at both ends of the
            // signal. The divisor stays 320, so missing samples count as silence; a point well
            // past the end gives about -145 dB.
            const auto from = juce::jmax (0, p - 160), to = juce::jmin (p + 160, n);
            double sum = 1e-12;
            for (int k = from; k < to; ++k)
                sum += (double) s.mid[(size_t) k] * s.mid[(size_t) k];
            f.attackLevel[(size_t) i] = levelDb (sum / 320.0);
        }
    }

    void analyseAttackBands (const MidSide& s, CloneFeatures& f)
    {
        constexpr int order = 8, size = 1 << order, hopSize = 128;
        constexpr int bands = CloneFeatures::numAttackBands;

        juce::dsp::FFT fft (order);
        const auto window = hannWindow (size);
        const auto b = bandEdges<bands + 1> (150.0, 14000.0 / 150.0, size, size / 2);
        std::vector<float> work ((size_t) size * 2);

        f.attackBands.resize (CloneFeatures::numAttackFrames);
        for (int frame = 0; frame < CloneFeatures::numAttackFrames; ++frame)
        {
            // No length check is needed here, because computeFeatures pads the copy to cover the
            // last of these frames.
            const auto* mid = s.mid.data() + frame * hopSize;
            for (int i = 0; i < size; ++i)
                work[(size_t) i] = mid[i] * window[(size_t) i];
            std::fill (work.begin() + size, work.end(), 0.0f);
            fft.performFrequencyOnlyForwardTransform (work.data(), true);

            for (int k = 0; k < bands; ++k)
            {
                const auto from = b[(size_t) k];
                const auto to = juce::jmax (b[(size_t) k + 1], from + 1);
                double sum = 1e-12;
                for (int bin = from; bin < to; ++bin)
                    sum += (double) work[(size_t) bin] * work[(size_t) bin];
                f.attackBands[(size_t) frame][(size_t) k] = levelDb (sum / (to - from));
            }
        }
    }

    //==============================================================================
    constexpr int longOrder = 13, longSize = 1 << longOrder;

    // Adds up the power of half-overlapping frames and takes each band's peak bin. The power is
    // summed over the frames, not averaged.
    void analyseLongSpectrum (const MidSide& s, int n, CloneFeatures& f)
    {
        juce::dsp::FFT fft (longOrder);
        const auto window = hannWindow (longSize);
        std::vector<float> work ((size_t) longSize * 2);
        std::vector<double> power ((size_t) longSize / 2, 0.0);

        for (int start = 0;;)
        {
            // Samples past n count as 0; the padded copy holds at least one frame of them.
            for (int i = 0; i < longSize; ++i)
            {
                const auto index = (size_t) (start + i);
                work[(size_t) i] = index < s.mid.size() ? s.mid[index] * window[(size_t) i] : 0.0f;
            }
            std::fill (work.begin() + longSize, work.end(), 0.0f);
            fft.performFrequencyOnlyForwardTransform (work.data(), true);
            for (size_t k = 0; k < power.size(); ++k)
                power[k] += (double) work[k] * work[k];

            // Stops after the first frame that reaches the end. With n = 10000 the frames start at
            // 0 and 4096, the second being filled up with zeros.
            if (start + longSize >= n)
                break;
            start += longSize / 2;
            if (start >= juce::jmax (n - 2048, 1))
                break;
        }

        f.longSpectrum.resize (CloneFeatures::numLongBands);
        const auto binsPerHz = longSize / cloneFeaturesRate;
        for (int m = 0; m < CloneFeatures::numLongBands; ++m)
        {
            // One hertz is 0.256 bins. Band 16 starts at 80 Hz, bin 20.48, and ends at bin 21.39,
            // so rounding outward makes it read bins 20 and 21. Neighbouring bands may share a bin
            // at their border.
            const auto lo = juce::jlimit (1, 4095, (int) (40.0 * std::pow (2.0, m / 16.0) * binsPerHz));
            const auto hi = (int) std::ceil (40.0 * std::pow (2.0, (m + 1) / 16.0) * binsPerHz);
            const auto to = hi >= lo + 1 ? juce::jmin (hi, 4096) : lo + 1;
            // The peak, rather than the mean, lets one narrow partial set the level of its band.
            double peak = 1e-12;
            for (int k = lo; k < to; ++k)
                peak = juce::jmax (peak, power[(size_t) k]);
            f.longSpectrum[(size_t) m] = levelDb (peak);
        }
    }
}

// Both pointers must hold n samples. An n of 0 or less reads none of them and returns full-sized
// lists for silence, with one analysis frame.
CloneFeatures TavrinClone::computeFeatures (const float* left, const float* right, int n)
{
    n = juce::jmax (0, n);
    // Zero padding lets the first 1024-point frame and the attack's short frames read past
    // the end of a short signal.
    constexpr int attackSpan = (CloneFeatures::numAttackFrames - 1) * 128 + 256;
    const auto s = splitMidSide (left, right, n, juce::jmax (n + cloneFeaturesFrameSize, attackSpan));

    CloneFeatures f;
    analyseFrames (s, n, f);
    analyseAttackLevel (s, n, f);
    analyseAttackBands (s, f);
    analyseLongSpectrum (s, n, f);
    return f;
}
