/*
 * Cuts samples into wavetable frames in one of three ways, chosen by length alone: exact multiples
 * of the frame size are copied, other long sounds are read at spread positions, and the rest
 * become one stretched frame. A separate helper derives a left or right signal from mid and side.
 * Both functions work on their arguments only and keep no state.
 */
#include "content/WavetableFromAudio.h"

#include <algorithm>
#include <cstdint>

namespace WavetableFromAudio
{
namespace
{
    constexpr int64_t frameSize = 2048;
    constexpr int64_t maxWholeFrames = 256;
    constexpr int64_t maxSpreadFrames = 64;
    constexpr int loopBlend = 128;
}

std::vector<std::vector<float>> sliceFrames (const std::vector<float>& s)
{
    const auto n = (int64_t) s.size();
    std::vector<std::vector<float>> frames;
    if (n == 0)
        return frames;

    // Does no range check: start + 2048 must not pass the end of the samples.
    const auto frameAt = [&] (int64_t start)
    {
        return std::vector<float> (s.begin() + start, s.begin() + start + frameSize);
    };

    const auto whole = n / frameSize;

    if (n >= frameSize && n % frameSize == 0)
    {
        if (whole <= maxWholeFrames)
        {
            for (int64_t k = 0; k < whole; ++k)
                frames.push_back (frameAt (k * frameSize));
        }
        else
        {
            // Dividing before multiplying by frameSize keeps each start on a frame boundary. With
            // 511 whole frames, k = 1 picks frame 2 and k = 255 picks frame 510, the last.
            for (int64_t k = 0; k < maxWholeFrames; ++k)
                frames.push_back (frameAt ((whole - 1) * k / (maxWholeFrames - 1) * frameSize));
        }
        return frames;
    }

    if (n >= 2 * frameSize)
    {
        // At least 4096 samples give a count of 2 or more, so count - 1 is never zero. For 5000
        // samples the two starts are 0 and 2952, and the last frame ends on the last sample.
        const auto count = std::min (whole, maxSpreadFrames);
        for (int64_t k = 0; k < count; ++k)
        {
            auto frame = frameAt (k * (n - frameSize) / (count - 1));
            for (int j = 0; j < loopBlend; ++j)
            {
                const auto t = (float) j / (float) loopBlend;
                auto& tail = frame[(size_t) (frameSize - loopBlend + j)];
                tail = tail * (1.0f - t) + frame[(size_t) j] * t;
            }
            frames.push_back (std::move (frame));
        }
        return frames;
    }

    std::vector<float> frame ((size_t) frameSize);
    for (int64_t j = 0; j < frameSize; ++j)
    {
        // For 1024 samples, j = 2047 gives x = 1023.5, so the last sample is averaged with the
        // first; the modulo makes that wrap.
        const auto x = (double) j * (double) n / (double) frameSize;
        const auto k = (int64_t) x;
        const auto a = s[(size_t) (k % n)], b = s[(size_t) ((k + 1) % n)];
        frame[(size_t) j] = a + (b - a) * (float) (x - (double) k);
    }
    frames.push_back (std::move (frame));
    return frames;
}

std::vector<float> importChannel (const std::vector<float>& mid, const std::vector<float>& side, int oscillator)
{
    if (side.empty() || side.size() != mid.size())
        return mid;

    std::vector<float> channel (mid.size());
    const auto sign = oscillator == 1 ? -1.0f : 1.0f;
    for (size_t k = 0; k < mid.size(); ++k)
        channel[k] = mid[k] + sign * side[k];
    return channel;
}
}
