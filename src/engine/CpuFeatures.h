#pragma once

/*  What the processor running us can do, asked once when the library loads, for the few
    render loops that have an AVX variant beside the baseline one. Every variant rounds as
    the baseline does, so the answer changes speed only.
*/
namespace CpuFeatures
{
#if (defined (__x86_64__) || defined (__i386__)) && (defined (__GNUC__) || defined (__clang__))
    /** [any] True when the processor executes AVX instructions. */
    inline const bool hasAvx = (__builtin_cpu_init(), __builtin_cpu_supports ("avx"));
#else
    inline constexpr bool hasAvx = false;
#endif
}
