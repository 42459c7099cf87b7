#pragma once

#include <cstddef>
#include <vector>

/** Measurements the tests take from rendered audio. */
namespace SignalMeasures
{
    /** The frequency in Hz of x[start, end) from its rising zero crossings, each placed
        between its two samples by linear interpolation; 0 with fewer than two crossings. */
    inline double zeroCrossingFrequency (const float* x, size_t start, size_t end, double sampleRate)
    {
        double first = -1.0, last = -1.0;
        int count = 0;
        for (auto i = start + 1; i < end; ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const auto t = (double) (i - 1) + x[i - 1] / (double) (x[i - 1] - x[i]);
                first = first < 0.0 ? t : first;
                last = t;
                ++count;
            }
        return count > 1 ? sampleRate * (count - 1) / (last - first) : 0.0;
    }

    inline double zeroCrossingFrequency (const std::vector<float>& x, size_t from, double sampleRate)
    {
        return zeroCrossingFrequency (x.data(), from, x.size(), sampleRate);
    }
}

#include <algorithm>
#include <cmath>

namespace SignalMeasures
{
    /** Times in seconds where notes start in x. The level is the largest magnitude of
        the last 20 ms (long enough to span a period of a low note), read every 1 ms; a
        note starts where it has grown by the factor rise and by minStep times the loudest
        level over the last 10 ms. Onsets closer than minGapS to the previous are dropped. */
    inline std::vector<double> onsetTimes (const std::vector<float>& x, double sampleRate,
                                           float rise = 1.3f, float minStep = 0.1f, double minGapS = 0.06)
    {
        const auto hop = std::max<size_t> (1, (size_t) (sampleRate * 0.001));
        constexpr size_t window = 20, lag = 10;

        std::vector<float> blockPeak;
        for (size_t start = 0; start + hop <= x.size(); start += hop)
        {
            float peak = 0.0f;
            for (size_t i = start; i < start + hop; ++i)
                peak = std::max (peak, std::abs (x[i]));
            blockPeak.push_back (peak);
        }

        std::vector<float> level (blockPeak.size(), 0.0f);
        for (size_t k = 0; k < level.size(); ++k)
        {
            const auto from = k + 1 > window ? k + 1 - window : 0;
            level[k] = *std::max_element (blockPeak.begin() + (std::ptrdiff_t) from, blockPeak.begin() + (std::ptrdiff_t) k + 1);
        }

        const auto loudest = level.empty() ? 0.0f : *std::max_element (level.begin(), level.end());
        std::vector<double> onsets;
        for (size_t k = 0; k < level.size(); ++k)
        {
            const auto before = k >= lag ? level[k - lag] : 0.0f;
            const auto t = (double) (k * hop) / sampleRate;
            if (level[k] > 0.0f && level[k] >= rise * before && level[k] - before >= minStep * loudest
                && (onsets.empty() || t - onsets.back() >= minGapS))
                onsets.push_back (t);
        }
        return onsets;
    }
}
