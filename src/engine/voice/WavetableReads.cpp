#include "engine/voice/WavetableReads.h"

#include "engine/CpuFeatures.h"

#include <cstring>

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
  #include "engine/voice/WavetableReadsAvx.h"
  #define TAVRIN_TABLE_READ_AVX 1
#endif

namespace WavetableReads
{
#if TAVRIN_TABLE_READ_AVX
namespace
{
    using WavetableReadsAvx::Float8;
    using WavetableReadsAvx::cubicRows;

    typedef float Float4 __attribute__ ((vector_size (16)));

    /** Catmull-Rom at four points of one level whose four neighbours all lie inside the
        level, written as `Wavetable::cubicInterpolate` writes it, so that every lane rounds
        as the scalar read does. Each point's neighbours are one unaligned load; a transpose
        turns the four loads into the vectors of first, second, third and fourth neighbours. */
    __attribute__ ((target ("avx"))) inline Float4 cubicFour (const float* table, const int* i, Float4 t) noexcept
    {
        __m128 y0 = _mm_loadu_ps (table + i[0] - 1);
        __m128 y1 = _mm_loadu_ps (table + i[1] - 1);
        __m128 y2 = _mm_loadu_ps (table + i[2] - 1);
        __m128 y3 = _mm_loadu_ps (table + i[3] - 1);
        _MM_TRANSPOSE4_PS (y0, y1, y2, y3);
        const Float4 a = y0, b = y1, c = y2, d = y3;

        const auto c1 = 0.5f * (c - a);
        const auto c2 = a - 2.5f * b + 2.0f * c - 0.5f * d;
        const auto c3 = 1.5f * (b - c) + 0.5f * (d - a);
        return ((c3 * t + c2) * t + c1) * t + b;
    }

    /** The four neighbours of points m and m + 4 in one register's two halves. */
    __attribute__ ((target ("avx"))) inline __m256 neighbourPair (const float* table, const int* i, int m) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (table + i[m] - 1)), _mm_loadu_ps (table + i[m + 4] - 1), 1);
    }

    /** The level indices and fractions of four phases; false when a point's neighbours wrap
        around the level's ends. */
    __attribute__ ((target ("avx"))) inline bool pointsAt (const double* p, __m256d size, __m128i last, __m128i inside,
                                                          __m128i& i, __m128& t) noexcept
    {
        const auto zero = _mm_setzero_si128();
        const auto x = _mm256_mul_pd (size, _mm256_loadu_pd (p));
        i = _mm_min_epi32 (_mm_max_epi32 (_mm256_cvttpd_epi32 (x), zero), last);
        t = _mm256_cvtpd_ps (_mm256_sub_pd (x, _mm256_cvtepi32_pd (i)));
        return _mm_movemask_epi8 (_mm_or_si128 (_mm_cmpeq_epi32 (i, zero), _mm_cmpgt_epi32 (i, inside))) == 0;
    }

    /** `pointsAt` for four phases in a register. */
    __attribute__ ((target ("avx"))) inline bool pointsAt (__m256d p, __m256d size, __m128i last, __m128i inside,
                                                          __m128i& i, __m128& t) noexcept
    {
        const auto zero = _mm_setzero_si128();
        const auto x = _mm256_mul_pd (size, p);
        i = _mm_min_epi32 (_mm_max_epi32 (_mm256_cvttpd_epi32 (x), zero), last);
        t = _mm256_cvtpd_ps (_mm256_sub_pd (x, _mm256_cvtepi32_pd (i)));
        return _mm_movemask_epi8 (_mm_or_si128 (_mm_cmpeq_epi32 (i, zero), _mm_cmpgt_epi32 (i, inside))) == 0;
    }


    /** `cubicFour` for eight points: points m and m + 4 share one load's two halves. */
    __attribute__ ((target ("avx"))) inline Float8 cubicEight (const float* table, const int* i, Float8 t) noexcept
    {
        return cubicRows (neighbourPair (table, i, 0), neighbourPair (table, i, 1), neighbourPair (table, i, 2),
                          neighbourPair (table, i, 3), t);
    }

    /** `TableRead::at` at count phases, eight or four at a time; the values the scalar reads give,
        bit for bit (plain multiplies and adds, never fused). A group with a point whose
        neighbours wrap around the level's ends is left to the scalar read. Returns how many
        it read from the start. */
    __attribute__ ((target ("avx"))) int readFourAtATime (const TableRead& read, const double* phases, int count, float* out) noexcept
    {
        const auto size = read.size;
        const auto sizeD = _mm256_set1_pd ((double) size);
        const auto last = _mm_set1_epi32 (size - 1);
        const auto inside = _mm_set1_epi32 (size - 3); // points 1 .. size - 3 have all four neighbours

        int j = 0;
        for (; j + 8 <= count; j += 8)
        {
            __m128i i0, i1;
            __m128 t0, t1;
            const auto inner0 = pointsAt (phases + j, sizeD, last, inside, i0, t0);
            const auto inner1 = pointsAt (phases + j + 4, sizeD, last, inside, i1, t1);
            if (! (inner0 && inner1))
            {
                for (int m = 0; m < 8; ++m)
                    out[j + m] = read.at (phases[j + m]);
                continue;
            }

            alignas (32) int index[8];
            _mm_store_si128 (reinterpret_cast<__m128i*> (index), i0);
            _mm_store_si128 (reinterpret_cast<__m128i*> (index + 4), i1);
            const Float8 t = _mm256_set_m128 (t1, t0);
            auto v = cubicEight (read.lower, index, t);
            if (read.upper != nullptr)
                v = v + (cubicEight (read.upper, index, t) - v) * read.fade;
            std::memcpy (out + j, &v, sizeof (v));
        }

        for (; j + 4 <= count; j += 4)
        {
            __m128i i;
            __m128 t;
            if (! pointsAt (phases + j, sizeD, last, inside, i, t))
            {
                for (int m = 0; m < 4; ++m)
                    out[j + m] = read.at (phases[j + m]);
                continue;
            }

            alignas (16) int index[4];
            _mm_store_si128 (reinterpret_cast<__m128i*> (index), i);
            auto v = cubicFour (read.lower, index, t);
            if (read.upper != nullptr)
                v = v + (cubicFour (read.upper, index, t) - v) * read.fade;
            std::memcpy (out + j, &v, sizeof (v));
        }
        return j;
    }
}

    // From here to the end of readRunFma no product is contracted into a sum: the reads that
    // are written as `Wavetable::cubicInterpolate` (atEight, a run's last points) round as
    // the per-sample render, built without FMA, rounds. cubicFma alone fuses, by hand.
#pragma GCC push_options
#pragma GCC optimize ("fp-contract=off")

namespace
{
    /** The four neighbours of points m and m + 4 in one register's two halves. */
    __attribute__ ((target ("avx2,fma"), always_inline)) inline __m256 neighbourRows (const float* table, const unsigned* i, int m) noexcept
    {
        return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (table + i[m] - 1)), _mm_loadu_ps (table + i[m + 4] - 1), 1);
    }

    /** Lane m of the sixteen floats w0, w1 at index k[m] (0 .. 15). */
    __attribute__ ((target ("avx2,fma"), always_inline)) inline __m256 permuteTwo (__m256 w0, __m256 w1, __m256i k, __m256i seven) noexcept
    {
        return _mm256_blendv_ps (_mm256_permutevar8x32_ps (w0, k), _mm256_permutevar8x32_ps (w1, k),
                                 _mm256_castsi256_ps (_mm256_cmpgt_epi32 (k, seven)));
    }

    /** Lane m of the twenty-four floats w0, w1, w2 at index k[m] (0 .. 23). */
    __attribute__ ((target ("avx2,fma"), always_inline)) inline __m256 permuteThree (__m256 w0, __m256 w1, __m256 w2, __m256i k, __m256i seven,
                                                                                     __m256i fifteen) noexcept
    {
        return _mm256_blendv_ps (permuteTwo (w0, w1, k, seven), _mm256_permutevar8x32_ps (w2, k),
                                 _mm256_castsi256_ps (_mm256_cmpgt_epi32 (k, fifteen)));
    }

    /** Catmull-Rom at eight points from their first, second, third and fourth neighbours,
        the polynomial in fused multiply-adds. */
    __attribute__ ((target ("avx2,fma"), always_inline)) inline __m256 cubicFma (__m256 a, __m256 b, __m256 c, __m256 d, __m256 t) noexcept
    {
        const auto half = _mm256_set1_ps (0.5f);
        const auto c1 = _mm256_mul_ps (half, _mm256_sub_ps (c, a));
        auto c2 = _mm256_fnmadd_ps (_mm256_set1_ps (2.5f), b, a);
        c2 = _mm256_fmadd_ps (_mm256_set1_ps (2.0f), c, c2);
        c2 = _mm256_fnmadd_ps (half, d, c2);
        const auto c3 = _mm256_fmadd_ps (_mm256_set1_ps (1.5f), _mm256_sub_ps (b, c), _mm256_mul_ps (half, _mm256_sub_ps (d, a)));
        return _mm256_fmadd_ps (_mm256_fmadd_ps (_mm256_fmadd_ps (c3, t, c2), t, c1), t, b);
    }

    typedef float EightFloats __attribute__ ((vector_size (32)));
    typedef double FourDoubles __attribute__ ((vector_size (32)));

    /** `Wavetable::cubicInterpolate` in eight lanes: the same expression in vector types,
        rounded product by product as the scalar one is. */
    __attribute__ ((target ("avx2,fma"), always_inline)) inline EightFloats cubicEight (const float* table, __m256i index, __m256i mask,
                                                                                       EightFloats frac) noexcept
    {
        const auto one = _mm256_set1_epi32 (1);
        const auto y0 = (EightFloats) _mm256_i32gather_ps (table, _mm256_and_si256 (_mm256_sub_epi32 (index, one), mask), 4);
        const auto y1 = (EightFloats) _mm256_i32gather_ps (table, _mm256_and_si256 (index, mask), 4);
        const auto y2 = (EightFloats) _mm256_i32gather_ps (table, _mm256_and_si256 (_mm256_add_epi32 (index, one), mask), 4);
        const auto y3 = (EightFloats) _mm256_i32gather_ps (table, _mm256_and_si256 (_mm256_add_epi32 (index, _mm256_set1_epi32 (2)), mask), 4);

        const auto c1 = 0.5f * (y2 - y0);
        const auto c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
        const auto c3 = 1.5f * (y1 - y2) + 0.5f * (y3 - y0);
        return ((c3 * frac + c2) * frac + c1) * frac + y1;
    }

    /** The table indices and fractions `TableRead::at` takes at the phases first + step x m
        for the four m, each wrapped as p - floor (p) wraps it. */
    __attribute__ ((target ("avx2,fma"), always_inline)) inline void fourPoints (double first, double step, int size, FourDoubles m,
                                                                                 __m128i& i, __m128& t) noexcept
    {
        // Rounded once: on the phase grid the sum is the m single steps' sum, to the bit.
        const FourDoubles p = (FourDoubles) _mm256_fmadd_pd ((__m256d) m, _mm256_set1_pd (step), _mm256_set1_pd (first));
        const FourDoubles phase = p - (FourDoubles) _mm256_floor_pd ((__m256d) p);
        const FourDoubles x = (double) size * phase;
        i = _mm_min_epi32 (_mm_max_epi32 (_mm256_cvttpd_epi32 ((__m256d) x), _mm_setzero_si128()), _mm_set1_epi32 (size - 1));
        t = _mm256_cvtpd_ps ((__m256d) (x - (FourDoubles) _mm256_cvtepi32_pd (i)));
    }

    /** `TableRead::at` at the eight phases first + step x m (m = 0 .. 7), each wrapped into
        0..1 as p - floor (p): the same expressions, the phases four at a time in doubles and
        the neighbours gathered through the level's mask, so that every value is the scalar
        read's bit for bit. */
    __attribute__ ((target ("avx2,fma"), always_inline)) inline __m256 atEight (const TableRead& read, double first, double step) noexcept
    {
        __m128i i0, i1;
        __m128 t0, t1;
        fourPoints (first, step, read.size, FourDoubles { 0.0, 1.0, 2.0, 3.0 }, i0, t0);
        fourPoints (first, step, read.size, FourDoubles { 4.0, 5.0, 6.0, 7.0 }, i1, t1);
        const auto i = _mm256_inserti128_si256 (_mm256_castsi128_si256 (i0), i1, 1);
        const auto t = (EightFloats) _mm256_insertf128_ps (_mm256_castps128_ps256 (t0), t1, 1);
        const auto mask = _mm256_set1_epi32 (read.size - 1);

        const auto v = cubicEight (read.lower, i, mask, t);
        if (read.upper == nullptr)
            return (__m256) v;
        return (__m256) (v + (cubicEight (read.upper, i, mask, t) - v) * read.fade);
    }

    /** The eight-point groups of readRunFma; crossFade when the read blends two frames: their
        neighbours are blended before the polynomial, which Catmull-Rom, linear in its four
        values, allows up to rounding. Returns the next point.

        The phase runs from group to group eight steps at a time, exactly as eight single
        steps move it (see PhaseGrid); within a group the points
        are the group's first table index and fraction plus the points' table steps in
        floats, which puts them a float's rounding of the fraction away from the double
        phases' points. When the points of a group lie less than half a table step apart,
        all their neighbours sit in the eight floats from the first point's first neighbour:
        one load, and each row of neighbours is a permutation of it. */
    template <bool crossFade>
    __attribute__ ((target ("avx2,fma"), always_inline)) inline int readGroupsFma (const TableRead& read, double& phase, double step,
                                                                                   int count, float* out) noexcept
    {
        const auto size = read.size;
        const auto sizeD = (double) size;
        const auto mask = _mm256_set1_epi32 (size - 1);
        const auto one = _mm256_set1_epi32 (1);
        const auto inside = _mm256_set1_epi32 (size - 3); // points 1 .. size - 3 have all four neighbours
        const auto stride = sizeD * step;                   // table steps per point
        const auto offsets = _mm256_set_ps ((float) (7.0 * stride), (float) (6.0 * stride), (float) (5.0 * stride), (float) (4.0 * stride),
                                            (float) (3.0 * stride), (float) (2.0 * stride), (float) stride, 0.0f);
        // The last point then lies below 1 + 3.5 steps from the first index: every point's
        // index is the first's plus 0 .. 4, and its neighbours lie in the first's eight floats.
        const auto nearby = stride <= 0.5;
        // Below 1 + 7 + a float's rounding: indices up to the first's plus 8, neighbours in
        // the first's sixteen floats.
        const auto near16 = stride <= 1.0;
        // Below 1 + 14 + rounding: indices up to the first's plus 15, neighbours in its
        // twenty-four floats.
        const auto near24 = stride <= 2.0;
        const auto groupStep = 8.0 * step;
        const auto fade = _mm256_set1_ps (read.fade);
        const auto* lower = read.lower;
        const auto* upper = read.upper;

        int j = 0;
        for (; j + 8 <= count; j += 8)
        {
            const auto first = phase;
            const auto x0 = sizeD * first;
            const auto i0 = (int) x0;
            const auto f0 = (float) (x0 - (double) i0);
            // Phase and step on the grid (PhaseGrid) with groupStep < 1: the sum is below 2
            // and exact, at most one wrap, and it is the eight single steps' sum to the bit.
            // A step of an eighth of a cycle or more takes the eight steps one by one.
            if (__builtin_expect (groupStep < 1.0, 1))
            {
                phase += groupStep;
                if (phase >= 1.0)
                    phase -= 1.0;
            }
            else
            {
                for (int m = 0; m < 8; ++m)
                {
                    phase += step;
                    if (phase >= 1.0)
                        phase -= 1.0;
                }
            }

            const auto u = _mm256_add_ps (_mm256_set1_ps (f0), offsets);
            const auto whole = _mm256_floor_ps (u);
            const auto t = _mm256_sub_ps (u, whole);
            const auto ahead = _mm256_cvttps_epi32 (whole);

            __m256 a, b, c, d;
            if (nearby && i0 >= 1 && i0 <= size - 7)
            {
                auto w = _mm256_loadu_ps (lower + i0 - 1);
                if constexpr (crossFade)
                    w = _mm256_fmadd_ps (_mm256_sub_ps (_mm256_loadu_ps (upper + i0 - 1), w), fade, w);
                a = _mm256_permutevar8x32_ps (w, ahead);
                b = _mm256_permutevar8x32_ps (w, _mm256_add_epi32 (ahead, one));
                c = _mm256_permutevar8x32_ps (w, _mm256_add_epi32 (ahead, _mm256_set1_epi32 (2)));
                d = _mm256_permutevar8x32_ps (w, _mm256_add_epi32 (ahead, _mm256_set1_epi32 (3)));
            }
            else if (near16 && i0 >= 1 && i0 <= size - 14)
            {
                // Two runs of eight: a permutation takes an index's low three bits, so each
                // row is the first run's permutation or, from index 8 on, the second's.
                auto w0 = _mm256_loadu_ps (lower + i0 - 1), w1 = _mm256_loadu_ps (lower + i0 + 7);
                if constexpr (crossFade)
                {
                    w0 = _mm256_fmadd_ps (_mm256_sub_ps (_mm256_loadu_ps (upper + i0 - 1), w0), fade, w0);
                    w1 = _mm256_fmadd_ps (_mm256_sub_ps (_mm256_loadu_ps (upper + i0 + 7), w1), fade, w1);
                }
                const auto seven = _mm256_set1_epi32 (7);
                a = permuteTwo (w0, w1, ahead, seven);
                b = permuteTwo (w0, w1, _mm256_add_epi32 (ahead, one), seven);
                c = permuteTwo (w0, w1, _mm256_add_epi32 (ahead, _mm256_set1_epi32 (2)), seven);
                d = permuteTwo (w0, w1, _mm256_add_epi32 (ahead, _mm256_set1_epi32 (3)), seven);
            }
            else if (near24 && i0 >= 1 && i0 <= size - 22)
            {
                // Three runs of eight, each row from the first run's permutation, from index 8
                // on the second's and from 16 on the third's.
                auto w0 = _mm256_loadu_ps (lower + i0 - 1), w1 = _mm256_loadu_ps (lower + i0 + 7);
                auto w2 = _mm256_loadu_ps (lower + i0 + 15);
                if constexpr (crossFade)
                {
                    w0 = _mm256_fmadd_ps (_mm256_sub_ps (_mm256_loadu_ps (upper + i0 - 1), w0), fade, w0);
                    w1 = _mm256_fmadd_ps (_mm256_sub_ps (_mm256_loadu_ps (upper + i0 + 7), w1), fade, w1);
                    w2 = _mm256_fmadd_ps (_mm256_sub_ps (_mm256_loadu_ps (upper + i0 + 15), w2), fade, w2);
                }
                const auto seven = _mm256_set1_epi32 (7), fifteen = _mm256_set1_epi32 (15);
                a = permuteThree (w0, w1, w2, ahead, seven, fifteen);
                b = permuteThree (w0, w1, w2, _mm256_add_epi32 (ahead, one), seven, fifteen);
                c = permuteThree (w0, w1, w2, _mm256_add_epi32 (ahead, _mm256_set1_epi32 (2)), seven, fifteen);
                d = permuteThree (w0, w1, w2, _mm256_add_epi32 (ahead, _mm256_set1_epi32 (3)), seven, fifteen);
            }
            else
            {
                const auto i = _mm256_and_si256 (_mm256_add_epi32 (_mm256_set1_epi32 (i0), ahead), mask);
                const auto outside = _mm256_or_si256 (_mm256_cmpgt_epi32 (one, i), _mm256_cmpgt_epi32 (i, inside));
                if (! _mm256_testz_si256 (outside, outside))
                {
                    // A point whose neighbours wrap around the level's ends: the scalar read
                    // at the double phases, eight at a time.
                    _mm256_storeu_ps (out + j, atEight (read, first, step));
                    continue;
                }

                alignas (32) unsigned index[8];
                _mm256_store_si256 (reinterpret_cast<__m256i*> (index), i);
                auto r0 = neighbourRows (lower, index, 0), r1 = neighbourRows (lower, index, 1);
                auto r2 = neighbourRows (lower, index, 2), r3 = neighbourRows (lower, index, 3);
                if constexpr (crossFade)
                {
                    r0 = _mm256_fmadd_ps (_mm256_sub_ps (neighbourRows (upper, index, 0), r0), fade, r0);
                    r1 = _mm256_fmadd_ps (_mm256_sub_ps (neighbourRows (upper, index, 1), r1), fade, r1);
                    r2 = _mm256_fmadd_ps (_mm256_sub_ps (neighbourRows (upper, index, 2), r2), fade, r2);
                    r3 = _mm256_fmadd_ps (_mm256_sub_ps (neighbourRows (upper, index, 3), r3), fade, r3);
                }
                // Row m holds the neighbours of points m and m + 4: lanes 0 .. 3 of a .. d are
                // points 0 .. 3 (rows 0 .. 3, low halves), lanes 4 .. 7 points 4 .. 7.
                const auto u0 = _mm256_unpacklo_ps (r0, r1), u1 = _mm256_unpackhi_ps (r0, r1);
                const auto u2 = _mm256_unpacklo_ps (r2, r3), u3 = _mm256_unpackhi_ps (r2, r3);
                a = _mm256_shuffle_ps (u0, u2, 0x44);
                b = _mm256_shuffle_ps (u0, u2, 0xee);
                c = _mm256_shuffle_ps (u1, u3, 0x44);
                d = _mm256_shuffle_ps (u1, u3, 0xee);
            }
            _mm256_storeu_ps (out + j, cubicFma (a, b, c, d, t));
        }
        return j;
    }
}

    /** The table read along one unison voice's phase for count sub-samples, the phase from
        `phase` on by `step` (0 <= step < 1) and wrapped into 0..1 as readVoice wraps it; the
        phase after the last sub-sample. Eight points at a time: their table indices and
        fractions made in registers from the group's first phase, the frames of a cross-fade
        blended before the interpolation and the polynomial in fused multiply-adds. The values
        differ from `TableRead::at`'s by rounding alone (the points' fractions by a float's
        rounding of their distance from the group's first point, the sums by a few units in a
        float's last place). A group with a point whose neighbours wrap around the level's
        ends goes to the scalar read. */
    __attribute__ ((target ("avx2,fma"))) double readRunFma (const TableRead& read, double phase, double step, int count, float* out) noexcept
    {
        auto j = read.upper != nullptr ? readGroupsFma<true> (read, phase, step, count, out)
                                       : readGroupsFma<false> (read, phase, step, count, out);

        for (; j < count; ++j)
        {
            out[j] = read.at (phase);
            phase += step;
            if (phase >= 1.0)
                phase -= 1.0;
        }
        return phase;
    }
#pragma GCC pop_options
#endif

    void TableRead::atEach (const double* phases, int count, float* out) const noexcept
    {
        int j = 0;
#if TAVRIN_TABLE_READ_AVX
        if (CpuFeatures::hasAvx)
            j = readFourAtATime (*this, phases, count, out);
#endif
        for (; j < count; ++j)
            out[j] = at (phases[j]);
    }

    void prepareReads (StackReads& reads, const OscRenderSettings& s, float position) noexcept
    {
        const auto& table = *s.wavetable;
        for (size_t k = 0; k < (size_t) s.voices; ++k)
        {
            const auto p = s.spreadPos ? juce::jlimit (0.0f, 1.0f, position + s.posOffset[k]) : position;
            reads[k] = TableRead (table, s.mipLevel[k], p);
        }
    }
}

#undef TAVRIN_TABLE_READ_AVX
