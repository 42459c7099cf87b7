#pragma once

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
  #include <immintrin.h>
  // The eight-wide reads are inlined into their callers: their wide vectors never cross a
  // call boundary whose ABI they would change. GCC reports that note at the end of the
  // translation unit, so the setting holds to the end (it silences only that note).
  #pragma GCC diagnostic ignored "-Wpsabi"

/** The eight-lane Catmull-Rom that the table reads (WavetableReads) and the plain stack's
    lane render (UnisonStackRender) share, for their AVX paths only. */
namespace WavetableReadsAvx
{
    typedef float Float8 __attribute__ ((vector_size (32)));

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
}
#endif
