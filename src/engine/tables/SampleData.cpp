#include "engine/tables/SampleData.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int overviewSize = 512;
    constexpr double analysedSeconds = 240.0;
    constexpr float normalisedPeak = 0.95f;
    constexpr float silence = 0.000001f;
}

void SampleData::prepare (bool analyse)
{
    // A second channel that does not match the first is dropped: the audio plays as mono.
    if (! right.empty() && right.size() != left.size())
        right.clear();

    const auto stereo = ! right.empty();
    const auto n = left.size();

    // The peak of |mid| + |side| bounds both |mid + side| and |mid - side|.
    float peak = 0.0f;
    for (size_t i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (left[i]) + (stereo ? std::abs (right[i]) : 0.0f));

    if (peak > silence)
    {
        const auto gain = normalisedPeak / peak;
        for (auto& v : left)
            v *= gain;
        for (auto& v : right)
            v *= gain;
    }

    // The bucket index runs in 64 bits: i * 512 overflows 32 bits past 4.19 M samples.
    overview.assign ((size_t) overviewSize, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        const auto bucket = (size_t) ((uint64_t) i * (uint64_t) overviewSize / (uint64_t) n);
        overview[bucket] = std::max (overview[bucket], std::abs (left[i]));
    }

    if (! analyse)
        return;

    // At most 240 seconds are analysed; a rate that is not a positive number analyses nothing.
    const auto rate = std::isfinite (sampleRate) ? std::clamp (sampleRate, 0.0, 10.0e6) : 0.0;
    const auto limit = (int64_t) (rate * analysedSeconds);

    if (! stereo)
    {
        analyseSpectrum (mid, left, limit);
        side.clear();
        return;
    }

    // The stored channels are mid and side: their sum and difference are the file's left
    // and right channels (no halving).
    std::vector<float> channel (n);
    for (size_t i = 0; i < n; ++i)
        channel[i] = left[i] + right[i];
    analyseSpectrum (mid, channel, limit);

    for (size_t i = 0; i < n; ++i)
        channel[i] = left[i] - right[i];
    analyseSpectrum (side, channel, limit);
}
