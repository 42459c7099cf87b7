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
