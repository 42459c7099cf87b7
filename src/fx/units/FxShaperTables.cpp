#include "fx/units/FxShaperTables.h"

#include <juce_core/juce_core.h>

namespace
{
    constexpr int asymmetricMode = 13;
}

FxShaperTables::FxShaperTables() noexcept
{
    const auto norm = std::tanh (2.5f);

    for (auto& buffer : buffers[0])
        for (int i = 0; i < size; ++i)
            buffer[(size_t) i] = (float) i / 256.0f;

    for (auto& buffer : buffers[1])
        for (int i = 0; i < size; ++i)
            buffer[(size_t) i] = std::tanh (2.5f * (float) i / 256.0f) / norm;
}

void FxShaperTables::write (int curve, const float* values) noexcept
{
    const auto c = (size_t) juce::jlimit (0, 1, curve);
    const auto spare = 1 - activeBuffer[c].load (std::memory_order_acquire);
    auto& target = buffers[c][(size_t) spare];

    for (int i = 0; i < size; ++i)
    {
        const auto v = values[i];
        target[(size_t) i] = v > 0.0f ? juce::jmin (v, 1.0f) : 0.0f; // NaN reads as 0
    }

    activeBuffer[c].store (spare, std::memory_order_release);
}

const float* FxShaperTables::active (int curve) const noexcept
{
    const auto c = (size_t) juce::jlimit (0, 1, curve);
    return buffers[c][(size_t) activeBuffer[c].load (std::memory_order_acquire)].data();
}

float FxShaperTables::lookup (const float* table, float t) noexcept
{
    // Written so that NaN lands on 0 instead of producing an index out of range.
    const auto x = 256.0f * (t > 0.0f ? juce::jmin (t, 1.0f) : 0.0f);
    const auto j = juce::jmin ((int) x, 255);
    return table[j] + (table[j + 1] - table[j]) * (x - (float) j);
}

float FxShaperTables::shape (int mode, float x, float blend) const noexcept
{
    const auto w = juce::jlimit (-1.0f, 1.0f, x);
    const auto* a = active (0);
    const auto* b = active (1);

    if (mode != asymmetricMode)
    {
        const auto t = std::abs (w);
        const auto av = lookup (a, t);
        const auto y = av + (lookup (b, t) - av) * blend;
        return w < 0.0f ? -y : y;
    }

    const auto t = (w + 1.0f) * 0.5f;
    const auto av = lookup (a, t);
    return 2.0f * (av + (lookup (b, t) - av) * blend) - 1.0f;
}
