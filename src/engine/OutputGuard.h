#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/*  The last step of every audio block: a block holding any non-finite sample (NaN or
    infinity from a damaged patch, a diverging filter, bad content) is replaced by silence
    before the host sees it, and counted. One pass of comparisons over the block, no
    allocation, no locks: [audio].
*/
class OutputGuard
{
public:
    /** [audio] Clears the first numSamples of every channel when any of them is not finite.
        True when the block was silenced. */
    bool process (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    /** [any] Blocks silenced since construction. */
    juce::uint32 silencedBlocks() const noexcept { return silenced.load (std::memory_order_relaxed); }

    /** [audio] True when every value is finite. */
    static bool allFinite (const float* samples, int count) noexcept;

private:
    std::atomic<juce::uint32> silenced { 0 };
};
