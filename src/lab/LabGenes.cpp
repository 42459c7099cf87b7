/*
 * Turns a direction and an amount into a sparse list of parameter changes. Each breedable
 * parameter collects the weighted pushes of the roles it matches, perhaps some Gaussian noise, and
 * is then limited. Discrete parameters change only under CHAOS, by jumping to a random step.
 * Adding, removing or reordering a random draw changes the genes that a given seed produces.
 */
#include "lab/LabGenes.h"

#include "lab/LabDirections.h"
#include "lab/LabParamRules.h"
#include "plugin/params/DestinationNames.h"

#include <cmath>

namespace
{
    bool endsWithAny (const juce::String& id, std::initializer_list<const char*> suffixes)
    {
        for (const char* s : suffixes)
            if (id.endsWith (s))
                return true;
        return false;
    }
}

float labGaussian (juce::Random& rng)
{
    const float u1 = rng.nextFloat();
    const float u2 = rng.nextFloat();
    // The floor avoids the logarithm of zero and limits the result to about 5.26 either way.
    return std::sqrt (-2.0f * std::log (std::max (u1, 0.000001f))) * std::cos (u2 * 6.2831855f);
}

LabGenes labBranchGenes (const std::vector<juce::RangedAudioParameter*>& params, int direction,
                         float amount, int excludeMask, juce::Random& rng)
{
    LabGenes genes;
    genes.direction = direction;

    const auto& roles = labDirectionRoles (direction);
    const bool chaos = direction == 1;
    // At amount 0.5, CHAOS adds noise to a parameter with chance 0.475 and width 0.175; other
    // directions use 0.12 and 0.06.
    const float noiseChance = chaos ? amount * 0.45f + 0.25f : amount * 0.16f + 0.04f;
    const float noiseWidth = chaos ? amount * 0.25f + 0.05f : amount * 0.08f + 0.02f;
    const float stepChance = amount * 0.03f;

    for (int i = 0; i < (int) params.size(); ++i)
    {
        const auto* param = params[(size_t) i];
        if (param == nullptr)
            continue;
        const auto id = param->getParameterID();
        const int group = paramGroupIndex (id);
        if (! isBreedableInGroup (id, group, excludeMask))
            continue;

        if (param->isDiscrete())
        {
            if (! chaos)
                continue;
            if (! (rng.nextFloat() < stepChance))
                continue;
            // Tested after the draw above, so these switches still use up one random number each.
            if (endsWithAny (id, { "On", "Mute", "Solo", "Route", "Out" }))
                continue;
            const int n = std::max (param->getNumSteps(), 2);
            const int k = rng.nextInt (n);
            // With 5 steps and k = 2 the value is 0.5. The minimum of 2 steps above keeps the
            // divisor from being zero.
            genes.steps.push_back ({ i, (float) k / (float) (n - 1) });
            continue;
        }

        float t = 0.0f;
        for (const auto& role : roles)
        {
            if (! matchesIdPattern (id, role.pattern.toRawUTF8()))
                continue;
            float w = role.weight;
            if (w == 0.0f)
                w = rng.nextBool() ? 0.35f : -0.35f;
            const float u = rng.nextFloat();
            // The draw scales the push by 1 to 2: weight 0.25, amount 0.5 and u = 0.5 add 1.5 *
            // 0.125 * 1.2 = 0.225.
            t += ((u + 1.0f) * (w * amount)) * 1.2f;
        }

        const bool pitchLike = endsWithAny (id, { "Fine", "Coarse", "Semi", "Oct", "Pan" });
        // Outside CHAOS, tuning and pan parameters move only through a matching role, never
        // through noise.
        if (chaos || ! pitchLike)
            if (rng.nextFloat() < noiseChance)
                t = labGaussian (rng) * noiseWidth + t;

        if (id.endsWith ("Level"))
            t = juce::jlimit (-0.12f, 0.12f, t);
        if (group == 9)
            t = juce::jlimit (-0.08f, 0.08f, t);

        // Negligible changes are dropped, which keeps the gene list sparse.
        if (std::abs (t) > 0.0001f)
        {
            genes.deltas.push_back ({ i, t });
            genes.magnitude += std::abs (t);
        }
    }
    return genes;
}
