#include "engine/voice/UnisonStackRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
  #include "engine/voice/WavetableReadsAvx.h"
  #define TAVRIN_TABLE_READ_AVX 1
#endif

namespace UnisonStackRender
{
#if TAVRIN_TABLE_READ_AVX
namespace
{
    /** `laneRead` as the voice-by-voice stack render (addStackVoice) reads on a processor
        with AVX2 and FMA: a voice that sits between two frames blends their neighbours, and
        the polynomial fuses its products into its sums in the same order, to the bit. */
    __attribute__ ((target ("avx2,fma"), always_inline)) inline float laneReadFma (const TableRead& read, double phase) noexcept
    {
        const auto size = read.size;
        const auto x = (double) size * phase;
        const auto i = juce::jlimit (0, size - 1, (int) x);
        const auto t = (float) (x - (double) i);
        const auto mask = size - 1;

        float y[4];
        for (int q = 0; q < 4; ++q)
        {
            const auto lower = read.lower[(i - 1 + q) & mask];
            y[q] = read.upper != nullptr ? std::fma (read.upper[(i - 1 + q) & mask] - lower, read.fade, lower) : lower;
        }

        const auto a = y[0], b = y[1], c = y[2], d = y[3];
        const auto c1 = 0.5f * (c - a);
        auto c2 = std::fma (-2.5f, b, a);
        c2 = std::fma (2.0f, c, c2);
        c2 = std::fma (-0.5f, d, c2);
        const auto c3 = std::fma (1.5f, b - c, 0.5f * (d - a));
        return std::fma (std::fma (std::fma (c3, t, c2), t, c1), t, b);
    }
}

    /** Every voice's `laneReadFma` at its phase. */
    __attribute__ ((target ("avx2,fma"))) void laneReadsFma (const StackReads& reads, const double* phases, size_t voices, float* values) noexcept
    {
        for (size_t k = 0; k < voices; ++k)
            values[k] = laneReadFma (reads[k], phases[k]);
    }

    /** The sums of a stack as the voice-by-voice render adds them: the first voice's
        products, then each voice's fused into the sums in turn. */
    __attribute__ ((target ("avx2,fma"))) Frame sumVoicesFma (const OscRenderSettings& s, const float* values, size_t voices) noexcept
    {
        float l = 0.0f, r = 0.0f, m = 0.0f;
        for (size_t k = 0; k < voices; ++k)
        {
            const auto g = laneGains (s, k);
            const auto v = values[k];
            if (k == 0)
            {
                l = g.left * v;
                r = g.right * v;
                m = g.mono * v;
            }
            else
            {
                l = std::fma (g.left, v, l);
                r = std::fma (g.right, v, r);
                m = std::fma (g.mono, v, m);
            }
        }
        Frame sums;
        sums.ch = { l, r, m, values[0] };
        return sums;
    }

namespace
{
    using WavetableReadsAvx::Float8;
    using WavetableReadsAvx::cubicRows;

    /** A plain stack laid out for the eight-lane render: voice k in lane k % 8 of group
        k / 8; lanes without a voice stand still, read voice 0's table and add +0. Table
        data is addressed by float offsets from `base`, the neighbour before each point
        included. */
    struct alignas (32) StackLanes
    {
        static constexpr int lanes = OscRenderSettings::maxUnison;

        alignas (32) double size[lanes];
        alignas (32) float fade[lanes], left[lanes], right[lanes], mono[lanes];
        alignas (32) int lower[lanes], upper[lanes], inside[lanes];
        alignas (32) int valid[lanes]; ///< all bits where a voice plays
        /** Per group, the fades of lanes m and m + 4 in the halves of row m, as the rows of
            neighbours hold them. */
        alignas (32) float fadeRows[lanes / 8][4][8];
        const float* base = nullptr;
        /** When every voice cross-fades between frames the same distance apart (the stack
            shares its table position): the upper frames' data, at the lower offsets. */
        const float* upperBase = nullptr;
        bool anyUpper = false;

        void make (const StackReads& reads, const OscRenderSettings& s, int voices) noexcept
        {
            base = reads[0].lower;
            anyUpper = false;
            // Only the groups the stack fills are read.
            const auto used = juce::jlimit (8, lanes, (voices + 7) / 8 * 8);
            for (int k = 0; k < used; ++k)
            {
                const auto on = k < voices;
                const auto& read = reads[on ? (size_t) k : 0];
                const auto g = on ? laneGains (s, (size_t) k) : LaneGains {};
                size[k] = (double) read.size;
                inside[k] = read.size - 3; // points 1 .. size - 3 have all four neighbours
                lower[k] = (int) (read.lower - base) - 1;
                const auto mixed = on && read.upper != nullptr;
                upper[k] = mixed ? (int) (read.upper - base) - 1 : lower[k];
                fade[k] = mixed ? read.fade : 0.0f;
                anyUpper = anyUpper || mixed;
                valid[k] = on ? -1 : 0;
                left[k] = g.left;
                right[k] = g.right;
                mono[k] = g.mono;
            }
            for (int k = 0; k < used; ++k)
                for (int c = 0; c < 4; ++c)
                    fadeRows[k / 8][k % 4][(k % 8) / 4 * 4 + c] = fade[k];

            upperBase = nullptr;
            if (anyUpper)
            {
                const auto distance = upper[0] - lower[0];
                auto same = true;
                for (int k = 0; k < voices; ++k)
                    same = same && reads[(size_t) k].upper != nullptr && upper[k] - lower[k] == distance;
                if (same)
                    upperBase = base + distance;
            }
        }
    };

    __attribute__ ((target ("avx"))) inline Float8 load8 (const float* x) noexcept
    {
        Float8 v;
        std::memcpy (&v, x, sizeof (v));
        return v;
    }

    __attribute__ ((target ("avx"))) inline __m128i load4i (const int* x) noexcept
    {
        return _mm_load_si128 (reinterpret_cast<const __m128i*> (x));
    }

    __attribute__ ((target ("avx"))) inline __m256 laneMask (const int* x) noexcept
    {
        return _mm256_castsi256_ps (_mm256_load_si256 (reinterpret_cast<const __m256i*> (x)));
    }

    /** The four neighbours at offsets m and m + 4 in one register's two halves. */
    __attribute__ ((target ("avx"))) inline __m256 offsetPair (const float* base, const int* offset, int m) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (base + offset[m])), _mm_loadu_ps (base + offset[m + 4]), 1);
    }

    /** `laneRead` at eight points, one per lane, each from the four neighbours at its own
        offset from base, of a stack on single frames. */
    __attribute__ ((target ("avx"))) inline Float8 cubicLanes (const float* base, const int* offset, Float8 t) noexcept
    {
        return cubicRows (offsetPair (base, offset, 0), offsetPair (base, offset, 1), offsetPair (base, offset, 2),
                          offsetPair (base, offset, 3), t);
    }

    /** Row m of neighbours faded from the lower frame's towards the upper frame's. */
    __attribute__ ((target ("avx"))) inline __m256 fadedPair (const float* base, const int* lower, const float* upperBase,
                                                             const int* upper, const float* fade, int m) noexcept
    {
        const Float8 l = offsetPair (base, lower, m), u = offsetPair (upperBase, upper, m);
        return (__m256) (l + (u - l) * load8 (fade));
    }

    /** `laneRead` at eight points of a stack that cross-fades: each row of neighbours faded
        from the lower frame's (offsets from base) towards the upper frame's (offsets from
        upperBase), then one interpolation. */
    __attribute__ ((target ("avx"))) inline Float8 cubicLanesFaded (const float* base, const int* lower, const float* upperBase,
                                                                   const int* upper, const float (&fadeRows)[4][8], Float8 t) noexcept
    {
        return cubicRows (fadedPair (base, lower, upperBase, upper, fadeRows[0], 0), fadedPair (base, lower, upperBase, upper, fadeRows[1], 1),
                          fadedPair (base, lower, upperBase, upper, fadeRows[2], 2), fadedPair (base, lower, upperBase, upper, fadeRows[3], 3), t);
    }

    /** The sums of a plain stack (no warp, no FM, the table reads made) for count
        sub-samples, eight unison voices at a time in the lanes of vector registers: each
        lane steps its voice's phase as the voice alone does and reads its table as
        `laneRead` does, so the values are the same numbers; they are summed as sumLanes
        sums them. */
    template <int groups>
    __attribute__ ((target ("avx"))) void renderStackLanes (double* phases, const double* steps, const StackReads& reads,
                                                           const StackLanes& lanes, int voices, int count, Frame* sub) noexcept
    {
        const auto one = _mm256_set1_pd (1.0);
        const auto lowest = _mm_set1_epi32 (1); // the first point with all four neighbours
        const auto ownUpper = lanes.anyUpper && lanes.upperBase == nullptr; // upper frames at offsets of their own
        __m256d p[(size_t) groups][2], d[(size_t) groups][2];
        for (int g = 0; g < groups; ++g)
            for (int h = 0; h < 2; ++h)
            {
                // A lane without a voice stands still at half a cycle, inside its level.
                alignas (32) double phase[4] { 0.5, 0.5, 0.5, 0.5 }, step[4] {};
                for (int m = 0; m < 4; ++m)
                {
                    const auto k = 8 * g + 4 * h + m;
                    if (k < voices)
                    {
                        phase[m] = phases[k];
                        step[m] = steps[k];
                    }
                }
                p[g][h] = _mm256_load_pd (phase);
                d[g][h] = _mm256_load_pd (step);
            }

        // In passes over a run of sub-samples: the phases and read points, then the table
        // reads, then the sums. Each pass's work per sub-sample is short, so the processor
        // overlaps many sub-samples' reads.
        constexpr int run = 32;
        struct Points
        {
            alignas (32) double now[8];
            alignas (32) int lowerAt[8], upperAt[8];
            alignas (32) float t[8];
        };
        Points points[(size_t) groups][run];
        bool outside[(size_t) groups][run];
        Float8 values[(size_t) groups][run];

        for (int done = 0; done < count; done += run)
        {
            const auto n = std::min (run, count - done);

            for (int g = 0; g < groups; ++g)
                for (int j = 0; j < n; ++j)
                {
                    auto& pt = points[g][j];
                    int out = 0;
                    for (int h = 0; h < 2; ++h)
                    {
                        const auto at = 8 * g + 4 * h;
                        const auto q = p[g][h];
                        _mm256_store_pd (pt.now + 4 * h, q);
                        const auto next = _mm256_add_pd (q, d[g][h]);
                        p[g][h] = _mm256_sub_pd (next, _mm256_and_pd (_mm256_cmp_pd (next, one, _CMP_GE_OQ), one));

                        // Points 1 .. size - 3 have all four neighbours inside the level; any
                        // other (a phase at 1 by rounding, or not a number) is left to the
                        // scalar read, which clamps it, so the inner ones need no clamp.
                        const auto x = _mm256_mul_pd (q, _mm256_load_pd (lanes.size + at));
                        const auto i = _mm256_cvttpd_epi32 (x);
                        _mm_store_ps (pt.t + 4 * h, _mm256_cvtpd_ps (_mm256_sub_pd (x, _mm256_cvtepi32_pd (i))));
                        out |= _mm_movemask_epi8 (_mm_or_si128 (_mm_cmpgt_epi32 (lowest, i), _mm_cmpgt_epi32 (i, load4i (lanes.inside + at))));
                        _mm_store_si128 (reinterpret_cast<__m128i*> (pt.lowerAt + 4 * h), _mm_add_epi32 (i, load4i (lanes.lower + at)));
                        if (ownUpper)
                            _mm_store_si128 (reinterpret_cast<__m128i*> (pt.upperAt + 4 * h), _mm_add_epi32 (i, load4i (lanes.upper + at)));
                    }
                    outside[g][j] = out != 0;
                }

            for (int g = 0; g < groups; ++g)
            {
                const auto first = 8 * g;
                const auto valid = laneMask (lanes.valid + first);
                for (int j = 0; j < n; ++j)
                {
                    const auto& pt = points[g][j];
                    Float8 v;
                    if (! outside[g][j])
                    {
                        const auto t = load8 (pt.t);
                        if (lanes.upperBase != nullptr)
                            v = cubicLanesFaded (lanes.base, pt.lowerAt, lanes.upperBase, pt.lowerAt, lanes.fadeRows[g], t);
                        else if (lanes.anyUpper)
                            v = cubicLanesFaded (lanes.base, pt.lowerAt, lanes.base, pt.upperAt, lanes.fadeRows[g], t);
                        else
                            v = cubicLanes (lanes.base, pt.lowerAt, t);
                    }
                    else
                    {
                        // A point whose neighbours wrap around the level's ends: the scalar reads.
                        alignas (32) float scalar[8];
                        for (int m = 0; m < 8; ++m)
                            scalar[m] = first + m < voices ? laneRead (reads[(size_t) (first + m)], pt.now[m], lanes.anyUpper) : 0.0f;
                        v = load8 (scalar);
                    }
                    values[g][j] = _mm256_and_ps (v, valid);
                }
            }

            for (int j = 0; j < n; ++j)
            {
                const auto v0 = values[0][j];
                auto sumL = load8 (lanes.left) * v0, sumR = load8 (lanes.right) * v0, sumM = load8 (lanes.mono) * v0;
                for (int g = 1; g < groups; ++g)
                {
                    const auto v = values[g][j];
                    sumL = sumL + load8 (lanes.left + 8 * g) * v;
                    sumR = sumR + load8 (lanes.right + 8 * g) * v;
                    sumM = sumM + load8 (lanes.mono + 8 * g) * v;
                }

                // Lanes in pairs, then pairs of pairs, within each half; then the two halves.
                const auto lr = _mm256_hadd_ps (sumL, sumR), mm = _mm256_hadd_ps (sumM, sumM);
                const auto q = _mm256_hadd_ps (lr, mm);
                const auto frame = _mm_add_ps (_mm256_castps256_ps128 (q), _mm256_extractf128_ps (q, 1));
                _mm_store_ps (sub[done + j].ch.data(), _mm_blend_ps (frame, _mm_set1_ps (v0[0]), 0x8));
            }
        }

        for (int g = 0; g < groups; ++g)
            for (int h = 0; h < 2; ++h)
            {
                alignas (32) double phase[4];
                _mm256_store_pd (phase, p[g][h]);
                for (int m = 0; m < 4; ++m)
                    if (8 * g + 4 * h + m < voices)
                        phases[8 * g + 4 * h + m] = phase[m];
            }
    }

    /** What the voice-by-voice stack render keeps per output channel: count sub-samples,
        padded to whole groups of eight. */
    struct alignas (32) StackSums
    {
        static constexpr int most = maxSubBlock * maxOversampling;
        alignas (32) float left[most], right[most], mono[most], centre[most];
    };

    /** Where one unison voice reads its level over a run of sub-samples, eight at a time: per
        sub-sample the offset of its first neighbour and the fraction, per group of eight
        whether a point of the group needs the scalar read. */
    struct StackPoints
    {
        static constexpr int most = maxSubBlock * maxOversampling;
        alignas (32) int offset[most];
        alignas (32) float t[most];
        bool outside[most / 8];
    };

    /** Sub-sample n of a run from phase p0 by step: p0 + n x step, rounded once, its whole
        cycles dropped. */
    __attribute__ ((target ("avx2,fma"), always_inline)) inline double stackPhase (double p0, double step, int n) noexcept
    {
        const auto p = std::fma ((double) n, step, p0);
        return p - std::floor (p);
    }

    /** One unison voice's read points for count sub-samples: sub-sample n at p0 + n x step
        cycles, each made from the run's first phase (no sum runs from one sub-sample to the
        next), the cycles counted in level samples (the size is a power of two, so the scaled
        phase and step are exact) and the whole cycles dropped by the mask. The level's data
        is read through its guard sample: the points 1 .. size - 2 have their four neighbours
        inside it, and a group holding another point is marked for the scalar read. Returns
        the phase after the run. */
    __attribute__ ((target ("avx2,fma"))) inline double stackVoicePoints (const TableRead& read, double phase, double step, int count,
                                                                         StackPoints& points) noexcept
    {
        const auto sizeD = (double) read.size;
        const auto start = _mm256_set1_pd (phase * sizeD), stride = _mm256_set1_pd (step * sizeD);
        const auto mask = _mm256_set1_epi32 (read.size - 1);
        const auto inside = _mm256_set1_epi32 (read.size - 3);
        const auto one = _mm256_set1_epi32 (1);
        const auto eight = _mm256_set1_pd (8.0);
        auto n0 = _mm256_set_pd (3.0, 2.0, 1.0, 0.0), n1 = _mm256_set_pd (7.0, 6.0, 5.0, 4.0);

        for (int j = 0, g = 0; j < count; j += 8, ++g)
        {
            const auto x0 = _mm256_fmadd_pd (n0, stride, start), x1 = _mm256_fmadd_pd (n1, stride, start);
            n0 = _mm256_add_pd (n0, eight);
            n1 = _mm256_add_pd (n1, eight);
            const auto w0 = _mm256_cvttpd_epi32 (x0), w1 = _mm256_cvttpd_epi32 (x1);
            _mm256_store_ps (points.t + j, _mm256_set_m128 (_mm256_cvtpd_ps (_mm256_sub_pd (x1, _mm256_cvtepi32_pd (w1))),
                                                            _mm256_cvtpd_ps (_mm256_sub_pd (x0, _mm256_cvtepi32_pd (w0)))));
            // i - 1 above size - 3, taken unsigned: the points 0 and size - 1.
            const auto shifted = _mm256_sub_epi32 (_mm256_and_si256 (_mm256_set_m128i (w1, w0), mask), one);
            _mm256_store_si256 (reinterpret_cast<__m256i*> (points.offset + j), shifted);
            points.outside[g] = _mm256_movemask_epi8 (_mm256_cmpeq_epi32 (_mm256_max_epu32 (shifted, inside), inside)) != -1;
        }
        return stackPhase (phase, step, count);
    }

    /** The four neighbours from offsets m and m + 4 in one register's two halves. */
    __attribute__ ((target ("avx2,fma"), always_inline)) inline __m256 stackRow (const float* table, const int* offset, int m) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (table + offset[m])), _mm_loadu_ps (table + offset[m + 4]), 1);
    }

    /** One unison voice's values at its read points, eight at a time, added into the sums
        with its gains (the first voice sets them and the centre channel). The two frames of a
        cross-fade are blended before the polynomial, whose products fuse into its sums. */
    template <bool crossFade>
    __attribute__ ((target ("avx2,fma"), always_inline)) inline void addStackVoice (const TableRead& read, double phase, double step,
                                                                                    const StackPoints& points,
                                                                                    LaneGains gains, bool first, int count,
                                                                                    StackSums& sums) noexcept
    {
        const auto fade = _mm256_set1_ps (read.fade);
        const auto gl = _mm256_set1_ps (gains.left), gr = _mm256_set1_ps (gains.right), gm = _mm256_set1_ps (gains.mono);
        const auto half = _mm256_set1_ps (0.5f);

        for (int j = 0, g = 0; j < count; j += 8, ++g)
        {
            __m256 y;
            if (points.outside[g])
            {
                alignas (32) float scalar[8];
                for (int m = 0; m < 8; ++m)
                    scalar[m] = laneReadFma (read, stackPhase (phase, step, j + m));
                y = _mm256_load_ps (scalar);
            }
            else
            {
                const auto* index = points.offset + j;
                auto r0 = stackRow (read.lower, index, 0), r1 = stackRow (read.lower, index, 1);
                auto r2 = stackRow (read.lower, index, 2), r3 = stackRow (read.lower, index, 3);
                if constexpr (crossFade)
                {
                    r0 = _mm256_fmadd_ps (_mm256_sub_ps (stackRow (read.upper, index, 0), r0), fade, r0);
                    r1 = _mm256_fmadd_ps (_mm256_sub_ps (stackRow (read.upper, index, 1), r1), fade, r1);
                    r2 = _mm256_fmadd_ps (_mm256_sub_ps (stackRow (read.upper, index, 2), r2), fade, r2);
                    r3 = _mm256_fmadd_ps (_mm256_sub_ps (stackRow (read.upper, index, 3), r3), fade, r3);
                }
                const auto u0 = _mm256_unpacklo_ps (r0, r1), u1 = _mm256_unpackhi_ps (r0, r1);
                const auto u2 = _mm256_unpacklo_ps (r2, r3), u3 = _mm256_unpackhi_ps (r2, r3);
                const auto a = _mm256_shuffle_ps (u0, u2, 0x44), b = _mm256_shuffle_ps (u0, u2, 0xee);
                const auto c = _mm256_shuffle_ps (u1, u3, 0x44), d = _mm256_shuffle_ps (u1, u3, 0xee);

                const auto c1 = _mm256_mul_ps (half, _mm256_sub_ps (c, a));
                auto c2 = _mm256_fnmadd_ps (_mm256_set1_ps (2.5f), b, a);
                c2 = _mm256_fmadd_ps (_mm256_set1_ps (2.0f), c, c2);
                c2 = _mm256_fnmadd_ps (half, d, c2);
                const auto c3 = _mm256_fmadd_ps (_mm256_set1_ps (1.5f), _mm256_sub_ps (b, c), _mm256_mul_ps (half, _mm256_sub_ps (d, a)));
                const auto t = _mm256_load_ps (points.t + j);
                y = _mm256_fmadd_ps (_mm256_fmadd_ps (_mm256_fmadd_ps (c3, t, c2), t, c1), t, b);
            }

            if (first)
            {
                _mm256_store_ps (sums.left + j, _mm256_mul_ps (gl, y));
                _mm256_store_ps (sums.right + j, _mm256_mul_ps (gr, y));
                _mm256_store_ps (sums.mono + j, _mm256_mul_ps (gm, y));
                _mm256_store_ps (sums.centre + j, y);
            }
            else
            {
                _mm256_store_ps (sums.left + j, _mm256_fmadd_ps (gl, y, _mm256_load_ps (sums.left + j)));
                _mm256_store_ps (sums.right + j, _mm256_fmadd_ps (gr, y, _mm256_load_ps (sums.right + j)));
                _mm256_store_ps (sums.mono + j, _mm256_fmadd_ps (gm, y, _mm256_load_ps (sums.mono + j)));
            }
        }
    }

    /** The sums of a plain stack (no warp, no FM, the table reads made) for count
        sub-samples on a processor with AVX2 and FMA, one unison voice at a time: each voice's
        read points made from its run's first phase (stackVoicePoints), its table read eight
        sub-samples at a time and its values added into the sums with fused multiply-adds
        (addStackVoice). The per-sample render of such a stack reads and sums as this does on
        such a processor (laneReadFma, sumVoicesFma), to the bit; the eight-lane render it
        falls back to below differs from both by rounding alone.
        False, with nothing rendered, when a voice's phase or step is outside 0 .. 1 (the lane
        render then clamps it as the scalar read does) or its level's size is not a power of
        two. */
    __attribute__ ((target ("avx2,fma"))) bool renderStackVoices (double* phases, const double* steps, const StackReads& reads,
                                                                 const OscRenderSettings& s, int count, Frame* sub) noexcept
    {
        const auto voices = (size_t) s.voices;
        for (size_t k = 0; k < voices; ++k)
        {
            const auto size = reads[k].size;
            if (! (steps[k] >= 0.0 && steps[k] < 1.0 && phases[k] >= 0.0 && phases[k] < 1.0) || size < 8 || (size & (size - 1)) != 0)
                return false;
        }

        // Each voice's read points ahead of its reads, made while the voice before reads: the
        // reads' addresses are then known ahead of them, so the processor overlaps many
        // groups' loads.
        StackSums sums;
        StackPoints points[2];
        std::array<double, OscRenderSettings::maxUnison> start;
        start[0] = phases[0];
        phases[0] = stackVoicePoints (reads[0], start[0], steps[0], count, points[0]);
        for (size_t k = 0; k < voices; ++k)
        {
            // The next voice's points ahead of this voice's reads.
            if (k + 1 < voices)
            {
                start[k + 1] = phases[k + 1];
                phases[k + 1] = stackVoicePoints (reads[k + 1], start[k + 1], steps[k + 1], count, points[(k + 1) & 1]);
            }
            const auto& read = reads[k];
            if (read.upper != nullptr)
                addStackVoice<true> (read, start[k], steps[k], points[k & 1], laneGains (s, k), k == 0, count, sums);
            else
                addStackVoice<false> (read, start[k], steps[k], points[k & 1], laneGains (s, k), k == 0, count, sums);
        }

        int j = 0;
        for (; j + 4 <= count; j += 4)
        {
            auto l = _mm_load_ps (sums.left + j), r = _mm_load_ps (sums.right + j);
            auto m = _mm_load_ps (sums.mono + j), c = _mm_load_ps (sums.centre + j);
            _MM_TRANSPOSE4_PS (l, r, m, c);
            _mm_store_ps (sub[j].ch.data(), l);
            _mm_store_ps (sub[j + 1].ch.data(), r);
            _mm_store_ps (sub[j + 2].ch.data(), m);
            _mm_store_ps (sub[j + 3].ch.data(), c);
        }
        for (; j < count; ++j)
            sub[j].ch = { sums.left[j], sums.right[j], sums.mono[j], sums.centre[j] };
        return true;
    }
}

    /** The sums of a stack of at least four plain voices, as WavetableRun::renderPlainSubSamples
        makes them: voice by voice with AVX2 and FMA, else eight voices at a time. Kept apart
        from the single voice's path, which never comes here. */
    __attribute__ ((noinline)) void renderPlainStack (double* phases, const double* steps, const StackReads& reads,
                                                    const OscRenderSettings& s, int count, Frame* sub) noexcept
    {
        count = juce::jlimit (0, maxSubBlock * maxOversampling, count);
        if (CpuFeatures::hasAvx2Fma && s.voices >= 1 && renderStackVoices (phases, steps, reads, s, count, sub))
            return;

        StackLanes lanes;
        lanes.make (reads, s, s.voices);
        if (s.voices > 8)
            renderStackLanes<2> (phases, steps, reads, lanes, s.voices, count, sub);
        else
            renderStackLanes<1> (phases, steps, reads, lanes, s.voices, count, sub);
    }
#endif

namespace
{
    /** left, right and mono = the gains times centre, for n samples: the same products as
        one sample at a time, eight at a time where the processor has AVX. The outputs are
        three separate buffers, none of them the centre. */
    __attribute__ ((always_inline)) inline void scaleCentresPlain (const float* __restrict centre, int n, float gl, float gr, float gm, float* __restrict left,
                                   float* __restrict right, float* __restrict mono) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const auto c = centre[i];
            left[i] = gl * c;
            right[i] = gr * c;
            mono[i] = gm * c;
        }
    }

#if TAVRIN_TABLE_READ_AVX
    __attribute__ ((target ("avx"))) void scaleCentresAvx (const float* __restrict centre, int n, float gl, float gr, float gm,
                                                          float* __restrict left, float* __restrict right, float* __restrict mono) noexcept
    {
        scaleCentresPlain (centre, n, gl, gr, gm, left, right, mono);
    }
#endif
}

    void scaleCentres (const float* centre, int n, float gl, float gr, float gm, float* left, float* right, float* mono) noexcept
    {
#if TAVRIN_TABLE_READ_AVX
        if (CpuFeatures::hasAvx)
        {
            scaleCentresAvx (centre, n, gl, gr, gm, left, right, mono);
            return;
        }
#endif
        scaleCentresPlain (centre, n, gl, gr, gm, left, right, mono);
    }
}

#undef TAVRIN_TABLE_READ_AVX
