#pragma once

#include <vector>

/*  Turning the samples of an audio file straight into wavetable frames of 2048 samples,
    without pitch analysis: whole frames are taken as they stand, longer material is
    sampled at up to 64 evenly spread positions, short material is stretched into one
    frame. The frames are not levelled here; the wavetable build does that.
*/
namespace WavetableFromAudio
{
    /** The frames of a sound (see the namespace comment); empty for no samples.
        - N a multiple of 2048: every 2048-sample frame, or 256 frames spread over them
          from the first to the last when there are more than 256;
        - otherwise N >= 4096: min (N / 2048, 64) frames spread from the start to the end,
          each with its last 128 samples blended into its first 128 so it loops;
        - otherwise one frame, the whole sound resampled linearly around its loop.
        [any] Allocates. */
    std::vector<std::vector<float>> sliceFrames (const std::vector<float>& samples);

    /** The channel an import into oscillator index (0..2) analyses: with a side signal the
        right channel (mid - side) for index 1 and the left (mid + side) otherwise; without
        one, the samples as they are. [any] Allocates. */
    std::vector<float> importChannel (const std::vector<float>& mid, const std::vector<float>& side, int oscillator);
}
