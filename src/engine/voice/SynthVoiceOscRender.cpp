#include "engine/voice/SynthVoice.h"

#include "engine/CpuFeatures.h"
#include "engine/EngineState.h"
#include "engine/osc/UnisonBassFilter.h"
#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpProcessing.h"
#include "engine/tables/Wavetable.h"
#include "engine/voice/PhaseGrid.h"

#include <cmath>
#include <cstring>

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
  #include <immintrin.h>
  #define TAVRIN_TABLE_READ_AVX 1
  // The eight-wide reads are inlined into their one caller: their wide vectors never cross a
  // call boundary whose ABI they would change. GCC reports that note at the end of the
  // translation unit, so the setting holds to the end (it silences only that note).
  #pragma GCC diagnostic ignored "-Wpsabi"
#endif

// The per-sample oscillator render. A wavetable oscillator runs its whole unison stack at
// 1, 2, 4 or 8 times the output rate: per sub-sample and unison voice it advances the
// phase, adds the other oscillator's phase modulation and the FM warps, bends the phase,
// reads the band-limited table, applies Odd/Even and the wave warps and pans the voice into
// the stereo sums; half-band decimators then bring the sums back to the output rate.

namespace
{
    using Frame = DecimatorFrame;
    enum Channel { chLeft = 0, chRight, chMono, chCentre };

    constexpr int maxOversampling = 8;

    constexpr std::array<int, Wavetable::numLevels> levelOffsets = []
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

    /** One step of a linear smoother; the value after the step. */
    inline float stepSmoother (VoiceOscillator::Smoother& s) noexcept
    {
        if (s.remaining > 0)
        {
            --s.remaining;
            s.current = s.remaining == 0 ? s.target : s.current + s.step;
        }
        return s.current;
    }

    /** `steps` single steps of a smoother; one at rest stays as it is. */
    inline void stepSmoother (VoiceOscillator::Smoother& s, int steps) noexcept
    {
        for (int i = 0; i < steps && s.remaining > 0; ++i)
            stepSmoother (s);
    }

    bool isFmWarp (int mode) noexcept { return mode >= WarpMode::fmFirst && mode < WarpMode::pdFirst; }

    /** The folds' amount at a pitch: their drive stays near 30000 / f0 at high pitches. The
        amount is never cut below 0.2, nor raised. */
    float foldLimited (int mode, float amount, double f0, bool classic) noexcept
    {
        if (classic || f0 <= 0.0 || (mode != WarpMode::sineFold && mode != WarpMode::linearFold))
            return amount;

        // 1.5708 as it stands, not pi / 2: the limit's own constant.
        const auto k = mode == WarpMode::sineFold ? 39.0 : 75.0;
        return (float) juce::jmin (juce::jmax ((30000.0 / (f0 * 1.5708) - 1.0) / k, 0.2), (double) amount);
    }

    /** The slot parameters at the oversampled rate: Downsample holds for as many sub-samples
        as it held samples, the one-pole filters keep their cut-off. */
    WarpParams oversampled (int mode, WarpParams p, int factor) noexcept
    {
        if (factor > 1)
        {
            if (mode == WarpMode::downsample)
                p.mix *= (float) factor;
            else if (mode == WarpMode::lowPass || mode == WarpMode::highPass)
                p.coeff = 1.0f - std::pow (1.0f - p.coeff, 1.0f / (float) factor);
        }
        return p;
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

#if TAVRIN_TABLE_READ_AVX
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

    typedef float Float8 __attribute__ ((vector_size (32)));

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

    /** Catmull-Rom at eight points from their neighbours, rows r0 .. r3 holding the
        neighbours of points m and m + 4 in their halves, written as
        `Wavetable::cubicInterpolate` writes it: every lane rounds as the scalar reads do. */
    __attribute__ ((target ("avx"))) inline Float8 cubicRows (__m256 r0, __m256 r1, __m256 r2, __m256 r3, Float8 t) noexcept
    {
        const auto t0 = _mm256_unpacklo_ps (r0, r1), t1 = _mm256_unpackhi_ps (r0, r1);
        const auto t2 = _mm256_unpacklo_ps (r2, r3), t3 = _mm256_unpackhi_ps (r2, r3);
        const Float8 a = _mm256_shuffle_ps (t0, t2, 0x44), b = _mm256_shuffle_ps (t0, t2, 0xee);
        const Float8 c = _mm256_shuffle_ps (t1, t3, 0x44), d = _mm256_shuffle_ps (t1, t3, 0xee);

        const auto c1 = 0.5f * (c - a);
        const auto c2 = a - 2.5f * b + 2.0f * c - 0.5f * d;
        const auto c3 = 1.5f * (b - c) + 0.5f * (d - a);
        return ((c3 * t + c2) * t + c1) * t + b;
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

    // From here to the end of readRunFma no product is contracted into a sum: the reads that
    // are written as `Wavetable::cubicInterpolate` (atEight, a run's last points) round as
    // the per-sample render, built without FMA, rounds. cubicFma alone fuses, by hand.
#pragma GCC push_options
#pragma GCC optimize ("fp-contract=off")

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

    /** The table reads of every unison voice for one output sample. */
    using StackReads = std::array<TableRead, OscRenderSettings::maxUnison>;

    void prepareReads (StackReads& reads, const OscRenderSettings& s, float position) noexcept
    {
        const auto& table = *s.wavetable;
        for (size_t k = 0; k < (size_t) s.voices; ++k)
        {
            const auto p = s.spreadPos ? juce::jlimit (0.0f, 1.0f, position + s.posOffset[k]) : position;
            reads[k] = TableRead (table, s.mipLevel[k], p);
        }
    }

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
    Frame sumLanes (const OscRenderSettings& s, const float* values, size_t voices) noexcept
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
    Frame sumVoices (const OscRenderSettings& s, const float* values, size_t voices) noexcept
    {
        if (voices >= 2)
            return sumLanes (s, values, voices);

        Frame sums {};
        for (size_t k = 0; k < voices; ++k)
            addVoice (sums, s, k, values[k]);
        return sums;
    }

#if TAVRIN_TABLE_READ_AVX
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
#endif

    /** Whether a stack of this many voices reads and sums as the voice-by-voice render does
        (laneReadFma, sumVoicesFma) rather than as the eight-lane one (laneRead, sumLanes):
        the one the block render takes for a plain stack on this processor. */
    inline bool stackReadsFused (size_t voices) noexcept
    {
#if TAVRIN_TABLE_READ_AVX
        return CpuFeatures::hasAvx2Fma && voices >= (size_t) laneStackVoices;
#else
        juce::ignoreUnused (voices);
        return false;
#endif
    }

    /** One warp slot as the stack uses it for one output sample. The per-voice parameters
        live in the voice's scratch, so nothing large is built per sample. */
    struct Slot
    {
        int mode = 0;
        int fmLaw = 0;
        bool phase = false, wave = false, fm = false, oddEven = false, spread = false;
        WarpParams shared;                    ///< when not spread
        WarpParams* voice = nullptr;          ///< per unison voice when spread
        double* fmDepth = nullptr;            ///< FM index per unison voice, limited

        const WarpParams& params (size_t k) const noexcept { return spread ? voice[k] : shared; }
    };

    void prepareSlot (Slot& slot, SynthVoice::OscScratch::SlotScratch& scratch, int mode, int fmLaw, float amount,
                      bool spread, const std::array<float, OscRenderSettings::maxUnison>& offsets,
                      const OscRenderSettings& s, double f0, int factor, bool classic) noexcept
    {
        slot.mode = mode;
        if (mode == WarpMode::off)
            return;

        slot.fmLaw = fmLaw;
        slot.spread = spread;
        slot.phase = WarpModes::bendsPhase (mode);
        slot.wave = WarpModes::shapesWave (mode);
        slot.fm = isFmWarp (mode);
        slot.oddEven = mode == WarpMode::oddEven;
        slot.voice = scratch.params.data();
        slot.fmDepth = scratch.fmDepth.data();

        auto make = [&] (float a) { return oversampled (mode, makeWarpParams (mode, foldLimited (mode, a, f0, classic), classic), factor); };

        if (spread)
            for (size_t k = 0; k < (size_t) s.voices; ++k)
                slot.voice[k] = make (juce::jlimit (0.0f, 1.0f, amount + offsets[k]));
        else
            slot.shared = make (amount);

        if (slot.fm)
        {
            // The added phase per sub-sample stays below 0.42 cycles.
            for (size_t k = 0; k < (size_t) s.voices; ++k)
            {
                const auto d = std::abs (s.increment[k] / (double) factor);
                slot.fmDepth[k] = juce::jmin (fmWarpDepth (slot.params (k).amount, classic), 0.42 / juce::jmax (d, 1.0e-9));
            }
        }
    }

    /** The FM warp of a slot: integrates the source into the slot's FM phase and offsets the
        read phase by it. */
    inline double applyFmWarp (const Slot& slot, size_t k, double p, double d, float source, double& fmPhase) noexcept
    {
        double delta;
        if (slot.fmLaw == 1)
        {
            // Exp: the instantaneous frequency times 2^(6 a x).
            const auto a = (double) slot.params (k).amount;
            delta = (std::exp2 (6.0 * a * juce::jlimit (-1.5, 1.5, (double) source)) - 1.0) * d;
        }
        else
        {
            delta = slot.fmDepth[k] * (double) source * d;
            if (slot.fmLaw == 2)
                delta = juce::jmax (delta, -d); // Linear: the frequency stops at 0
        }

        fmPhase = wrap01 (fmPhase + delta);
        return wrap01 (p + fmPhase);
    }

#if TAVRIN_TABLE_READ_AVX
    /** out[t] = wrap01 (phase - offsets[t] x increment) for count taps, four at a time: the
        same multiply, subtract and floor as the scalar form, so the same values. */
    __attribute__ ((target ("avx"))) int primePhasesAvx (double phase, double increment, const double* offsets, int count,
                                                        double* out) noexcept
    {
        const auto p = _mm256_set1_pd (phase), d = _mm256_set1_pd (increment), one = _mm256_set1_pd (1.0);
        int t = 0;
        for (; t + 4 <= count; t += 4)
        {
            const auto x = _mm256_sub_pd (p, _mm256_mul_pd (_mm256_loadu_pd (offsets + t), d));
            const auto w = _mm256_sub_pd (x, _mm256_floor_pd (x));
            _mm256_storeu_pd (out + t, _mm256_and_pd (w, _mm256_cmp_pd (w, one, _CMP_LT_OQ)));
        }
        return t;
    }
#endif

    /** The phases of one unison voice at the prime's taps: wrap01 (phase - offsets[t] x increment). */
    void primePhases (double phase, double increment, const double* offsets, int count, double* out) noexcept
    {
        int t = 0;
#if TAVRIN_TABLE_READ_AVX
        if (CpuFeatures::hasAvx)
            t = primePhasesAvx (phase, increment, offsets, count, out);
#endif
        for (; t < count; ++t)
            out[t] = wrap01 (phase - offsets[t] * increment);
    }

    /** The prime's stages: the spacing of their taps in output steps and how far their
        newest tap lies behind the phase (see primeRings). */
    struct PrimeStage { double spacing, behind; };

    inline std::array<PrimeStage, 3> primeStages (int factor) noexcept
    {
        const auto behind8 = factor == 8 ? 10.0 / 8.0 : 0.0;
        const auto behind4 = factor >= 4 ? 10.0 / 4.0 : 0.0;
        return { PrimeStage { 0.5, behind4 + behind8 }, PrimeStage { 0.25, behind8 }, PrimeStage { 0.125, 0.0 } };
    }

    /** The offsets, in steps of the output rate, of the taps that prime the rings, in the
        order the rings take them: 95 for the first stage, then 23 for the second and 23 for
        the third (see primeRings). Made once per oversampling factor. */
    struct PrimeOffsets
    {
        static constexpr int firstTaps = Decimator::longLength, laterTaps = Decimator::shortLength, taps = firstTaps + 2 * laterTaps;
        std::array<std::array<double, taps>, 4> byFactor {}; // factor 1, 2, 4, 8

        PrimeOffsets() noexcept
        {
            for (int f = 0; f < 4; ++f)
            {
                const auto stages = primeStages (1 << f);
                auto& offsets = byFactor[(size_t) f];
                auto n = 0;
                for (int j = firstTaps; j >= 1; --j)
                    offsets[(size_t) n++] = stages[0].spacing * j + stages[0].behind;
                for (int j = laterTaps; j >= 1; --j)
                    offsets[(size_t) n++] = stages[1].spacing * j + stages[1].behind;
                for (int j = laterTaps; j >= 1; --j)
                    offsets[(size_t) n++] = stages[2].spacing * j + stages[2].behind;
            }
        }

        const std::array<double, taps>& forFactor (int factor) const noexcept
        {
            return byFactor[factor >= 8 ? 3 : (factor >= 4 ? 2 : (factor >= 2 ? 1 : 0))];
        }
    };

    const PrimeOffsets primeOffsets;

#if TAVRIN_TABLE_READ_AVX
    /** One unison voice's taps of the prime as primePhases and atEach make them, through
        readRunFma: the taps of a stage are equally spaced in phase, so each stage is one run
        read eight points at a time, begun early enough that it is whole groups of eight and
        ends on the stage's newest tap. values[t] then holds tap t for taps `lo` on of the first
        stage and every tap of the later ones in use; up to seven slots before each stage's
        first tap read are written too (values must have room for them before tap 0). The
        stages go newest first, so that a stage's lead-in, which overlaps the stage before it,
        is then written over by that stage. Stages `from` to `stages` - 1 only; each stage's
        taps come out the same whichever others are read with it. Needs 0 <= increment < 1. */
    void primeTapsFma (const TableRead& read, double phase, double increment, int factor, int from, int stages, int lo,
                       float* values) noexcept
    {
        constexpr std::array<int, 3> firstTap { 0, PrimeOffsets::firstTaps, PrimeOffsets::firstTaps + PrimeOffsets::laterTaps };
        constexpr std::array<int, 3> tapCount { PrimeOffsets::firstTaps, PrimeOffsets::laterTaps, PrimeOffsets::laterTaps };
        const auto layout = primeStages (factor);
        for (auto g = (size_t) stages; g-- > (size_t) from;)
        {
            const auto needed = tapCount[g] - (g == 0 ? lo : 0);
            const auto run = (needed + 7) & ~7;
            const auto offset = layout[g].spacing * (double) run + layout[g].behind;
            readRunFma (read, wrap01 (phase - offset * increment), layout[g].spacing * increment, run,
                        values + firstTap[g] + tapCount[g] - run);
        }
    }
#endif

#if TAVRIN_TABLE_READ_AVX
    /** The even (or odd) ones of the sixteen floats from p, in order. */
    template <bool oddLanes>
    __attribute__ ((target ("avx2"), always_inline)) inline __m256 everyOther (const float* p) noexcept
    {
        const auto a = _mm256_loadu_ps (p), b = _mm256_loadu_ps (p + 8);
        const auto picked = oddLanes ? _mm256_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1)) : _mm256_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0));
        return _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (picked), _MM_SHUFFLE (3, 1, 2, 0)));
    }

    /** Frames h[0 .. 2 evens - 2] split into even[m] = h[2 m] (evens of them) and odd[m] =
        h[2 m + 1] (evens - 1), eight of each from sixteen frames at a time: the even or the odd
        lanes of two loads, in order. A last group that would reach past the frames starts
        earlier and overlaps the one before. Needs evens >= 9. */
    __attribute__ ((target ("avx2"))) void splitFrames (const float* h, float* even, float* odd, int evens) noexcept
    {
        // even[m ..] from h[2 m - 1 ..]'s odd lanes, so that sixteen frames never pass the last.
        _mm256_storeu_ps (even, everyOther<false> (h));
        for (int m = 8; m < evens; m += 8)
        {
            const auto at = juce::jmin (m, evens - 8);
            _mm256_storeu_ps (even + at, everyOther<true> (h + 2 * at - 1));
        }
        const auto odds = evens - 1;
        for (int m = 0; m < odds; m += 8)
        {
            const auto at = juce::jmin (m, odds - 8);
            _mm256_storeu_ps (odd + at, everyOther<false> (h + 2 * at + 1));
        }
    }
#endif

    /** The prime's layout: the three stages' taps in the order the rings take them. */
    constexpr std::array<int, 3> primeFirstTap { 0, PrimeOffsets::firstTaps, PrimeOffsets::firstTaps + PrimeOffsets::laterTaps };
    constexpr std::array<int, 3> primeTapCount { PrimeOffsets::firstTaps, PrimeOffsets::laterTaps, PrimeOffsets::laterTaps };

    /** The oldest taps of the first stage that a single voice's history drops. */
    constexpr int primeSingleLo = []
    {
        using FirstHistory = DecimatorCentreHistory<Decimator::longLength>;
        constexpr auto held = (int) (std::tuple_size_v<decltype (FirstHistory::even)> + std::tuple_size_v<decltype (FirstHistory::odd)>);
        static_assert (std::is_same_v<decltype (VoiceOscillator::centre2), FirstHistory> && held <= PrimeOffsets::firstTaps);
        return PrimeOffsets::firstTaps - held;
    }();

    /** The decimator stages an oversampling factor runs, from the first. */
    constexpr int stagesOfFactor (int factor) noexcept { return factor >= 8 ? 3 : (factor >= 4 ? 2 : (factor >= 2 ? 1 : 0)); }

    /** One unison voice's taps of stages `from` to `stages` - 1 (from tap `lo` on in the
        first) into values, at its phase and increment; plain as primeRings takes it. Each
        tap comes out the same whichever other stages are read with it. values must have
        room for eight slots before tap 0. */
    void readPrimeTaps (const TableRead& read, double phase, double increment, int factor, bool plain, int from, int stages,
                        int lo, float* values) noexcept
    {
#if TAVRIN_TABLE_READ_AVX
        if (plain && CpuFeatures::hasAvx2Fma && increment >= 0.0 && increment < 1.0)
        {
            primeTapsFma (read, phase, increment, factor, from, stages, lo, values);
            return;
        }
#endif
        const auto first = from == 0 ? lo : primeFirstTap[(size_t) from];
        const auto last = primeFirstTap[(size_t) stages - 1] + primeTapCount[(size_t) stages - 1];
        std::array<double, PrimeOffsets::taps> phases;
        primePhases (phase, increment, primeOffsets.forFactor (factor).data() + first, last - first, phases.data() + first);
        read.atEach (phases.data() + first, last - first, values + first);
    }

    /** The newest frames of a stage's taps in values, split into the history's even and odd
        frames; the history is then ahead of its ring. */
    template <typename History>
    void fillPrimeHistory (History& history, const float* values, int first, int count) noexcept
    {
        const auto* h = values + first + count - (int) (history.even.size() + history.odd.size());
        static_assert (std::tuple_size_v<decltype (history.odd)> + 1 == std::tuple_size_v<decltype (history.even)>
                       && std::tuple_size_v<decltype (history.even)> >= 9);
#if TAVRIN_TABLE_READ_AVX
        if (CpuFeatures::hasAvx2Fma)
        {
            splitFrames (h, history.even.data(), history.odd.data(), (int) history.even.size());
            history.ahead = true;
            return;
        }
#endif
        for (size_t m = 0; m < history.even.size(); ++m)
            history.even[m] = h[2 * m];
        for (size_t m = 0; m < history.odd.size(); ++m)
            history.odd[m] = h[2 * m + 1];
        history.ahead = true;
    }

    /** Several voices' rings of stages `from` to `stages` - 1 from their taps' frames. */
    void pushPrimeFrames (VoiceOscillator& o, const Frame* sums, int from, int stages) noexcept
    {
        if (from <= 0 && stages > 0)
            o.ring2.push (sums + primeFirstTap[0], primeTapCount[0]);
        if (from <= 1 && stages > 1)
            o.ring4.push (sums + primeFirstTap[1], primeTapCount[1]);
        if (from <= 2 && stages > 2)
            o.ring8.push (sums + primeFirstTap[2], primeTapCount[2]);
    }

    /** A single voice's histories of stages `from` to `stages` - 1 from their taps. */
    void fillPrimeHistories (VoiceOscillator& o, const float* values, int from, int stages) noexcept
    {
        if (from <= 0 && stages > 0)
            fillPrimeHistory (o.centre2, values, primeFirstTap[0], primeTapCount[0]);
        if (from <= 1 && stages > 1)
            fillPrimeHistory (o.centre4, values, primeFirstTap[1], primeTapCount[1]);
        if (from <= 2 && stages > 2)
            fillPrimeHistory (o.centre8, values, primeFirstTap[2], primeTapCount[2]);
    }

    /** Notes the gains of the single voice whose centre goes into the histories. */
    void keepCentreGains (VoiceOscillator& o, const OscRenderSettings& s) noexcept
    {
        const auto sides = ! s.bassFilter;
        o.centreGains = { sides ? s.gainLeft[0] : 0.0f, sides ? s.gainRight[0] : 0.0f, s.gainMono[0] };
    }

    /** Moves the phases ahead by the decimator chain's delay and fills the rings with the
        waveform just before that point, so that a fresh note starts at its start phase
        without the filters' start-up transient. A ring behind an earlier stage holds what
        that stage would have delivered: the waveform as far back as the stage delays it
        (11 taps at 8 or 4 times the rate), less the quarter of a step by which its output
        falls on the later sub-sample of each pair; in output samples 10 / 8 and 10 / 4.
        Every ring gets at least as many frames as its filter reads, so the frames it held
        before are never read again and need no clearing. Every stage is primed, also those
        the factor skips (all of them at factor 1, which moves no phase): a quality or a
        shaper warp that raises the factor mid-note brings them in from the note's own
        waveform, never from what an earlier note on the voice left there. A single voice's
        history takes only the newest frames its filter reads. On a factory table the stages
        the factor skips are primed only when a factor first runs them (primeLaterStages),
        from the reads kept for them, as they would have been primed here.

        A plain render (no warp, no FM input: nothing feeds the output back into the phases)
        reads each stage's taps as one run, with the fused reads of its own table reads; one
        that may feed back reads them as the per-sample render rounds, since a feedback loop
        can grow a difference of rounding into an audible one. */
    void primeRings (VoiceOscillator& o, const OscRenderSettings& s, const StackReads& reads, int factor, bool plain) noexcept
    {
        o.restartHistories();

        if (factor >= 2)
        {
            const auto delay = factor == 2 ? 23.5 : (factor == 4 ? 26.25 : 27.625);
            for (size_t k = 0; k < (size_t) s.voices; ++k)
                o.phase[k] = PhaseGrid::phase (wrap01 (o.phase[k] + delay * s.increment[k]));
        }

        // A single voice's stages get the centre channel of their newest frames straight into
        // their histories, ahead of the rings, as its first render would take them from the
        // rings: a ring is rebuilt from its history (with the same gains, in the same render)
        // before anything reads it. Several voices' stages get frames in their rings.
        const auto single = s.voices == 1;
        if (single)
            keepCentreGains (o, s);

        // On a table that outlives the note, what the stages the factor skips need is kept
        // for when a factor first runs them.
        const auto stages = s.lastingTable ? stagesOfFactor (factor) : 3;
        o.primedStages = stages;
        if (stages < 3)
        {
            o.deferredFactor = factor;
            o.deferredVoices = s.voices;
            o.deferredPlain = plain;
            o.deferredBass = s.bassFilter;
            for (size_t k = 0; k < (size_t) s.voices; ++k)
            {
                const auto& read = reads[k];
                o.deferredReads[k] = { read.lower, read.upper, read.fade, read.size, o.phase[k], s.increment[k],
                                       s.gainLeft[k], s.gainRight[k], s.gainMono[k] };
            }
            if (stages == 0)
                return;
        }

        // The unison stack at phase[k] - offset x increment[k], with no warps, FM or phase
        // advance: the waveform just before the phases. Each unison voice reads all the taps
        // at once (eight at a time where the table read allows); each tap then sums the
        // voices in unison order, as one tap at a time did.
        constexpr int taps = PrimeOffsets::taps;
        static_assert (PrimeOffsets::firstTaps >= Decimator::longLength && PrimeOffsets::laterTaps >= Decimator::shortLength,
                       "each ring gets the whole window its filter reads");

        // The taps that are read: the stages primed now, which come first in the order of the
        // taps, less the oldest taps of the first stage that a single voice's history drops.
        const auto lo = single ? primeSingleLo : 0;
        const auto hi = primeFirstTap[(size_t) stages - 1] + primeTapCount[(size_t) stages - 1];

        std::array<Frame, taps> sums;  // every frame a ring takes is written by the first voice
        constexpr int leadIn = 8;       // room for the runs of primeTapsFma before the first tap
        std::array<float, leadIn + taps> buffer;
        auto* const values = buffer.data() + leadIn;
        for (size_t k = 0; k < (size_t) s.voices; ++k)
        {
            readPrimeTaps (reads[k], o.phase[k], s.increment[k], factor, plain, 0, stages, lo, values);

            if (single)
                continue;

            if (k == 0)
            {
                // The first voice starts the sums from silence, as addVoice onto zeros would.
                const auto gl = s.gainLeft[0], gr = s.gainRight[0], gm = s.gainMono[0];
                for (auto t = (size_t) lo; t < (size_t) hi; ++t)
                {
                    const auto v = values[t];
                    sums[t].ch = s.bassFilter ? std::array<float, 4> { 0.0f, 0.0f, 0.0f + gm * v, v }
                                              : std::array<float, 4> { 0.0f + gl * v, 0.0f + gr * v, 0.0f + gm * v, v };
                }
                continue;
            }
            for (auto t = (size_t) lo; t < (size_t) hi; ++t)
                addVoice (sums[t], s, k, values[t]);
        }

        if (! single)
        {
            pushPrimeFrames (o, sums.data(), 0, stages);
            return;
        }

        fillPrimeHistories (o, values, 0, stages);
    }

    /** Primes the stages a note start left for later (see primeRings), from the reads it
        kept: their histories or rings come out as that note start would have made them. */
    __attribute__ ((noinline)) void primeLaterStagesNow (VoiceOscillator& o) noexcept
    {
        const auto from = o.primedStages;
        const auto single = o.deferredVoices == 1;
        const auto lo = single ? primeSingleLo : 0;
        const auto first = from == 0 ? lo : primeFirstTap[(size_t) from];
        constexpr auto hi = PrimeOffsets::taps;

        std::array<Frame, PrimeOffsets::taps> sums;
        constexpr int leadIn = 8;
        std::array<float, leadIn + PrimeOffsets::taps> buffer;
        auto* const values = buffer.data() + leadIn;
        for (size_t k = 0; k < (size_t) o.deferredVoices; ++k)
        {
            const auto& d = o.deferredReads[k];
            TableRead read;
            read.lower = d.lower;
            read.upper = d.upper;
            read.fade = d.fade;
            read.size = d.size;
            readPrimeTaps (read, d.phase, d.increment, o.deferredFactor, o.deferredPlain, from, 3, lo, values);

            if (single)
                break;

            // The sums as primeRings makes them: the first voice from silence, then addVoice's.
            for (auto t = (size_t) first; t < (size_t) hi; ++t)
            {
                const auto v = values[t];
                if (k == 0)
                {
                    sums[t].ch = o.deferredBass ? std::array<float, 4> { 0.0f, 0.0f, 0.0f + d.gainMono * v, v }
                                                : std::array<float, 4> { 0.0f + d.gainLeft * v, 0.0f + d.gainRight * v,
                                                                         0.0f + d.gainMono * v, v };
                    continue;
                }
                sums[t].ch[chLeft] += d.gainLeft * v;
                sums[t].ch[chRight] += d.gainRight * v;
                sums[t].ch[chMono] += d.gainMono * v;
            }
        }

        if (single)
            fillPrimeHistories (o, values, from, 3);
        else
            pushPrimeFrames (o, sums.data(), from, 3);
        o.primedStages = 3;
    }

    /** [audio] Before a decimation at `factor`: primes the stages it runs that the note start
        left for later. */
    inline void primeLaterStages (VoiceOscillator& o, int factor) noexcept
    {
        if (stagesOfFactor (factor) > o.primedStages)
            primeLaterStagesNow (o);
    }

    /** What the unison stack needs for the sub-samples of one output sample. */
    struct Stack
    {
        VoiceOscillator& o;
        const OscRenderSettings& s;
        const StackReads& reads;
        const Slot& slot1;
        const Slot& slot2;
        const std::array<double, OscRenderSettings::maxUnison>& step; ///< phase increment per sub-sample
        WarpContext& context;
        bool classic;
    };

    /** One sub-sample of the stack, in passes over the unison voices: phases and phase
        warps, the table reads, Odd/Even and the wave warps, then the stereo sums. s1, s2
        are the warp sources and fm the phase modulation in cycles at this sub-sample. */
    Frame renderSubSample (const Stack& st, float s1, float s2, double fm) noexcept
    {
        auto& o = st.o;
        auto& context = st.context;
        const auto& slot1 = st.slot1;
        const auto& slot2 = st.slot2;
        const auto voices = (size_t) st.s.voices;
        const auto anyWarp = slot1.mode != WarpMode::off || slot2.mode != WarpMode::off;

        double phases[OscRenderSettings::maxUnison], startPhases[OscRenderSettings::maxUnison];
        float values[OscRenderSettings::maxUnison];
        bool muted[OscRenderSettings::maxUnison];

        for (size_t k = 0; k < voices; ++k)
        {
            const auto d = st.step[k];
            const auto p0 = o.phase[k];
            auto next = p0 + d;
            if (next >= 1.0)
                next -= 1.0;
            o.phase[k] = next;

            auto p = fm != 0.0 ? wrap01 (p0 + fm) : p0;

            if (anyWarp)
            {
                context.phase = p0;
                context.mute = false;

                if (slot1.fm)
                    p = applyFmWarp (slot1, k, p, d, s1, o.fmPhase[0][k]);
                if (slot2.fm)
                    p = applyFmWarp (slot2, k, p, d, s2, o.fmPhase[1][k]);

                if (slot1.phase)
                {
                    context.source = s1;
                    p = applyPhaseWarp (slot1.mode, slot1.params (k), p, context);
                }
                if (slot2.phase)
                {
                    context.source = s2;
                    p = applyPhaseWarp (slot2.mode, slot2.params (k), p, context);
                }

                startPhases[k] = p0;
                muted[k] = context.mute;
            }
            phases[k] = p;
        }

        if (stackReadsFused (voices))
        {
#if TAVRIN_TABLE_READ_AVX
            laneReadsFma (st.reads, phases, voices, values);
#endif
        }
        else if (voices >= (size_t) laneStackVoices)
        {
            const auto crossfade = stackCrossfades (st.reads, voices);
            for (size_t k = 0; k < voices; ++k)
                values[k] = laneRead (st.reads[k], phases[k], crossfade);
        }
        else
        {
            for (size_t k = 0; k < voices; ++k)
                values[k] = st.reads[k].at (phases[k]);
        }

        if (anyWarp)
        {
            for (size_t k = 0; k < voices; ++k)
            {
                auto v = values[k];
                context.phase = startPhases[k];
                context.mute = muted[k];

                if (muted[k])
                {
                    v = 0.0f;
                }
                else
                {
                    const auto& read = st.reads[k];
                    if (slot1.oddEven)
                        v = applyOddEven (v, read.at (wrap01 (phases[k] + 0.5)), slot1.params (k).amount, st.classic);
                    if (slot2.oddEven)
                        v = applyOddEven (v, read.at (wrap01 (phases[k] + 0.5)), slot2.params (k).amount, st.classic);
                }

                // A muted voice's 0 passes the wave warps too.
                if (slot1.wave)
                {
                    context.source = s1;
                    v = applyWaveWarp (slot1.mode, slot1.params (k), v, o.warpState[0][k], context);
                }
                if (slot2.wave)
                {
                    context.source = s2;
                    v = applyWaveWarp (slot2.mode, slot2.params (k), v, o.warpState[1][k], context);
                }
                values[k] = v;
            }
        }

#if TAVRIN_TABLE_READ_AVX
        if (stackReadsFused (voices))
            return sumVoicesFma (st.s, values, voices);
#endif
        return sumVoices (st.s, values, voices);
    }

    /** Brings the decimator rings up to date when a single voice's render left its
        histories ahead of them, the other channels made from the centre by voice 0's gains. */
    void restoreRings (VoiceOscillator& o) noexcept
    {
        const auto [left, right, mono] = o.centreGains;
        Decimator::restoreRing (o.centre8, o.ring8, left, right, mono);
        Decimator::restoreRing (o.centre4, o.ring4, left, right, mono);
        Decimator::restoreRing (o.centre2, o.ring2, left, right, mono);
    }


    /** The output sample of `factor` sub-samples: 8 to 4 and 4 to 2 through the short
        design, 2 to 1 through the long one. */
    Frame decimate (VoiceOscillator& o, std::array<Frame, maxOversampling>& sub, int factor) noexcept
    {
        if (factor == 1)
            return sub[0];

        primeLaterStages (o, factor);
        restoreRings (o);

        if (factor == 8)
            for (size_t q = 0; q < 4; ++q)
                sub[q] = Decimator::decimate2xShort (o.ring8, sub[2 * q], sub[2 * q + 1]);
        if (factor >= 4)
            for (size_t q = 0; q < 2; ++q)
                sub[q] = Decimator::decimate2xShort (o.ring4, sub[2 * q], sub[2 * q + 1]);
        return Decimator::decimate2xLong (o.ring2, sub[0], sub[1]);
    }

    /** `decimate` for n output samples at once: sub holds their n factor sub-samples in
        order. Each stage's ring sees the frames in the same order as sample by sample. */
    void decimateBlock (VoiceOscillator& o, const Frame* sub, int n, int factor, Frame* out) noexcept
    {
        if (factor == 1)
        {
            std::copy (sub, sub + n, out);
            return;
        }

        primeLaterStages (o, factor);
        restoreRings (o);

        std::array<Frame, SynthVoice::maxSubBlock * 4> half;     // 8 to 4
        std::array<Frame, SynthVoice::maxSubBlock * 2> quarter;  // 4 to 2
        auto frames = n * factor;
        const auto* x = sub;
        if (factor == 8)
        {
            Decimator::decimate2xShortBlock (o.ring8, x, frames / 2, half.data());
            x = half.data();
            frames /= 2;
        }
        if (factor >= 4)
        {
            Decimator::decimate2xShortBlock (o.ring4, x, frames / 2, quarter.data());
            x = quarter.data();
            frames /= 2;
        }
        Decimator::decimate2xLongBlock (o.ring2, x, frames / 2, out);
    }

    /** `decimateBlock` for a single unison voice, whose channels are all its centre
        channel scaled: the n output samples of `factor` n centre samples (which `values`
        may overwrite), through every stage one channel wide. */
    void decimateCentre (VoiceOscillator& o, float* values, int n, int factor, float* out) noexcept
    {
        primeLaterStages (o, factor);
        std::array<float, SynthVoice::maxSubBlock * 4> half;     // 8 to 4
        auto* x = values;
        auto frames = n * factor;
        if (factor == 8)
        {
            Decimator::decimate2xShortCentre (o.centre8, o.ring8, x, frames / 2, half.data());
            x = half.data();
            frames /= 2;
        }
        if (factor >= 4)
        {
            Decimator::decimate2xShortCentre (o.centre4, o.ring4, x, frames / 2, values);
            x = values;
            frames /= 2;
        }
        if (factor >= 2)
            Decimator::decimate2xLongCentre (o.centre2, o.ring2, x, frames / 2, out);
        else
            std::copy (x, x + n, out);
    }

    /** The warp source index of a mode (0 Osc, 1 Osc, 2 noise, 3 sub, 4 and 5 the
        filters, 6 and above the oscillator itself), or -1 for a mode without a source. */
    int warpSourceIndex (int mode) noexcept
    {
        if (mode >= WarpMode::fmFirst && mode < WarpMode::pdFirst)              return mode - WarpMode::fmFirst;
        if (mode >= WarpMode::pdFirst && mode < WarpMode::amFirst)              return mode - WarpMode::pdFirst;
        if (mode >= WarpMode::amFirst && mode < WarpMode::rmFirst)              return mode - WarpMode::amFirst;
        if (mode >= WarpMode::rmFirst && mode < WarpMode::mirrorInv)            return mode - WarpMode::rmFirst;
        if (mode >= WarpMode::maskFirst && mode < WarpMode::vocFirst)           return mode - WarpMode::maskFirst;
        if (mode >= WarpMode::vocFirst && mode < WarpMode::count)               return mode - WarpMode::vocFirst;
        if (mode >= WarpMode::pdOtherOsc && mode <= WarpMode::rmOtherOsc)       return 0;
        return -1;
    }

    bool warpHasSource (int mode) noexcept { return warpSourceIndex (mode) >= 0; }

    /** Equal down to the sign of zero: a changed value always makes its state again. */
    inline bool sameBits (float a, float b) noexcept
    {
        uint32_t x, y;
        std::memcpy (&x, &a, sizeof (x));
        std::memcpy (&y, &b, sizeof (y));
        return x == y;
    }

    /** True when the mode reads no source or only the oscillator's own output. */
    bool warpReadsOnlySelf (int, int mode) noexcept
    {
        const auto k = warpSourceIndex (mode);
        return k < 0 || k >= 6;
    }

#if TAVRIN_TABLE_READ_AVX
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
        static constexpr int most = SynthVoice::maxSubBlock * maxOversampling;
        alignas (32) float left[most], right[most], mono[most], centre[most];
    };

    /** Where one unison voice reads its level over a run of sub-samples, eight at a time: per
        sub-sample the offset of its first neighbour and the fraction, per group of eight
        whether a point of the group needs the scalar read. */
    struct StackPoints
    {
        static constexpr int most = SynthVoice::maxSubBlock * maxOversampling;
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

    /** The sums of a stack of at least four plain voices, as WavetableRun::renderPlainSubSamples
        makes them: voice by voice with AVX2 and FMA, else eight voices at a time. Kept apart
        from the single voice's path, which never comes here. */
    __attribute__ ((noinline)) void renderPlainStack (double* phases, const double* steps, const StackReads& reads,
                                                    const OscRenderSettings& s, int count, Frame* sub) noexcept
    {
        count = juce::jlimit (0, SynthVoice::maxSubBlock * maxOversampling, count);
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

    /** The wavetable render of one oscillator over the samples of one sub-block: what
        stays constant over the sub-block (the sub-sample steps, the warp context) is made
        once, the table reads again only when the table position moves and the warp slots
        again only when their amounts move. Each output sample comes out exactly as a fresh
        render of that sample alone would make it. */
    struct WavetableRun
    {
        VoiceOscillator& o;
        const OscRenderSettings& s;
        SynthVoice::OscScratch& scratch;
        const bool classic;
        const int factor;
        const double inverseFactor, f0;
        std::array<double, OscRenderSettings::maxUnison> step;
        WarpContext context;

        StackReads reads;
        float readsPosition = 0.0f;
        bool readsMade = false;

        Slot slot1, slot2;
        float slotAmount1 = 0.0f, slotAmount2 = 0.0f;
        bool slotsMade = false;

        WavetableRun (VoiceOscillator& oscillator, const OscRenderSettings& settings, SynthVoice::OscScratch& oscScratch,
                      bool classicEngine, const float* remapTable, double sampleRate) noexcept
            : o (oscillator), s (settings), scratch (oscScratch), classic (classicEngine),
              factor (settings.oversampling), inverseFactor (1.0 / (double) settings.oversampling),
              f0 (sampleRate * settings.increment[0])
        {
            for (size_t k = 0; k < (size_t) s.voices; ++k)
                step[k] = s.increment[k] * inverseFactor;
            context.remapTable = remapTable;
        }

        /** The `factor` sub-samples of one output sample at warp amounts amount1, amount2
            and table position `position`, with the warp sources and the FM input of this
            sample, into sub. */
        void renderSubSamples (float amount1, float amount2, float position, float source1, float source2,
                               float fmInput, Frame* sub) noexcept
        {
            prepareTableReads (position);

            if (! slotsMade || ! sameBits (amount1, slotAmount1) || ! sameBits (amount2, slotAmount2))
            {
                prepareSlot (slot1, scratch.slots[0], s.warp1Mode, s.warp1Fm, amount1, s.spreadWarp1, s.warp1Offset, s, f0, factor, classic);
                prepareSlot (slot2, scratch.slots[1], s.warp2Mode, s.warp2Fm, amount2, s.spreadWarp2, s.warp2Offset, s, f0, factor, classic);
                slotAmount1 = amount1;
                slotAmount2 = amount2;
                slotsMade = true;
            }

            const Stack stack { o, s, reads, slot1, slot2, step, context, classic };

            // The warp sources and the FM input glide from the last output sample's values
            // across the sub-samples.
            for (int m = 0; m < factor; ++m)
            {
                const auto t = (float) (m + 1) * (float) inverseFactor;
                sub[m] = renderSubSample (stack,
                                          o.previousSource1 + (source1 - o.previousSource1) * t,
                                          o.previousSource2 + (source2 - o.previousSource2) * t,
                                          (double) (o.previousFm + (fmInput - o.previousFm) * t));
            }

            o.previousSource1 = source1;
            o.previousSource2 = source2;
            o.previousFm = fmInput;
        }

        /** The table reads at a position, and the rings primed when a fresh note asks; plain
            when the render has no warp and no FM input (see primeRings). */
        void prepareTableReads (float position, bool plain = false) noexcept
        {
            if (! readsMade || ! sameBits (position, readsPosition))
            {
                prepareReads (reads, s, position);
                readsPosition = position;
                readsMade = true;
            }

            if (o.reset)
            {
                o.reset = false;
                primeRings (o, s, reads, factor, plain);
            }
        }

        /** `count` sub-samples of a stack with no warp, no FM input and the table reads of
            the last prepareTableReads, into sub: the same sums renderSubSamples makes, added
            in the same order, but one unison voice at a time, so that each voice's phase and
            table stay in registers and cache across the whole run. */
        /** Unison voice k's phases and table reads for count sub-samples, its phase moved
            on past them. */
        void readVoice (size_t k, int count, double* phases, float* values) noexcept
        {
            stepVoice (k, count, phases);
            reads[k].atEach (phases, count, values);
        }

        /** Unison voice k's phases for count sub-samples, its phase moved on past them. */
        void stepVoice (size_t k, int count, double* phases) noexcept
        {
            const auto d = step[k];
            auto phase = o.phase[k];
            #pragma GCC unroll 4
            for (int j = 0; j < count; ++j)
            {
                phases[j] = phase;
                phase += d;
                if (phase >= 1.0)
                    phase -= 1.0;
            }
            o.phase[k] = phase;
        }

        /** `renderPlainSubSamples` for a single voice: its values alone, the centre channel
            of the frames that would make. */
        void renderPlainCentre (int count, float* values) noexcept
        {
            double phases[SynthVoice::maxSubBlock * maxOversampling];
            count = juce::jlimit (0, (int) std::size (phases), count);
#if TAVRIN_TABLE_READ_AVX
            if (CpuFeatures::hasAvx2Fma && step[0] >= 0.0 && step[0] < 1.0)
                o.phase[0] = readRunFma (reads[0], o.phase[0], step[0], count, values);
            else
#endif
                readVoice (0, count, phases, values);
            o.previousSource1 = o.previousSource2 = o.previousFm = 0.0f;
        }

        void renderPlainSubSamples (int count, Frame* sub) noexcept
        {
#if TAVRIN_TABLE_READ_AVX
            if (CpuFeatures::hasAvx && s.voices >= laneStackVoices)
            {
                renderPlainStack (o.phase.data(), step.data(), reads, s, count, sub);
                o.previousSource1 = o.previousSource2 = o.previousFm = 0.0f;
                return;
            }
#endif
            constexpr int most = SynthVoice::maxSubBlock * maxOversampling;
            double phases[most];
            float values[OscRenderSettings::maxUnison][most];
            count = juce::jlimit (0, most, count);

            const auto voices = (size_t) s.voices;
            const auto crossfade = stackCrossfades (reads, voices);
            for (size_t k = 0; k < voices; ++k)
            {
                if (voices < (size_t) laneStackVoices)
                {
                    readVoice (k, count, phases, values[k]);
                    continue;
                }

                stepVoice (k, count, phases);
                for (int j = 0; j < count; ++j)
                    values[k][j] = laneRead (reads[k], phases[j], crossfade);
            }

            for (int j = 0; j < count; ++j)
            {
                float at[OscRenderSettings::maxUnison];
                for (size_t k = 0; k < voices; ++k)
                    at[k] = values[k][j];
                sub[j] = sumVoices (s, at, voices);
            }

            o.previousSource1 = o.previousSource2 = o.previousFm = 0.0f;
        }

        /** A single unison voice: every channel is its centre channel scaled, so the
            decimated centre channel alone makes the output sample. */
        bool singleVoice() const noexcept { return s.voices == 1; }

        /** The output sample of a single voice from its decimated centre channel: the gains
            applied after the decimators, the sides through the bass filter. */
        void finishCentre (float centre, float& left, float& right) noexcept
        {
            left = s.bassFilter ? 0.0f : s.gainLeft[0] * centre;
            right = s.bassFilter ? 0.0f : s.gainRight[0] * centre;
            if (s.bassFilter)
                UnisonBassFilter::process (s, o.bass, centre, left, right);

            o.lastOutput = s.gainMono[0] * centre;
        }

        /** `finishCentre` for n samples, the mono outputs into mono. */
        void finishCentres (const float* centre, int n, float* left, float* right, float* mono) noexcept
        {
            if (n <= 0)
                return;

            if (s.bassFilter)
            {
                for (int i = 0; i < n; ++i)
                {
                    finishCentre (centre[i], left[i], right[i]);
                    mono[i] = o.lastOutput;
                }
                return;
            }

            scaleCentres (centre, n, s.gainLeft[0], s.gainRight[0], s.gainMono[0], left, right, mono);
            o.lastOutput = s.gainMono[0] * centre[n - 1];
        }

        /** The output sample from its decimated frame: the sides through the bass filter. */
        void finish (const Frame& out, float& left, float& right) noexcept
        {
            if (singleVoice())
            {
                finishCentre (out.ch[chCentre], left, right);
                return;
            }

            left = out.ch[chLeft];
            right = out.ch[chRight];
            if (s.bassFilter)
                UnisonBassFilter::process (s, o.bass, out.ch[chCentre], left, right);

            o.lastOutput = out.ch[chMono];
        }

        /** `finish` for n decimated frames of a stack of two or more voices, the mono
            outputs into mono. */
        void finishBlock (const Frame* out, int n, float* left, float* right, float* mono) noexcept
        {
            if (n <= 0)
                return;

            std::array<float, SynthVoice::maxSubBlock> centre;
            n = juce::jmin (n, (int) centre.size());
            for (int i = 0; i < n; ++i)
            {
                left[i] = out[i].ch[chLeft];
                right[i] = out[i].ch[chRight];
                mono[i] = out[i].ch[chMono];
                centre[(size_t) i] = out[i].ch[chCentre];
            }
            if (s.bassFilter)
                UnisonBassFilter::processBlock (s, o.bass, centre.data(), left, right, n);
            o.lastOutput = mono[n - 1];
        }

        /** One output sample, as renderSubSamples takes it. */
        void render (float amount1, float amount2, float position, float source1, float source2, float fmInput,
                     float& left, float& right) noexcept
        {
            std::array<Frame, maxOversampling> subSamples;
            renderSubSamples (amount1, amount2, position, source1, source2, fmInput, subSamples.data());
            finish (decimate (o, subSamples, factor), left, right);
        }
    };
}

//==============================================================================
int SynthVoice::oscOversampling (const OscRenderSettings& s) const noexcept
{
    const auto q = engine.oversampling >= 4 ? 4 : (engine.oversampling >= 2 ? 2 : 1);
    const auto shaper = WarpModes::isShaper (s.warp1Mode) || WarpModes::isShaper (s.warp2Mode);
    return shaper ? 2 * q : q;
}

float SynthVoice::warpSourceValue (int oscIndex, int mode) const noexcept
{
    int k;
    if (mode >= WarpMode::fmFirst && mode < WarpMode::pdFirst)              k = mode - WarpMode::fmFirst;
    else if (mode >= WarpMode::pdFirst && mode < WarpMode::amFirst)         k = mode - WarpMode::pdFirst;
    else if (mode >= WarpMode::amFirst && mode < WarpMode::rmFirst)         k = mode - WarpMode::amFirst;
    else if (mode >= WarpMode::rmFirst && mode < WarpMode::mirrorInv)       k = mode - WarpMode::rmFirst;
    else if (mode >= WarpMode::maskFirst && mode < WarpMode::vocFirst)      k = mode - WarpMode::maskFirst;
    else if (mode >= WarpMode::vocFirst && mode < WarpMode::count)          k = mode - WarpMode::vocFirst;
    else if (mode >= WarpMode::pdOtherOsc && mode <= WarpMode::rmOtherOsc)  k = 0;
    else                                                                    return 0.0f;

    switch (k)
    {
        case 0:  return osc[oscIndex == 0 ? 1 : 0].lastOutput;  // B for A, A for B and C
        case 1:  return osc[oscIndex == 2 ? 1 : 2].lastOutput;  // C for A and B, B for C
        case 2:  return noiseOutput;
        case 3:  return mixer.subOutput;
        case 4:  return filterOutput[0];
        case 5:  return filterOutput[1];
        default: return osc[(size_t) oscIndex].lastOutput;     // Self
    }
}

float SynthVoice::stepZoneEnvelope (int oscIndex, const OscRenderSettings& s) noexcept
{
    auto& z = osc[(size_t) oscIndex].zoneEnv;
    const auto dt = 1.0 / sampleRate;

    if (! z.started)
    {
        z.delayTimer += dt;
        if (z.delayTimer < (double) s.zoneDelay || released)
            return 0.0f;

        z.started = true;
        z.stage = 1;
        z.time = 0.0;
        z.startLevel = 0.0f;
    }

    const auto a = (double) s.zoneAttack, h = (double) s.zoneHold, d = (double) s.zoneDecay, r = (double) s.zoneRelease;
    const auto sustain = s.zoneSustain;

    for (int changes = 0; changes < 6; ++changes)
    {
        switch (z.stage)
        {
            case 1:
                if (a > 0.0 && z.time < a)
                {
                    z.level = z.startLevel + (1.0f - z.startLevel) * (float) (z.time / a);
                    z.time += dt;
                    return z.level;
                }
                z.stage = 2;
                z.time -= a;
                continue;

            case 2:
                if (z.time < h)
                {
                    z.level = 1.0f;
                    z.time += dt;
                    return z.level;
                }
                z.time -= h;
                z.stage = 3;
                continue;

            case 3:
                if (d > 0.0 && z.time < d)
                {
                    z.level = 1.0f - (1.0f - sustain) * (float) (z.time / d);
                    z.time += dt;
                    return z.level;
                }
                z.stage = 4;
                z.time -= d;
                continue;

            case 4:
                z.level = sustain;
                z.time += dt;
                return z.level;

            case 5:
                if (r > 0.0 && z.time < r)
                {
                    z.level = (1.0f - (float) (z.time / r)) * z.releaseLevel;
                    z.time += dt;
                    return z.level;
                }
                z.stage = 0;
                z.level = 0.0f;
                return 0.0f;

            default:
                z.level = 0.0f;
                return 0.0f;
        }
    }
    return z.level;
}

void SynthVoice::renderOscillatorSample (int oscIndex, const OscRenderSettings& s, float fmInput,
                                         float& left, float& right) noexcept
{
    auto& o = osc[(size_t) oscIndex];
    o.warpsTouched = true;
    const auto amount1 = stepSmoother (o.warp1Amount);
    const auto amount2 = stepSmoother (o.warp2Amount);
    const auto source1 = s.warp1Mode != WarpMode::off ? warpSourceValue (oscIndex, s.warp1Mode) : 0.0f;
    const auto source2 = s.warp2Mode != WarpMode::off ? warpSourceValue (oscIndex, s.warp2Mode) : 0.0f;

    if (s.type == OscRenderSettings::typeSpectral)
    {
        renderSpectralSample (oscIndex, s, amount1, amount2, source1, source2, left, right);
        return;
    }

    if (s.type != OscRenderSettings::typeWavetable)
    {
        renderSampleSource (oscIndex, s, amount1, amount2, source1, source2, left, right);
        return;
    }

    if (s.wavetable == nullptr)
    {
        // A wavetable oscillator without a table is silent.
        left = right = 0.0f;
        o.lastOutput = 0.0f;
        return;
    }

    WavetableRun run (o, s, oscScratch, engine.classic, engine.remapTables[(size_t) oscIndex], sampleRate);
    run.render (amount1, amount2, stepSmoother (o.position), source1, source2, fmInput, left, right);
}

bool SynthVoice::oscillatorRendersAsBlock (int oscIndex, const OscRenderSettings& s) const noexcept
{
    if (s.type != OscRenderSettings::typeWavetable || s.wavetable == nullptr)
        return false;

    // A warp may read nothing or the oscillator's own output: anything else changes
    // during the other sources' samples.
    auto ownSource = [oscIndex] (int mode)
    {
        return mode == WarpMode::off || warpReadsOnlySelf (oscIndex, mode);
    };
    return ownSource (s.warp1Mode) && ownSource (s.warp2Mode);
}

void SynthVoice::renderOscillatorBlock (int oscIndex, const OscRenderSettings& s, int numSamples,
                                        float* left, float* right, float* mono) noexcept
{
    jassert (oscillatorRendersAsBlock (oscIndex, s));
    auto& o = osc[(size_t) oscIndex];
    // With both warps off and no FM input (a block render has none) the warp and FM state
    // stays as a reset leaves it, and the previous sources end at 0 as a reset sets them.
    if (s.warp1Mode != WarpMode::off || s.warp2Mode != WarpMode::off)
        o.warpsTouched = true;

#if TAVRIN_TABLE_READ_AVX
    if (const auto n = juce::jlimit (0, maxSubBlock, numSamples), factor = s.oversampling;
        n > 0 && s.voices == 1 && ! o.reset && s.warp1Mode == WarpMode::off && s.warp2Mode == WarpMode::off
        && o.position.remaining == 0 && CpuFeatures::hasAvx2Fma)
    {
        // A steady single voice, its note started: one table read, as the run below makes
        // it, straight through the decimators, without the run's stack and warp state.
        const auto step = s.increment[0] * (1.0 / (double) factor);
        if (step >= 0.0 && step < 1.0)
        {
            stepSmoother (o.warp1Amount, n);
            stepSmoother (o.warp2Amount, n);
            const auto position = stepSmoother (o.position);
            const TableRead read (*s.wavetable, s.mipLevel[0], s.spreadPos ? juce::jlimit (0.0f, 1.0f, position + s.posOffset[0]) : position);

            std::array<float, maxSubBlock * maxOversampling> values;
            std::array<float, maxSubBlock> centre;
            o.phase[0] = readRunFma (read, o.phase[0], step, n * factor, values.data());
            o.previousSource1 = o.previousSource2 = o.previousFm = 0.0f;
            keepCentreGains (o, s);
            decimateCentre (o, values.data(), n, factor, centre.data());

            if (s.bassFilter)
            {
                WavetableRun run (o, s, oscScratch, engine.classic, engine.remapTables[(size_t) oscIndex], sampleRate);
                run.finishCentres (centre.data(), n, left, right, mono);
                return;
            }
            scaleCentres (centre.data(), n, s.gainLeft[0], s.gainRight[0], s.gainMono[0], left, right, mono);
            o.lastOutput = s.gainMono[0] * centre[(size_t) n - 1];
            return;
        }
    }
#endif

    WavetableRun run (o, s, oscScratch, engine.classic, engine.remapTables[(size_t) oscIndex], sampleRate);
    const auto self1 = s.warp1Mode != WarpMode::off && warpHasSource (s.warp1Mode);
    const auto self2 = s.warp2Mode != WarpMode::off && warpHasSource (s.warp2Mode);

    if (self1 || self2)
    {
        // A warp reads the last output sample: decimate sample by sample.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto amount1 = stepSmoother (o.warp1Amount);
            const auto amount2 = stepSmoother (o.warp2Amount);
            const auto source1 = self1 ? o.lastOutput : 0.0f;
            const auto source2 = self2 ? o.lastOutput : 0.0f;
            run.render (amount1, amount2, stepSmoother (o.position), source1, source2, 0.0f, left[i], right[i]);
            mono[i] = o.lastOutput;
        }
        return;
    }

    // Every sub-sample of the sub-block first, then the decimators over all of them.
    const auto n = juce::jlimit (0, maxSubBlock, numSamples);
    const auto factor = s.oversampling;
    std::array<Frame, maxSubBlock * maxOversampling> subSamples;

    if (n > 0 && s.warp1Mode == WarpMode::off && s.warp2Mode == WarpMode::off && o.position.remaining == 0)
    {
        // No warp and a table position at rest: the same reads serve every sub-sample, and
        // the warp amounts, unused, only move on.
        stepSmoother (o.warp1Amount, n);
        stepSmoother (o.warp2Amount, n);
        run.prepareTableReads (stepSmoother (o.position), true);

        if (run.singleVoice())
        {
            // A single voice needs no frames: its values go through the decimators one
            // channel wide.
            std::array<float, maxSubBlock * maxOversampling> values;
            std::array<float, maxSubBlock> centre;
            run.renderPlainCentre (n * factor, values.data());
            keepCentreGains (o, s);
            decimateCentre (o, values.data(), n, factor, centre.data());

            run.finishCentres (centre.data(), n, left, right, mono);
            return;
        }
        run.renderPlainSubSamples (n * factor, subSamples.data());
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const auto amount1 = stepSmoother (o.warp1Amount);
            const auto amount2 = stepSmoother (o.warp2Amount);
            run.renderSubSamples (amount1, amount2, stepSmoother (o.position), 0.0f, 0.0f, 0.0f,
                                  subSamples.data() + (size_t) (i * factor));
        }
    }

    if (run.singleVoice())
    {
        std::array<float, maxSubBlock * maxOversampling> values;
        for (int k = 0; k < n * factor; ++k)
            values[(size_t) k] = subSamples[(size_t) k].ch[chCentre];
        std::array<float, maxSubBlock> centre;
        keepCentreGains (o, s);
        decimateCentre (o, values.data(), n, factor, centre.data());
        run.finishCentres (centre.data(), n, left, right, mono);
        return;
    }

    std::array<Frame, maxSubBlock> out;
    decimateBlock (o, subSamples.data(), n, factor, out.data());
    run.finishBlock (out.data(), n, left, right, mono);
}

#undef TAVRIN_TABLE_READ_AVX
