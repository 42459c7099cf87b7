/*
 * Advances the stored phase of each bin that has magnitude, turns magnitude and phase into a
 * complex value and adds it to one or two output spectra. advance reduces the settings to loop
 * constants and picks the one- or two-spectrum form; advanceBins then walks the bins with the
 * widest step available and finishes with narrower ones. The phase array is the state carried from
 * one call to the next, and the spectra are accumulated into, not overwritten. advanceBin,
 * advanceFour and advanceEight are the same calculation at three widths, so a change to one must
 * be made in all three, operation order included.
 */
#include "engine/osc/BinResynthesis.h"

#include "engine/CpuFeatures.h"

#include <array>
#include <cfloat>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define TAVRIN_BIN_RESYNTHESIS_SSE2 1
 #if (defined(__GNUC__) || defined(__clang__)) && ! defined(_MSC_VER) && ! defined(__AVX__)
  // Eight bins at a time where the processor has AVX, chosen when the program loads.
  #include <immintrin.h>
  // advanceEight and its helpers carry their own target attribute, so AVX code can sit here while
  // the rest is compiled without it. That is why the calls need the run-time check in advanceBins.
  #define TAVRIN_BIN_RESYNTHESIS_AVX 1
 #endif
#endif

namespace
{
    constexpr float binResynthesisTwoPi = 6.28318530717958648f;
    constexpr float halfPi = 1.57079632679489662f;
    // Near this limit a float still resolves a quarter of a turn, and the value fits an int with
    // ample room, so the truncating conversion is well defined.
    constexpr float wrapLimit = 4.0e6f;   ///< turns beyond which a phase is not wrapped but reset

    /** The phase twist's quarter turns by bin: -2, -1, 0, 1 or 2, repeating every five bins. */
    constexpr auto twistTurns = []
    {
        std::array<float, BinResynthesis::lastBin + 2> t {};
        // 7k mod 5 steps by 2, so from bin 1 the turns run 0, 2, -1, 1, -2 and neighbouring bins
        // differ.
        for (int k = 0; k < (int) t.size(); ++k)
            t[(size_t) k] = (float) ((7 * k) % 5 - 2);
        return t;
    }();

    /** The loop's constants. */
    struct Constants
    {
        float hop, twist, keep, gainA, gainB;
    };

    // The tests against 0 turn negative or NaN twist and robotize amounts into no effect.
    Constants constantsOf (const BinResynthesis::Settings& settings) noexcept
    {
        return { settings.hopPhasePerBin,
                 settings.phaseTwist > 0.0f ? settings.phaseTwist : 0.0f,
                 settings.robotize > 0.0f ? 1.0f - settings.robotize : 1.0f,
                 settings.gainA, settings.gainB };
    }

    /** One bin; the vector loop below runs the same arithmetic in the same order. */
    template <bool twoSpectra>
    int advanceBin (const Constants& c, int k, const float* amp, const float* ampFreq, float* phase,
                    float* reA, float* imA, float* reB, float* imB) noexcept
    {
        const auto a = amp[k];
        // False for NaN as well as for zero and negative magnitudes, so such bins count as silent.
        const auto on = a > 0.0f;
        // ampFreq holds frequency, in bins, weighted by magnitude, so the division recovers the
        // frequency. A silent bin divides by 1 instead of 0, and its result is dropped on the next
        // line.
        const auto ratio = ampFreq[k] / (on ? a : 1.0f);
        auto phi = phase[k] + (on ? ratio : 0.0f) * c.hop;
        // The twist ends up in the stored phase and so builds up from call to call: at full twist
        // with no robotize, bin 2 gains an extra half turn each time.
        phi += twistTurns[(size_t) k] * c.twist * halfPi;

        // phi - floor (phi / 2 pi) x 2 pi, with the floor taken by truncation; a phase too large
        // to wrap, or not finite, becomes 0.
        const auto t = phi / binResynthesisTwoPi;
        // NaN fails both comparisons and therefore takes the reset path too.
        const auto wraps = t > -wrapLimit && t < wrapLimit;
        // Replaced before the cast below, because converting an out-of-range float to int is
        // undefined.
        const auto inRange = wraps ? t : 0.0f;
        const auto truncated = (float) (int) inRange;
        // Truncation rounds toward zero, which is one too high for negative fractions: t = -0.25
        // truncates to 0, is corrected to -1, and the phase -pi/2 becomes 3 pi/2.
        const auto whole = truncated - (truncated > inRange ? 1.0f : 0.0f);
        const auto wrapped = phi - whole * binResynthesisTwoPi;
        const auto finite = wraps && std::abs (wrapped) <= FLT_MAX;
        // Scaling comes after wrapping and is stored, so robotize pulls again on each call: at
        // 0.25 a wrapped phase of 4 becomes 3. A silent bin keeps its old phase and resumes from
        // it when magnitude returns.
        const auto next = on ? (finite ? wrapped : 0.0f) * c.keep : phase[k];
        phase[k] = next;

        float sine, cosine;
        BinResynthesis::sinCos (next, sine, cosine);
        // A silent bin still goes through the additions, with zero weight, which keeps the
        // arithmetic free of branches like the vector forms.
        const auto weight = on ? a : 0.0f;
        const auto x = weight * cosine, y = weight * sine;
        reA[k] += c.gainA * x;
        imA[k] += c.gainA * y;
        if constexpr (twoSpectra)
        {
            reB[k] += c.gainB * x;
            imB[k] += c.gainB * y;
        }
        return on ? 1 : 0;
    }

    /** The series of BinResynthesis::sinCos, lowest power first. */
    constexpr std::array<float, 6> sineCoefficients { 1.0f, -1.6666667e-1f, 8.3333333e-3f, -1.9841270e-4f, 2.7557319e-6f, -2.5052108e-8f };
    // Both series must match the literals in BinResynthesis::sinCos digit for digit, or the vector
    // bins would differ from the scalar ones at the end of the range.
    constexpr std::array<float, 7> cosineCoefficients { 1.0f, -0.5f, 4.1666667e-2f, -1.3888889e-3f, 2.4801587e-5f, -2.7557319e-7f, 2.0876757e-9f };

   #if TAVRIN_BIN_RESYNTHESIS_SSE2
    /** c0 + x (c1 + x (c2 + ...)), from the highest coefficient down as in the scalar form. */
    template <size_t n>
    inline __m128 horner4 (__m128 x, const std::array<float, n>& c) noexcept
    {
        auto p = _mm_set1_ps (c[n - 1]);
        // The test comes before the decrement because i is unsigned: it visits n - 2 down to 0 and
        // stops without wrapping round.
        for (auto i = n - 1; i-- > 0;)
            p = _mm_add_ps (_mm_set1_ps (c[i]), _mm_mul_ps (x, p));
        return p;
    }

    // Takes a where the mask is set and b elsewhere. It works bit by bit, so each lane of the mask
    // has to be all ones or all zeros, as the comparisons produce.
    inline __m128 select (__m128 mask, __m128 a, __m128 b) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }

    /** Four bins from k on. */
    template <bool twoSpectra>
    int advanceFour (const Constants& c, int k, const float* amp, const float* ampFreq, float* phase,
                     float* reA, float* imA, float* reB, float* imB) noexcept
    {
        const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
        const auto twoPiV = _mm_set1_ps (binResynthesisTwoPi), halfPiV = _mm_set1_ps (halfPi);

        const auto a = _mm_loadu_ps (amp + k);
        const auto on = _mm_cmpgt_ps (a, zero);
        // Silent lanes divide by 1, and masking with on in the phase step then turns their ratio
        // into 0, as in the scalar form.
        const auto ratio = _mm_div_ps (_mm_loadu_ps (ampFreq + k), select (on, a, one));
        const auto old = _mm_loadu_ps (phase + k);
        auto phi = _mm_add_ps (old, _mm_mul_ps (_mm_and_ps (on, ratio), _mm_set1_ps (c.hop)));
        phi = _mm_add_ps (phi, _mm_mul_ps (_mm_mul_ps (_mm_loadu_ps (twistTurns.data() + k), _mm_set1_ps (c.twist)), halfPiV));

        const auto t = _mm_div_ps (phi, twoPiV);
        const auto wraps = _mm_and_ps (_mm_cmpgt_ps (t, _mm_set1_ps (-wrapLimit)), _mm_cmplt_ps (t, _mm_set1_ps (wrapLimit)));
        // Masking puts 0 into lanes that are out of range or NaN, for which the integer conversion
        // would return its invalid marker.
        const auto inRange = _mm_and_ps (wraps, t);
        const auto truncated = _mm_cvtepi32_ps (_mm_cvttps_epi32 (inRange));
        // The comparison mask ANDed with 1.0 is either 1 or 0, which gives the floor correction
        // without a branch.
        const auto whole = _mm_sub_ps (truncated, _mm_and_ps (_mm_cmpgt_ps (truncated, inRange), one));
        const auto wrapped = _mm_sub_ps (phi, _mm_mul_ps (whole, twoPiV));
        // Clearing the sign bit is the absolute value; the comparison after it then rejects
        // infinities and NaN.
        const auto magnitude = _mm_andnot_ps (_mm_set1_ps (-0.0f), wrapped);
        const auto finite = _mm_and_ps (wraps, _mm_cmple_ps (magnitude, _mm_set1_ps (FLT_MAX)));
        const auto next = select (on, _mm_mul_ps (_mm_and_ps (finite, wrapped), _mm_set1_ps (c.keep)), old);
        _mm_storeu_ps (phase + k, next);

        // BinResynthesis::sinCos, four at a time.
        const auto piHi = _mm_set1_ps (3.14159274101257324f), piLo = _mm_set1_ps (-8.742277657e-8f);
        // pi is taken off in two parts because the float pi is slightly too large; piLo restores
        // the difference.
        const auto y = _mm_sub_ps (_mm_sub_ps (next, piHi), piLo);
        const auto above = _mm_cmpgt_ps (y, halfPiV);
        const auto below = _mm_cmplt_ps (y, _mm_sub_ps (zero, halfPiV));
        const auto foldAbove = _mm_add_ps (_mm_sub_ps (piHi, y), piLo);
        const auto foldBelow = _mm_sub_ps (_mm_sub_ps (_mm_sub_ps (zero, piHi), y), piLo);
        // Folding brings the argument into -pi/2..pi/2, where the short series hold. It leaves the
        // sine unchanged and flips the sign of the cosine.
        const auto r = select (above, foldAbove, select (below, foldBelow, y));
        const auto x2 = _mm_mul_ps (r, r);

        const auto s = _mm_mul_ps (r, horner4 (x2, sineCoefficients));
        const auto cp = horner4 (x2, cosineCoefficients);
        const auto sine = _mm_sub_ps (zero, s);
        // Taking off pi negated both functions, and a fold negates the cosine back. For phase 0, y
        // is -pi, r is 0, cp is 1 and the cosine is +1; for phase pi there is no fold and it is
        // -1.
        const auto cosine = select (_mm_or_ps (above, below), cp, _mm_sub_ps (zero, cp));

        const auto weight = _mm_and_ps (on, a);
        const auto x = _mm_mul_ps (weight, cosine), yy = _mm_mul_ps (weight, sine);
        const auto gainA = _mm_set1_ps (c.gainA);
        // Unaligned loads and stores, as k starts at 1 and the arrays carry no alignment
        // requirement.
        _mm_storeu_ps (reA + k, _mm_add_ps (_mm_loadu_ps (reA + k), _mm_mul_ps (gainA, x)));
        _mm_storeu_ps (imA + k, _mm_add_ps (_mm_loadu_ps (imA + k), _mm_mul_ps (gainA, yy)));
        if constexpr (twoSpectra)
        {
            const auto gainB = _mm_set1_ps (c.gainB);
            _mm_storeu_ps (reB + k, _mm_add_ps (_mm_loadu_ps (reB + k), _mm_mul_ps (gainB, x)));
            _mm_storeu_ps (imB + k, _mm_add_ps (_mm_loadu_ps (imB + k), _mm_mul_ps (gainB, yy)));
        }

        // One bit per lane, so the sum is the number of bins with magnitude.
        const auto bits = _mm_movemask_ps (on);
        return (bits & 1) + ((bits >> 1) & 1) + ((bits >> 2) & 1) + ((bits >> 3) & 1);
    }
   #endif

   #if TAVRIN_BIN_RESYNTHESIS_AVX
    // The helpers need the same target attribute as advanceEight for the AVX intrinsics to compile
    // and for inlining into it. Multiply and add stay separate: a fused form rounds once instead
    // of twice and would break the match with the other widths.
    template <size_t n>
    __attribute__ ((target ("avx"))) inline __m256 horner8 (__m256 x, const std::array<float, n>& c) noexcept
    {
        auto p = _mm256_set1_ps (c[n - 1]);
        for (auto i = n - 1; i-- > 0;)
            p = _mm256_add_ps (_mm256_set1_ps (c[i]), _mm256_mul_ps (x, p));
        return p;
    }

    __attribute__ ((target ("avx"))) inline __m256 select8 (__m256 mask, __m256 a, __m256 b) noexcept
    {
        return _mm256_or_ps (_mm256_and_ps (mask, a), _mm256_andnot_ps (mask, b));
    }

    /** Eight bins from k on: advanceFour's arithmetic, eight lanes wide. */
    template <bool twoSpectra>
    __attribute__ ((target ("avx"))) int advanceEight (const Constants& c, int k, const float* amp, const float* ampFreq, float* phase,
                                                       float* reA, float* imA, float* reB, float* imB) noexcept
    {
        const auto zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
        const auto twoPiV = _mm256_set1_ps (binResynthesisTwoPi), halfPiV = _mm256_set1_ps (halfPi);

        const auto a = _mm256_loadu_ps (amp + k);
        // The ordered comparison is false for NaN, like the scalar > and the four-lane form.
        const auto on = _mm256_cmp_ps (a, zero, _CMP_GT_OQ);
        const auto ratio = _mm256_div_ps (_mm256_loadu_ps (ampFreq + k), select8 (on, a, one));
        const auto old = _mm256_loadu_ps (phase + k);
        auto phi = _mm256_add_ps (old, _mm256_mul_ps (_mm256_and_ps (on, ratio), _mm256_set1_ps (c.hop)));
        phi = _mm256_add_ps (phi, _mm256_mul_ps (_mm256_mul_ps (_mm256_loadu_ps (twistTurns.data() + k), _mm256_set1_ps (c.twist)), halfPiV));

        const auto t = _mm256_div_ps (phi, twoPiV);
        const auto wraps = _mm256_and_ps (_mm256_cmp_ps (t, _mm256_set1_ps (-wrapLimit), _CMP_GT_OQ),
                                          _mm256_cmp_ps (t, _mm256_set1_ps (wrapLimit), _CMP_LT_OQ));
        const auto inRange = _mm256_and_ps (wraps, t);
        // The conversions to and from eight integers belong to plain AVX; nothing in this function
        // needs AVX2.
        const auto truncated = _mm256_cvtepi32_ps (_mm256_cvttps_epi32 (inRange));
        const auto whole = _mm256_sub_ps (truncated, _mm256_and_ps (_mm256_cmp_ps (truncated, inRange, _CMP_GT_OQ), one));
        const auto wrapped = _mm256_sub_ps (phi, _mm256_mul_ps (whole, twoPiV));
        const auto magnitude = _mm256_andnot_ps (_mm256_set1_ps (-0.0f), wrapped);
        const auto finite = _mm256_and_ps (wraps, _mm256_cmp_ps (magnitude, _mm256_set1_ps (FLT_MAX), _CMP_LE_OQ));
        const auto next = select8 (on, _mm256_mul_ps (_mm256_and_ps (finite, wrapped), _mm256_set1_ps (c.keep)), old);
        _mm256_storeu_ps (phase + k, next);

        const auto piHi = _mm256_set1_ps (3.14159274101257324f), piLo = _mm256_set1_ps (-8.742277657e-8f);
        const auto y = _mm256_sub_ps (_mm256_sub_ps (next, piHi), piLo);
        const auto above = _mm256_cmp_ps (y, halfPiV, _CMP_GT_OQ);
        const auto below = _mm256_cmp_ps (y, _mm256_sub_ps (zero, halfPiV), _CMP_LT_OQ);
        const auto foldAbove = _mm256_add_ps (_mm256_sub_ps (piHi, y), piLo);
        const auto foldBelow = _mm256_sub_ps (_mm256_sub_ps (_mm256_sub_ps (zero, piHi), y), piLo);
        const auto r = select8 (above, foldAbove, select8 (below, foldBelow, y));
        const auto x2 = _mm256_mul_ps (r, r);

        const auto s = _mm256_mul_ps (r, horner8 (x2, sineCoefficients));
        const auto cp = horner8 (x2, cosineCoefficients);
        const auto sine = _mm256_sub_ps (zero, s);
        const auto cosine = select8 (_mm256_or_ps (above, below), cp, _mm256_sub_ps (zero, cp));

        const auto weight = _mm256_and_ps (on, a);
        const auto x = _mm256_mul_ps (weight, cosine), yy = _mm256_mul_ps (weight, sine);
        const auto gainA = _mm256_set1_ps (c.gainA);
        _mm256_storeu_ps (reA + k, _mm256_add_ps (_mm256_loadu_ps (reA + k), _mm256_mul_ps (gainA, x)));
        _mm256_storeu_ps (imA + k, _mm256_add_ps (_mm256_loadu_ps (imA + k), _mm256_mul_ps (gainA, yy)));
        if constexpr (twoSpectra)
        {
            const auto gainB = _mm256_set1_ps (c.gainB);
            _mm256_storeu_ps (reB + k, _mm256_add_ps (_mm256_loadu_ps (reB + k), _mm256_mul_ps (gainB, x)));
            _mm256_storeu_ps (imB + k, _mm256_add_ps (_mm256_loadu_ps (imB + k), _mm256_mul_ps (gainB, yy)));
        }

        return __builtin_popcount ((unsigned) _mm256_movemask_ps (on));
    }
   #endif

    // The three loops share k, each taking up where the last stopped. With AVX, 127 groups of
    // eight cover bins 1..1016, one group of four covers 1017..1020, and the scalar loop does
    // 1021..1023. Without it, 255 groups of four reach 1020. The bounds test the last lane, so no
    // load or store passes lastBin.
    template <bool twoSpectra>
    int advanceBins (const Constants& c, const float* amp, const float* ampFreq, float* phase,
                     float* reA, float* imA, float* reB, float* imB) noexcept
    {
        int written = 0;
        auto k = BinResynthesis::firstBin;
       #if TAVRIN_BIN_RESYNTHESIS_AVX
        if (CpuFeatures::hasAvx)
            for (; k + 7 <= BinResynthesis::lastBin; k += 8)
                written += advanceEight<twoSpectra> (c, k, amp, ampFreq, phase, reA, imA, reB, imB);
       #endif
       #if TAVRIN_BIN_RESYNTHESIS_SSE2
        for (; k + 3 <= BinResynthesis::lastBin; k += 4)
            written += advanceFour<twoSpectra> (c, k, amp, ampFreq, phase, reA, imA, reB, imB);
       #endif
        for (; k <= BinResynthesis::lastBin; ++k)
            written += advanceBin<twoSpectra> (c, k, amp, ampFreq, phase, reA, imA, reB, imB);
        return written;
    }
}

bool BinResynthesis::advance (const Settings& settings, const float* amp, const float* ampFreq, float* phase,
                              float* reA, float* imA, float* reB, float* imB) noexcept
{
    const auto c = constantsOf (settings);
    // reB alone selects the two-spectrum form, so imB must be valid whenever reB is not null. The
    // choice is a template argument, which keeps the test out of the loop.
    const auto written = reB != nullptr ? advanceBins<true> (c, amp, ampFreq, phase, reA, imA, reB, imB)
                                        : advanceBins<false> (c, amp, ampFreq, phase, reA, imA, nullptr, nullptr);
    return written > 0;
}

#undef TAVRIN_BIN_RESYNTHESIS_AVX
#undef TAVRIN_BIN_RESYNTHESIS_SSE2
