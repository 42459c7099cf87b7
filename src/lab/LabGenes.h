#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** One continuous gene: a change on a parameter's normalised 0..1 scale. */
struct LabGeneDelta
{
    int param = 0;      ///< index into the parameter list the genes were bred from
    float delta = 0.0f; ///< added, scaled by the branch's stretch, to the normalised value
};

/** One discrete gene: a normalised value that lands exactly on one of the parameter's steps. */
struct LabGeneStep
{
    int param = 0;
    float value = 0.0f; ///< k / (n - 1)
};

/**
    The genes of one Lab branch: a sparse set of parameter changes bred in one direction.
    A plain value type, copied into every tree node.
*/
struct LabGenes
{
    int direction = 0;
    std::vector<LabGeneDelta> deltas; ///< in parameter-list order
    std::vector<LabGeneStep> steps;   ///< in parameter-list order
    float magnitude = 0.0f;           ///< sum of |delta| over deltas (steps do not count)
};

/**
    Breeds the genes of one branch. Visits the breedable parameters in list order and draws
    from rng in a fixed order, so the same generator state, list and arguments always give the
    same genes. direction 1..9 (CHAOS is 1; others use their weighted roles), amount 0..1,
    excludeMask an OR of labGroupBit values. Reads parameter metadata only (id, discreteness,
    number of steps). [message] Allocates.
*/
LabGenes labBranchGenes (const std::vector<juce::RangedAudioParameter*>& params, int direction,
                         float amount, int excludeMask, juce::Random& rng);

/** One standard normal value from two nextFloat draws (Box-Muller, cosine branch). */
float labGaussian (juce::Random& rng);
