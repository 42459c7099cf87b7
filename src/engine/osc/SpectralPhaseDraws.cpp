#include "engine/osc/SpectralPhaseDraws.h"

#include "engine/CpuFeatures.h"

#include <juce_core/juce_core.h>

#include <array>

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
  #include <immintrin.h>
#endif

namespace
{
    constexpr uint64_t phaseDrawsMul = 0x5deece66dULL, phaseDrawsAdd = 11, phaseDrawsMask = 0xffffffffffffULL;

    /** The generator's step applied `count` times, as one multiply and add: { mul, add }. */
    std::array<uint64_t, 2> phaseDrawsJump (uint64_t count) noexcept
    {
        // Squares of the step: s^2 (x) = m^2 x + (m a + a).
        uint64_t mul = 1, add = 0, stepMul = phaseDrawsMul, stepAdd = phaseDrawsAdd;
        for (; count > 0; count >>= 1)
        {
            if ((count & 1) != 0)
            {
                mul = (mul * stepMul) & phaseDrawsMask;
                add = (add * stepMul + stepAdd) & phaseDrawsMask;
            }
            stepAdd = (stepAdd * stepMul + stepAdd) & phaseDrawsMask;
            stepMul = (stepMul * stepMul) & phaseDrawsMask;
        }
        return { mul, add };
    }

    /** One phase from a generator state after its step, as juce::Random's nextDouble and the
        note start's scaling make it. */
    inline float phaseDrawsPhase (uint64_t state) noexcept
    {
        const auto unit = (double) (uint32_t) (int) (state >> 16) / ((double) std::numeric_limits<uint32_t>::max() + 1.0);
        return (float) (unit * juce::MathConstants<double>::twoPi);
    }

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
    /** x * m modulo 2^48 in each lane, for 48-bit x and m (mHigh: m shifted down by 32). */
    __attribute__ ((target ("avx2"))) inline __m256i phaseDrawsMul48 (__m256i x, __m256i m, __m256i mHigh) noexcept
    {
        const auto low = _mm256_mul_epu32 (x, m);
        const auto cross = _mm256_add_epi64 (_mm256_mul_epu32 (x, mHigh), _mm256_mul_epu32 (_mm256_srli_epi64 (x, 32), m));
        return _mm256_add_epi64 (low, _mm256_slli_epi64 (cross, 32));
    }

    /** Draws `groups` x 16 phases from `seed` (48 bits) into out, sixteen generator states
        at a time in four vectors; returns the state of the last draw. The 32 bits a draw
        takes are put into the mantissa of 2^52 and the 2^52 taken off again, which is exact;
        the division by 2^32 is exact as a multiply; the product with 2 pi and its rounding
        to float are those of the scalar draw. */
    __attribute__ ((target ("avx2"))) uint64_t phaseDrawsSixteens (uint64_t seed, float* out, int groups) noexcept
    {
        const auto mask = _mm256_set1_epi64x ((long long) phaseDrawsMask);
        const auto low32 = _mm256_set1_epi64x (0xffffffffLL);
        const auto exponent = _mm256_set1_epi64x (0x4330000000000000LL); // 2^52
        const auto two52 = _mm256_set1_pd (4503599627370496.0);
        const auto scale = _mm256_set1_pd (1.0 / 4294967296.0);
        const auto twoPi = _mm256_set1_pd (juce::MathConstants<double>::twoPi);

        // Lane j of vector v holds the state after 4 v + j + 1 steps; each moves on by 16.
        __m256i state[4];
        const auto from = _mm256_set1_epi64x ((long long) seed);
        for (int v = 0; v < 4; ++v)
        {
            alignas (32) long long mul[4], add[4];
            for (int j = 0; j < 4; ++j)
            {
                const auto jump = phaseDrawsJump ((uint64_t) (4 * v + j + 1));
                mul[j] = (long long) jump[0];
                add[j] = (long long) jump[1];
            }
            const auto m = _mm256_load_si256 ((const __m256i*) mul);
            state[v] = _mm256_and_si256 (_mm256_add_epi64 (phaseDrawsMul48 (from, m, _mm256_srli_epi64 (m, 32)),
                                                           _mm256_load_si256 ((const __m256i*) add)),
                                         mask);
        }

        const auto step = phaseDrawsJump (16);
        const auto stepMul = _mm256_set1_epi64x ((long long) step[0]);
        const auto stepMulHigh = _mm256_set1_epi64x ((long long) (step[0] >> 32));
        const auto stepAdd = _mm256_set1_epi64x ((long long) step[1]);

        for (int g = 0;; ++g)
        {
            for (int v = 0; v < 4; ++v)
            {
                const auto bits = _mm256_or_si256 (_mm256_and_si256 (_mm256_srli_epi64 (state[v], 16), low32), exponent);
                const auto unit = _mm256_mul_pd (_mm256_sub_pd (_mm256_castsi256_pd (bits), two52), scale);
                _mm_storeu_ps (out + 16 * g + 4 * v, _mm256_cvtpd_ps (_mm256_mul_pd (unit, twoPi)));
            }
            if (g + 1 == groups)
                break;
            for (int v = 0; v < 4; ++v)
                state[v] = _mm256_and_si256 (_mm256_add_epi64 (phaseDrawsMul48 (state[v], stepMul, stepMulHigh), stepAdd), mask);
        }
        return (uint64_t) _mm256_extract_epi64 (state[3], 3);
    }
#endif
}

uint64_t SpectralPhaseDraws::skip (uint64_t seed, uint64_t count) noexcept
{
    const auto jump = phaseDrawsJump (count);
    return (seed * jump[0] + jump[1]) & phaseDrawsMask;
}

uint64_t SpectralPhaseDraws::draw (uint64_t seed, float* out, int count) noexcept
{
    seed &= phaseDrawsMask;
    auto done = 0;
#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
    if (CpuFeatures::hasAvx2Fma && count >= 16)
    {
        const auto groups = count / 16;
        seed = phaseDrawsSixteens (seed, out, groups);
        done = 16 * groups;
    }
#endif
    for (; done < count; ++done)
    {
        seed = (seed * phaseDrawsMul + phaseDrawsAdd) & phaseDrawsMask;
        out[done] = phaseDrawsPhase (seed);
    }
    return seed;
}

float SpectralPhaseDraws::phaseAt (uint64_t seed, uint64_t index) noexcept
{
    return phaseDrawsPhase (skip (seed, index + 1));
}
