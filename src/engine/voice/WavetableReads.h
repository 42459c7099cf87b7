#pragma once

#include "engine/tables/Wavetable.h"
#include "engine/voice/OscRenderSettings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

/** The table reads of the wavetable oscillators: where each unison voice reads its
    band-limited table during one output sample (TableRead), the scalar read as
    `Wavetable::sample` makes it, and the runs that make the same reads four or eight at a
    time. Used by the oscillator render on the audio thread; nothing here allocates.

    Every read written as `Wavetable::cubicInterpolate` rounds as the scalar read does, so
    that a block render and a render sample by sample give the same numbers; the fused run
    (readRunFma) differs from it by rounding alone.
*/
namespace WavetableReads
{
    inline constexpr std::array<int, Wavetable::numLevels> levelOffsets = []
    {
        std::array<int, Wavetable::numLevels> offsets {};
        for (int k = 0; k < Wavetable::numLevels; ++k)
            offsets[(size_t) k] = Wavetable::levelOffset (k);
        return offsets;
    }();

    /** Into 0..1; a result that rounds up to 1 becomes 0. */
    inline double wrap01 (double x) noexcept
    {
        const auto w = x - std::floor (x);
        return w < 1.0 ? w : 0.0;
    }

    /** Where one unison voice reads the table during one output sample: the level data of
        the two frames around the table position and the cross-fade between them. */
    struct TableRead
    {
        const float* lower;
        const float* upper;  ///< null when the position sits on one frame
        float fade;
        int size;

        TableRead() = default; // filled before use; left unset so a stack of them costs nothing

        TableRead (const Wavetable& table, int level, float position) noexcept
        {
            const auto k = juce::jlimit (0, Wavetable::numLevels - 1, level);
            const auto frames = table.getFrameCount();
            const auto a = (float) (frames - 1) * juce::jlimit (0.0f, 1.0f, position);
            const auto f = juce::jmin ((int) a, frames - 1);
            const auto g = juce::jmin (f + 1, frames - 1);
            const auto* levels = table.getLevels().data() + levelOffsets[(size_t) k];

            size = Wavetable::levelSize (k);
            lower = levels + (size_t) f * Wavetable::floatsPerFrame;
            fade = a - (float) f;
            // A position exactly on a frame reads that frame alone: v + (w - v) x 0 is v.
            upper = g != f && fade != 0.0f ? levels + (size_t) g * Wavetable::floatsPerFrame : nullptr;
        }

        /** The value at a phase 0..1, read as `Wavetable::sample` reads it. */
        float at (double phase) const noexcept
        {
            const auto x = (double) size * phase;
            const auto i = juce::jlimit (0, size - 1, (int) x);
            const auto t = (float) (x - (double) i);
            const auto mask = size - 1;
            const auto v = Wavetable::cubicInterpolate (lower, i, mask, t);
            if (upper == nullptr)
                return v;
            return v + (Wavetable::cubicInterpolate (upper, i, mask, t) - v) * fade;
        }

        /** `at` for count phases. */
        void atEach (const double* phases, int count, float* out) const noexcept;
    };

    /** The table reads of every unison voice for one output sample. */
    using StackReads = std::array<TableRead, OscRenderSettings::maxUnison>;

    /** The reads of the `s.voices` unison voices at table position `position` (0..1), each at
        its mip level and, with the spread on, its position offset. Out of line: where it is
        inlined into a render, the loop's values do not all stay in registers. */
    void prepareReads (StackReads& reads, const OscRenderSettings& s, float position) noexcept;

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
    /** The table read along one unison voice's phase for count sub-samples, the phase from
        `phase` on by `step` (0 <= step < 1) and wrapped into 0..1; the phase after the last
        sub-sample. Only where the processor has AVX2 and FMA (CpuFeatures::hasAvx2Fma). */
    __attribute__ ((target ("avx2,fma"))) double readRunFma (const TableRead& read, double phase, double step, int count, float* out) noexcept;
#endif
}
