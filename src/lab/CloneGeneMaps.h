#pragma once

#include "engine/tables/WavetableNames.h"

#include <juce_core/juce_core.h>

#include <vector>

/*  How the sound cloner reads a gene (a float meant to lie in 0..1) as a setting: a
    narrowed range, an entry of a choice list whose repeats make a choice more likely, a
    switch, a wavetable index or a modulation amount with a dead zone around the middle.
    Shared by the genome writer, the penalties and the seeds. Pure; any thread.
*/
namespace CloneGenes
{
    /** lo + (hi - lo) * g, with g clamped to 0..1. */
    inline float range (float g, float lo, float hi) noexcept
    {
        return lo + (hi - lo) * juce::jlimit (0.0f, 1.0f, g);
    }

    /** The entry picked by g from a list of n entries. */
    inline int pickIndex (float g, int n) noexcept
    {
        return juce::jlimit (0, n - 1, (int) ((float) n * g));
    }

    template <typename T, size_t N>
    T pick (float g, const T (&list)[N]) noexcept
    {
        return list[pickIndex (g, (int) N)];
    }

    template <typename T>
    T pick (float g, const std::vector<T>& list) noexcept
    {
        return list[(size_t) pickIndex (g, (int) list.size())];
    }

    /** A switch: on above 0.5. */
    inline bool on (float g) noexcept { return g > 0.5f; }

    /** The number of factory wavetables the table genes choose from. */
    inline constexpr int numTables = 46;
    static_assert (numTables == numFactoryWavetables);

    /** A factory wavetable index, 0..45. */
    inline int tableIndex (float g) noexcept { return pickIndex (g, numTables); }

    /** A bipolar depth with a dead zone: 0 within 0.15 of the middle, else 0.8 x. */
    inline float amount (float g) noexcept
    {
        const auto x = (g - 0.5f) * 2.0f;
        return std::abs (x) < 0.15f ? 0.0f : x * 0.8f;
    }

    /** (g - 0.5) * 2, or 0 when that is within w of 0. */
    inline float dead (float g, float w) noexcept
    {
        const auto x = (g - 0.5f) * 2.0f;
        return std::abs (x) < w ? 0.0f : x;
    }

    /** Unison voice counts of oscillator 1 (one voice three times). */
    inline constexpr int unisonVoices[] { 1, 1, 1, 2, 3, 5, 7 };

    /** Warp mode choices of oscillator 1 ("Off" three times). */
    const std::vector<int>& warpModes();
    /** Filter 1 types for most targets. */
    const std::vector<int>& filterTypes();
    /** Filter 1 types for percussive targets with noise (high and band passes). */
    const std::vector<int>& percussiveNoiseFilterTypes();
    /** Noise colours ("Metallic" twice). */
    const std::vector<int>& noiseTypes();
}
