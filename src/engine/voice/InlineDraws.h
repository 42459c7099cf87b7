#pragma once

#include "engine/CpuFeatures.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <limits>

/** juce::Random's nextDouble and nextInt, inline: a note start draws about thirty numbers per
    oscillator, and the library's out-of-line call costs more than the draw. Takes the
    generator's seed and hands it back with release(), so that the sequence goes on
    exactly as if every number had been drawn from the generator itself. Made on the stack
    for one note start on the audio thread; never allocates.
*/
struct InlineDraws
{
    explicit InlineDraws (juce::Random& r) noexcept : source (r), seed ((uint64_t) r.getSeed()) {}

    /** The generator's step applied `count` times, as one multiply and add: { mul, add }. */
    template <int count>
    static constexpr std::array<uint64_t, 2> jump() noexcept
    {
        uint64_t mul = 1, add = 0;
        for (int i = 0; i < count; ++i)
        {
            mul = (mul * 0x5deece66dULL) & 0xffffffffffffULL;
            add = (add * 0x5deece66dULL + 11) & 0xffffffffffffULL;
        }
        return { mul, add };
    }

    /** Sixteen calls of next() into out. */
    void nextSixteen (double* out) noexcept
    {
#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
        if (CpuFeatures::hasAvx2Fma)
        {
            seed = sixteenDraws (seed, out);
            return;
        }
#endif
        for (int i = 0; i < 16; ++i)
            out[i] = next();
    }

    /** Takes the generator's seed again, after others drew from it. */
    void retake() noexcept { seed = (uint64_t) source.getSeed(); }

    double next() noexcept
    {
        seed = (seed * 0x5deece66dULL + 11) & 0xffffffffffffULL;
        return (double) (uint32_t) (int) (seed >> 16) / ((double) std::numeric_limits<uint32_t>::max() + 1.0);
    }

    /** juce::Random's nextInt. */
    int nextInt() noexcept
    {
        seed = (seed * 0x5deece66dULL + 11) & 0xffffffffffffULL;
        return (int) (seed >> 16);
    }

    /** Moves on by `count` draws without making them, as `count` calls of next() would:
        the generator's step applied `count` times, folded into one multiply and add. */
    template <int count>
    void skip() noexcept
    {
        static constexpr auto step = jump<count>();
        seed = (seed * step[0] + step[1]) & 0xffffffffffffULL;
    }

    void release() noexcept { source.setSeed ((juce::int64) seed); }

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
    /** Sixteen draws of juce::Random's nextDouble from `seed`, four generator states at a
        time, into out; the seed after them. Needs AVX2. */
    __attribute__ ((target ("avx2"))) static uint64_t sixteenDraws (uint64_t seed, double* out) noexcept;
#endif

    juce::Random& source;
    uint64_t seed;
};
