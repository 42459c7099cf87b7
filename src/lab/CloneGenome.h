#pragma once

#include <array>
#include <cstddef>

/** One candidate patch of the sound cloner: 88 numbers, each meant to lie in 0..1, that
    TavrinClone::writeGenome turns into parameter values and modulation slots. A plain
    value the search copies freely. */
struct CloneGenome
{
    static constexpr int numGenes = 88;

    std::array<float, numGenes> genes {};

    float& operator[] (int gene) noexcept { return genes[(size_t) gene]; }
    float operator[] (int gene) const noexcept { return genes[(size_t) gene]; }

    bool operator== (const CloneGenome&) const = default;
};

/** One charge the cloner's score takes for an optional source, effect or modulation a
    genome switches on, and how to remove it. */
struct ClonePenalty
{
    int gene = 0;              ///< the gene that causes the charge
    float repairValue = 0.0f;  ///< the gene value that removes it (0, or 0.5 for a bipolar amount)
    float weight = 1.0f;       ///< 0.2, 0.5 or 1
};
