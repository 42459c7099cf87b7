#pragma once

/*  What the processor running us can do, asked once when the library loads, for the few
    render loops that have an AVX variant beside the baseline one. The AVX variants round as
    the baseline does, so that answer changes speed only; the fused multiply-add variants
    round each product-sum once where the baseline rounds twice, a difference far below
    anything audible (a few units in the last place of a float).
*/
namespace CpuFeatures
{
#if (defined (__x86_64__) || defined (__i386__)) && (defined (__GNUC__) || defined (__clang__))
    /** [any] True when the processor executes AVX instructions. */
    inline const bool hasAvx = (__builtin_cpu_init(), __builtin_cpu_supports ("avx"));

    /** [any] True when the processor executes AVX2 and fused multiply-adds (FMA3). */
    inline const bool hasAvx2Fma = (__builtin_cpu_init(), __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"));
#else
    inline constexpr bool hasAvx = false;
    inline constexpr bool hasAvx2Fma = false;
#endif
}
