/*
 * Computes one drawn sample at a time: the phase is bent by slot 1 and then slot 2, the table is
 * read at the result, and the value passes through the slots' amplitude warps in the same order. A
 * context built for each call links both stages. The slot states outlive a call, so a curve's
 * points must be asked for in sequence after resetStates().
 */
#include "ui/pages/osc/WarpPreview.h"

#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpProcessing.h"
#include "engine/tables/Wavetable.h"

#include <cmath>

WarpPreview::WarpPreview (int m1, int m2, float amount1, float amount2, bool classic, const float* remap) noexcept
    : mode1 (m1), mode2 (m2),
      params1 (makeWarpParams (m1, amount1, classic)),
      params2 (makeWarpParams (m2, amount2, classic)),
      remapTable (remap)
{
}

void WarpPreview::resetStates() noexcept
{
    state1.clear();
    state2.clear();
}

float WarpPreview::sample (const Wavetable& table, float position01, double phase01) noexcept
{
    WarpContext context;
    context.phase = phase01;
    context.source = (float) std::sin (juce::MathConstants<double>::twoPi * phase01);
    context.remapTable = remapTable;
    context.mute = false;

    auto phase = phase01;
    if (mode1 != 0)
        phase = applyPhaseWarp (mode1, params1, phase, context);
    if (mode2 != 0)
        phase = applyPhaseWarp (mode2, params2, phase, context);

    // A phase warp can raise mute through the context; the table is then not read, but the
    // amplitude warps still run on the zero.
    auto v = context.mute ? 0.0f : wavetableFrameSample (table, position01, phase);

    if (! context.mute && (mode1 == WarpMode::oddEven || mode2 == WarpMode::oddEven))
    {
        // The point half a cycle away, wrapped: 0.7 gives 1.2 and then 0.2. A sum just below zero
        // can round to exactly 1.0 after the floor, hence the reset.
        auto q = phase + 0.5;
        q -= std::floor (q);
        if (q >= 1.0)
            q = 0.0;
        const auto opposite = wavetableFrameSample (table, position01, q);
        if (mode1 == WarpMode::oddEven)
            v = applyOddEven (v, opposite, params1.amount, params1.classic);
        if (mode2 == WarpMode::oddEven)
            v = applyOddEven (v, opposite, params2.amount, params2.classic);
    }

    if (mode1 != 0)
        v = applyWaveWarp (mode1, params1, v, state1, context);
    if (mode2 != 0)
        v = applyWaveWarp (mode2, params2, v, state2, context);

    return juce::jlimit (-1.3f, 1.3f, v);
}

float wavetableFrameSample (const Wavetable& table, float position01, double phase01) noexcept
{
    const auto& frames = table.getFrames();
    if (frames.empty())
        return table.sample (position01, 0, phase01);

    constexpr int size = Wavetable::frameSize;
    const auto count = table.getFrameCount();
    // With 5 frames, position 0.6 gives x = 2.4, so frames 2 and 3 are mixed with 0.4 of the
    // latter; position 1 reads the last frame alone.
    const auto x = (float) (count - 1) * juce::jlimit (0.0f, 1.0f, position01);
    const auto i0 = juce::jlimit (0, count - 1, (int) x);
    const auto i1 = juce::jmin (i0 + 1, count - 1);

    const auto p = juce::jlimit (0.0, 1.0, phase01) * (double) (size - 1);
    const auto j = juce::jmin ((int) p, size - 1);
    const auto j1 = juce::jmin (j + 1, size - 1);
    const auto f = (float) (p - (double) j);

    const auto read = [&] (int frame)
    {
        const auto* s = table.getFrame (frame);
        return s[j] + (s[j1] - s[j]) * f;
    };

    const auto a = read (i0);
    if (i1 == i0)
        return a;
    return a + (read (i1) - a) * (x - (float) i0);
}
