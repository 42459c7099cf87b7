#pragma once

#include "engine/CpuFeatures.h"
#include "engine/voice/Decimator.h"
#include "engine/voice/OscRenderSettings.h"
#include "engine/voice/WavetableReads.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

/** The unison stack of a wavetable oscillator, summed: each voice's value into the stereo,
    mono and centre sums of a frame with its gains, and the renders of a plain stack (no
    warp, no FM input) over a whole run of sub-samples, eight voices at a time in vector
    lanes or voice by voice with fused multiply-adds. Used by the oscillator render on the
    audio thread; nothing here allocates.

    Every path adds in one order per processor, so that a stack rendered sample by sample
    gives the block render's numbers: stacks of laneStackVoices or more read and sum as the
    eight-lane render does, or, with AVX2 and FMA, as the voice-by-voice one
    (stackReadsFused).
*/
namespace UnisonStackRender
{
    using Frame = DecimatorFrame;
    using WavetableReads::StackReads;
    using WavetableReads::TableRead;

    /** The channels of a frame. */
    enum Channel { chLeft = 0, chRight, chMono, chCentre };

    constexpr int maxOversampling = 8;
    constexpr int maxSubBlock = 32;  ///< the most output samples of one run

    /** Adds voice k's value to the stack's sums. With the bass filter on, the centre voice
        reaches the sides only through the filter, and the mono sum directly. */
    inline void addVoice (Frame& sums, const OscRenderSettings& s, size_t k, float v) noexcept
    {
        if (k == 0)
        {
            sums.ch[chCentre] = v;
            if (s.bassFilter)
            {
                sums.ch[chMono] += s.gainMono[0] * v;
                return;
            }
        }
        sums.ch[chLeft] += s.gainLeft[k] * v;
        sums.ch[chRight] += s.gainRight[k] * v;
        sums.ch[chMono] += s.gainMono[k] * v;
    }

    /** Stacks of this many voices or more read their tables as the block render of a plain
        stack does, in every path, so that a block render and a sample-by-sample render give
        the same numbers: as the eight-lane render (`laneRead`), or with AVX2 and FMA as the
        voice-by-voice one (`laneReadFma`, see stackReadsFused). */
    constexpr int laneStackVoices = 4;

    /** True when any voice of the stack reads between two frames. */
    inline bool stackCrossfades (const StackReads& reads, size_t voices) noexcept
    {
        for (size_t k = 0; k < voices; ++k)
            if (reads[k].upper != nullptr)
                return true;
        return false;
    }

    /** A voice's value at a phase 0..1 as a stack of `laneStackVoices` or more reads it: the
        four neighbours are cross-faded between the two frames first and then interpolated
        once, the Catmull-Rom written as `Wavetable::cubicInterpolate` writes it. When any
        voice of the stack cross-fades (`crossfade`), every voice does, one on a single frame
        by 0 towards itself, as the lanes of one register all do. */
    inline float laneRead (const TableRead& read, double phase, bool crossfade) noexcept
    {
        const auto size = read.size;
        const auto x = (double) size * phase;
        const auto i = juce::jlimit (0, size - 1, (int) x);
        const auto t = (float) (x - (double) i);
        const auto mask = size - 1;
        const auto* upper = read.upper != nullptr ? read.upper : read.lower;
        const auto fade = read.upper != nullptr ? read.fade : 0.0f;

        float y[4];
        for (int q = 0; q < 4; ++q)
        {
            const auto lower = read.lower[(i - 1 + q) & mask];
            y[q] = crossfade ? lower + (upper[(i - 1 + q) & mask] - lower) * fade : lower;
        }

        const auto c1 = 0.5f * (y[2] - y[0]);
        const auto c2 = y[0] - 2.5f * y[1] + 2.0f * y[2] - 0.5f * y[3];
        const auto c3 = 1.5f * (y[1] - y[2]) + 0.5f * (y[3] - y[0]);
        return ((c3 * t + c2) * t + c1) * t + y[1];
    }

    /** The stereo sums of a stack, its gains as the sums take them: with the bass filter the
        centre voice reaches the sides only through the filter. */
    struct LaneGains
    {
        float left, right, mono;
    };

    inline LaneGains laneGains (const OscRenderSettings& s, size_t k) noexcept
    {
        const auto sides = k != 0 || ! s.bassFilter;
        return { sides ? s.gainLeft[k] : 0.0f, sides ? s.gainRight[k] : 0.0f, s.gainMono[k] };
    }

    /** The sums of a stack of two or more voices, added in the order the eight-lane render
        adds them: voice k goes into lane k % 8 (voices 8 .. 15 onto voices 0 .. 7), a lane
        without a voice holds +0, and the eight lanes are added in pairs, then pairs of
        pairs. The centre channel is voice 0's value. */
    inline Frame sumLanes (const OscRenderSettings& s, const float* values, size_t voices) noexcept
    {
        std::array<float, 8> l, r, m;
        for (size_t lane = 0; lane < 8; ++lane)
        {
            const auto v = lane < voices ? values[lane] : 0.0f;
            const auto g = lane < voices ? laneGains (s, lane) : LaneGains {};
            l[lane] = g.left * v;
            r[lane] = g.right * v;
            m[lane] = g.mono * v;
        }
        if (voices > 8)
            for (size_t lane = 0; lane < 8; ++lane)
            {
                const auto k = lane + 8;
                const auto v = k < voices ? values[k] : 0.0f;
                const auto g = k < voices ? laneGains (s, k) : LaneGains {};
                l[lane] = l[lane] + g.left * v;
                r[lane] = r[lane] + g.right * v;
                m[lane] = m[lane] + g.mono * v;
            }

        auto tree = [] (const std::array<float, 8>& x) { return ((x[0] + x[1]) + (x[2] + x[3])) + ((x[4] + x[5]) + (x[6] + x[7])); };
        Frame sums;
        sums.ch = { tree (l), tree (r), tree (m), values[0] };
        return sums;
    }

    /** The stack's sums of every voice's value. */
    inline Frame sumVoices (const OscRenderSettings& s, const float* values, size_t voices) noexcept
    {
        if (voices >= 2)
            return sumLanes (s, values, voices);

        Frame sums {};
        for (size_t k = 0; k < voices; ++k)
            addVoice (sums, s, k, values[k]);
        return sums;
    }

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
    /** Every voice's value at its phase as the voice-by-voice render reads it
        (stackReadsFused): the two frames' neighbours blended first, the polynomial fused. */
    __attribute__ ((target ("avx2,fma"))) void laneReadsFma (const StackReads& reads, const double* phases, size_t voices, float* values) noexcept;

    /** The sums of a stack as the voice-by-voice render adds them: the first voice's
        products, then each voice's fused into the sums in turn. */
    __attribute__ ((target ("avx2,fma"))) Frame sumVoicesFma (const OscRenderSettings& s, const float* values, size_t voices) noexcept;

    /** The sums of a plain stack of at least four voices (no warp, no FM, the table reads
        made) for count sub-samples into sub, each voice's phase moved on past them: voice by
        voice with AVX2 and FMA, else eight voices at a time. Needs AVX. */
    void renderPlainStack (double* phases, const double* steps, const StackReads& reads, const OscRenderSettings& s, int count,
                           Frame* sub) noexcept;
#endif

    /** Whether a stack of this many voices reads and sums as the voice-by-voice render does
        (laneReadFma, sumVoicesFma) rather than as the eight-lane one (laneRead, sumLanes):
        the one the block render takes for a plain stack on this processor. */
    inline bool stackReadsFused (size_t voices) noexcept
    {
#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
        return CpuFeatures::hasAvx2Fma && voices >= (size_t) laneStackVoices;
#else
        juce::ignoreUnused (voices);
        return false;
#endif
    }

    /** left, right and mono = the gains times centre, for n samples: the same products as
        one sample at a time, eight at a time where the processor has AVX. The outputs are
        three separate buffers, none of them the centre. */
    void scaleCentres (const float* centre, int n, float gl, float gr, float gm, float* left, float* right, float* mono) noexcept;
}
