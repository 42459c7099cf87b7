/*
 * Evaluates a waveshaping transfer through two drawn curves, each held in a current and a spare
 * half. write() fills the spare and publishes it; take() hands the audio thread pointers that the
 * static shape() reads for a whole block. Both shape() forms blend two lookup() results.
 */
#include "fx/units/FxShaperTables.h"

#include <juce_core/juce_core.h>

namespace
{
    constexpr int asymmetricMode = 13;
}

FxShaperTables::FxShaperTables()
{
    // Dividing by this makes curve B end at 1 for i = 256, as curve A does.
    const auto norm = std::tanh (2.5f);

    // Both halves start with the same curves, so the first write replaces a copy.
    for (int half = 0; half < 2; ++half)
    {
        auto* a = tables[0].spare();
        auto* b = tables[1].spare();
        for (int i = 0; i < size; ++i)
        {
            a[i] = (float) i / 256.0f;
            b[i] = std::tanh (2.5f * (float) i / 256.0f) / norm;
        }
        tables[0].publish (true);
        tables[1].publish (true);
    }
}

void FxShaperTables::write (int curve, const float* values) noexcept
{
    auto& table = tables[(size_t) juce::jlimit (0, 1, curve)];
    auto* target = table.spare();

    for (int i = 0; i < size; ++i)
    {
        const auto v = values[i];
        target[i] = v > 0.0f ? juce::jmin (v, 1.0f) : 0.0f; // NaN reads as 0
    }

    table.publish (true);
}

const float* FxShaperTables::active (int curve) const noexcept
{
    return tables[(size_t) juce::jlimit (0, 1, curve)].current();
}

FxShaperTables::Curves FxShaperTables::take() noexcept
{
    return { tables[0].take(), tables[1].take() };
}

float FxShaperTables::lookup (const float* table, float t) noexcept
{
    // Written so that NaN lands on 0 instead of producing an index out of range.
    const auto x = 256.0f * (t > 0.0f ? juce::jmin (t, 1.0f) : 0.0f);
    // The cap keeps j + 1 inside the 257 values: t = 1 gives x = 256, j = 255 and a fraction of 1,
    // which yields table[256].
    const auto j = juce::jmin ((int) x, 255);
    return table[j] + (table[j + 1] - table[j]) * (x - (float) j);
}

float FxShaperTables::shape (int mode, float x, float blend) const noexcept
{
    return shape ({ active (0), active (1) }, mode, x, blend);
}

float FxShaperTables::shape (const Curves& curves, int mode, float x, float blend) noexcept
{
    const auto w = juce::jlimit (-1.0f, 1.0f, x);

    if (mode != asymmetricMode)
    {
        // Reading by magnitude and restoring the sign makes the transfer odd.
        const auto t = std::abs (w);
        const auto av = lookup (curves.a, t);
        const auto y = av + (lookup (curves.b, t) - av) * blend;
        return w < 0.0f ? -y : y;
    }

    // Spreads -1..1 over the whole curve: on a straight line x = 0 reads 0.5, which maps back to
    // 0.
    const auto t = (w + 1.0f) * 0.5f;
    const auto av = lookup (curves.a, t);
    return 2.0f * (av + (lookup (curves.b, t) - av) * blend) - 1.0f;
}
