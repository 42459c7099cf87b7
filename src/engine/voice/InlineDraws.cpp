#include "engine/voice/InlineDraws.h"

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
  #include <immintrin.h>

namespace
{
    /** x * m modulo 2^48 in each lane, for 48-bit x and m: the low 32 bits of x times m plus
        its high 16 bits times m's low 32, shifted; the rest lies above bit 63. */
    __attribute__ ((target ("avx2"))) inline __m256i inlineDrawsMul48 (__m256i x, __m256i m, __m256i mHigh) noexcept
    {
        const auto low = _mm256_mul_epu32 (x, m);
        const auto cross = _mm256_add_epi64 (_mm256_mul_epu32 (x, mHigh), _mm256_mul_epu32 (_mm256_srli_epi64 (x, 32), m));
        return _mm256_add_epi64 (low, _mm256_slli_epi64 (cross, 32));
    }
}

/** Sixteen draws of juce::Random's nextDouble from `seed`, four generator states at a
    time, into out; the seed after them. The same states and the same doubles as sixteen
    single draws: the 32 bits a draw takes are put into the mantissa of 2^52 and the 2^52
    taken off again, which is exact, and the division by 2^32 is exact as a multiply. */
__attribute__ ((target ("avx2"))) uint64_t InlineDraws::sixteenDraws (uint64_t seed, double* out) noexcept
{
    static constexpr auto j1 = jump<1>(), j2 = jump<2>();
    static constexpr auto j3 = jump<3>(), j4 = jump<4>();
    const auto mask = _mm256_set1_epi64x (0xffffffffffffLL);
    const auto low32 = _mm256_set1_epi64x (0xffffffffLL);
    const auto exponent = _mm256_set1_epi64x (0x4330000000000000LL); // 2^52
    const auto two52 = _mm256_set1_pd (4503599627370496.0);
    const auto scale = _mm256_set1_pd (1.0 / 4294967296.0);

    // States 1 .. 4 from the seed, then four on at a time.
    const auto firstMul = _mm256_set_epi64x ((long long) j4[0], (long long) j3[0], (long long) j2[0], (long long) j1[0]);
    const auto firstAdd = _mm256_set_epi64x ((long long) j4[1], (long long) j3[1], (long long) j2[1], (long long) j1[1]);
    auto state = _mm256_and_si256 (_mm256_add_epi64 (inlineDrawsMul48 (_mm256_set1_epi64x ((long long) seed), firstMul,
                                                                      _mm256_srli_epi64 (firstMul, 32)),
                                                     firstAdd),
                                   mask);
    const auto stepMul = _mm256_set1_epi64x ((long long) j4[0]), stepMulHigh = _mm256_set1_epi64x ((long long) (j4[0] >> 32));
    const auto stepAdd = _mm256_set1_epi64x ((long long) j4[1]);
    for (int g = 0;; g += 4)
    {
        const auto bits = _mm256_or_si256 (_mm256_and_si256 (_mm256_srli_epi64 (state, 16), low32), exponent);
        _mm256_storeu_pd (out + g, _mm256_mul_pd (_mm256_sub_pd (_mm256_castsi256_pd (bits), two52), scale));
        if (g == 12)
            break;
        state = _mm256_and_si256 (_mm256_add_epi64 (inlineDrawsMul48 (state, stepMul, stepMulHigh), stepAdd), mask);
    }
    return (uint64_t) _mm256_extract_epi64 (state, 3);
}
#endif
