/*
 * Keeps two channels in one zeroed block and reads them back by masked index, with the newest
 * sample one place behind the write position.
 */
#include "fx/FxDelayLines.h"

#include <juce_core/juce_core.h>

void FxDelayLines::prepare (int lengthSamples)
{
    // Bad lengths fall back to the smallest line rather than an absurd allocation.
    const auto n = juce::jlimit (0, 1 << 28, lengthSamples);
    // Asking for 1000 samples gives 1024, while 1021 gives 2048.
    size = juce::nextPowerOfTwo (n + 4);

    memory.allocate (2 * (size_t) size * sizeof (float));
    lines[0] = memory.as<float>();
    lines[1] = lines[0] + size;

    writePos = 0;
    written = false;
}

void FxDelayLines::clear() noexcept
{
    if (! written)
        return;

    for (auto* line : lines)
        std::fill_n (line, size, 0.0f);
    written = false;
}

float FxDelayLines::read (int channel, double delaySamples) const noexcept
{
    const auto* line = lines[channel & 1];
    const auto mask = size - 1;
    const auto longest = (double) juce::jmax (0, size - 3);
    const auto delay = delaySamples > 0.0 ? juce::jmin (delaySamples, longest) : 0.0; // NaN reads as 0

    auto p = (double) (writePos - 1) - delay;
    // Thanks to the clamp, adding the size once is enough: with size 8, write position 2 and delay
    // 2.5, -1.5 becomes 6.5, halfway between samples 6 and 7.
    if (p < 0.0)
        p += size;

    const auto i = (int) p;
    const auto a = line[i & mask];
    const auto b = line[(i + 1) & mask];
    return a + (b - a) * (float) (p - (double) i);
}
