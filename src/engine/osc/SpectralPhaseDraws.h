#pragma once

#include <cstdint>

/** The random bin phases of a Spectral note, drawn as juce::Random draws them: each phase
    is (float) (nextDouble() * 2 pi), and the generator's state is the 48-bit state juce::Random
    keeps (getSeed / setSeed). Drawing here gives the same phases and leaves the same state
    as drawing them one by one from the generator, many lanes at a time. [any] Never
    allocates. */
namespace SpectralPhaseDraws
{
    /** The state after `count` steps of the generator from `seed`. */
    uint64_t skip (uint64_t seed, uint64_t count) noexcept;

    /** Draws `count` phases into out, from `seed`; returns the state after them. */
    uint64_t draw (uint64_t seed, float* out, int count) noexcept;

    /** The phase the draw `index` steps on from `seed` gives (index 0 being the first). */
    float phaseAt (uint64_t seed, uint64_t index) noexcept;
}
