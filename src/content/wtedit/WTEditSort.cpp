/*
 * Works out the order in which a table's frames should stand, without moving them. sortOrder
 * starts from the identity order and then shuffles, reverses or sorts it; for the spectral modes
 * keyOf reduces each frame to one number, and only these numbers are compared. spectralSortKey
 * gives the same number for a single frame.
 */
#include "content/wtedit/WTEditSort.h"

#include <algorithm>
#include <numeric>

namespace WTEdit
{
    namespace
    {
        constexpr int sortedHarmonics = 256;

        float keyOf (const Spectrum& spectrum, int mode) noexcept
        {
            float peak = 0.0f;
            int peakIndex = 1;
            double weighted = 0.0, total = 0.0;

            for (int k = 1; k <= sortedHarmonics; ++k)
            {
                const auto m = std::abs (spectrum[(size_t) k]);
                if (m > peak)
                {
                    peak = m;
                    peakIndex = k;
                }
                weighted += (double) k * m;
                total += m;
            }

            int count = 0, highest = 0;
            // A second pass is needed because the threshold depends on the final peak; a nearly
            // silent frame skips it and leaves both results at 0.
            if (peak > 1.0e-6f)
            {
                const auto threshold = 0.001f * peak;
                for (int k = 1; k <= sortedHarmonics; ++k)
                    if (std::abs (spectrum[(size_t) k]) > threshold)
                    {
                        ++count;
                        highest = k;
                    }
            }

            switch (mode)
            {
                case 0:  return (float) peakIndex;
                // Equal magnitudes at harmonics 1 and 3 give (1 + 3) / 2 = 2; the small constant
                // avoids 0 / 0 on silence.
                case 1:  return (float) (weighted / (1.0e-9 + total));
                case 2:  return peak;
                case 3:  return (float) count;
                case 4:  return (float) highest;
                default: return std::abs (spectrum[1]);
            }
        }
    }

    float spectralSortKey (Fft& fft, const Frame& frame, int mode)
    {
        return keyOf (fft.analyse (frame), mode);
    }

    std::vector<int> sortOrder (Fft& fft, const Table& frames, int mode)
    {
        const auto n = (int) frames.size();
        std::vector<int> order ((size_t) n);
        std::iota (order.begin(), order.end(), 0);

        if (mode == 6)
        {
            juce::Random random;
            random.setSeedRandomly();
            // A Fisher-Yates shuffle: nextInt (i + 1) includes i itself, so an element may stay in
            // place; without that some orders could not occur.
            for (int i = n - 1; i >= 1; --i)
                std::swap (order[(size_t) i], order[(size_t) random.nextInt (i + 1)]);
        }
        else if (mode == 7)
        {
            std::reverse (order.begin(), order.end());
        }
        else if (mode >= 0 && mode <= 5)
        {
            // Each key costs a transform, so all are computed once before sorting instead of
            // inside the comparison.
            std::vector<float> keys ((size_t) n);
            Spectrum spectrum;
            for (int f = 0; f < n; ++f)
            {
                const auto& frame = frames[(size_t) f];
                fft.analyse (frame.data(), (int) frame.size(), spectrum);
                keys[(size_t) f] = keyOf (spectrum, mode);
            }

            // Indices are sorted, not keys: keys 3, 1, 1 give the order 1, 2, 0.
            std::stable_sort (order.begin(), order.end(),
                              [&keys] (int a, int b) { return keys[(size_t) a] < keys[(size_t) b]; });
        }

        return order;
    }
}

juce::StringArray wtSortModeNames()
{
    return { "Sort by Spectrum (Peak Spect)", "Sort by Spectrum (Average Spect)",
             "Sort by Spectrum (Peak Amount)", "Sort by Spectrum (Num w/ Spect)",
             "Sort by Spectrum (Highest w/ Spect)", "Sort by Spectrum (Fundamental Amt.)",
             "Sort Randomize", "Reverse Entire Table Order" };
}
