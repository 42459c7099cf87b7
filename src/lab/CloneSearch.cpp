/*
 * Runs an evolutionary search one batch at a time. Workers draw genomes with takeCandidate and
 * return ranking scores through storeScore; the last score of a batch triggers nextGeneration,
 * which merges the results into the elite and chooses the next batch by mode. Seeds lead to
 * mutation, a long run without progress leads to shakes of single genes, and once small shakes
 * stop helping, simplify tries plainer variants before mutation resumes. A batch completes by
 * count, so each candidate taken must be stored exactly once.
 */
#include "lab/CloneSearch.h"

#include "lab/TavrinClone.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** A batch member counts as better only by more than this. */
    constexpr float improvement = 1.0e-4f;
}

CloneSearch::CloneSearch (const TavrinClone& o) : owner (o)
{
    random.setSeedRandomly();
    setCandidates (owner.seeds, seedBatch);
}

//==============================================================================
bool CloneSearch::takeCandidate (CloneGenome& genome, int& index)
{
    if (nextIndex >= (int) candidates.size())
        return false;
    index = nextIndex++;
    genome = candidates[(size_t) index];
    return true;
}

void CloneSearch::storeScore (int index, float score)
{
    if (index < 0 || index >= (int) scores.size())
        return;
    scores[(size_t) index] = score;
    ++scoresStored;
    if (++doneCount >= (int) candidates.size())
        nextGeneration();
}

//==============================================================================
void CloneSearch::setCandidates (std::vector<CloneGenome> list, int newMode)
{
    // An empty batch could never complete, because only a stored score starts the next one.
    if (list.empty())
        list.push_back (owner.initialGenome);
    candidates = std::move (list);
    scores.assign (candidates.size(), -1.0f);
    nextIndex = doneCount = 0;
    mode = newMode;
}

void CloneSearch::sortElite()
{
    for (size_t i = 0; i < candidates.size(); ++i)
        elite.push_back ({ scores[i], candidates[i] });
    // The sort is stable, so among equal scores the entry found earlier stays ahead.
    std::stable_sort (elite.begin(), elite.end(),
                      [] (const CloneEliteEntry& a, const CloneEliteEntry& b) { return a.score > b.score; });
    if (elite.size() > (size_t) eliteSize)
        elite.resize ((size_t) eliteSize);
}

void CloneSearch::nextGeneration()
{
    // Read before the merge; afterwards the front entry may come from this batch, and no member
    // could beat it.
    const auto previousBest = elite.empty() ? 0.0f : elite.front().score;
    sortElite();

    switch (mode)
    {
        case mutationBatch:
        {
            const auto k = (int) std::count_if (scores.begin(), scores.end(),
                                                [&] (float s) { return s > previousBest + improvement; });
            const auto batch = (int) candidates.size();
            if (k == 0)
            {
                fruitless += batch;
                // Eight failures scale the step by 0.985^8, about 0.886, so 0.18 becomes 0.16. The
                // 26th fruitless batch in a row brings the count to 208 and starts the shake.
                step = std::max (step * std::pow (0.985f, (float) batch), 0.02f);
                if (fruitless > 200)
                {
                    fruitless = 0;
                    shake (0.03f);
                    return;
                }
            }
            else
            {
                fruitless = 0;
                // Two better children widen the step by a factor of 1.3, from 0.18 to 0.234.
                step = std::min (step * (1.0f + 0.15f * (float) k), 0.3f);
            }
            break;
        }

        case shakeBatch:
        {
            auto combined = base;
            bool taken = false;
            // The second bound covers the fallback candidate that setCandidates puts in for an
            // empty list, which has no entry in shakeGene.
            for (size_t i = 0; i < candidates.size() && i < shakeGene.size(); ++i)
            {
                if (scores[i] > baseScore + improvement)
                {
                    const auto gene = shakeGene[i];
                    // If both directions of a gene helped, the later candidate, normally the
                    // upward move, overwrites the earlier one.
                    combined[gene] = candidates[i][gene];
                    taken = true;
                }
            }
            // Helpful moves are tried together as one genome. Without any, a shake of 0.03 is
            // repeated at 0.009, and a failure there goes on to simplify.
            if (taken)
                setCandidates ({ combined }, combinedBatch);
            else if (shakeAmount > 0.01f)
                shake (shakeAmount * 0.3f);
            else
                simplify();
            return;
        }

        case combinedBatch:
            // The combined genome is already merged, so the new shake starts from it or from a
            // single move, whichever scored best.
            shake (shakeAmount);
            return;

        case simplifyBatch:
            step = 0.2f;
            for (int r = 0; r < 3; ++r)
            {
                CloneGenome g;
                for (auto& gene : g.genes)
                    gene = random.nextFloat();
                // These random genomes sit at the end, so with a full elite mutate reaches them
                // only as crossing partners.
                elite.push_back ({ 0.0f, g });
            }
            break;

        case seedBatch:
        default:
            break;
    }

    mutate();
}

void CloneSearch::mutate()
{
    const auto n = (int) elite.size();
    std::vector<CloneGenome> children;
    children.reserve ((size_t) childrenPerBatch);

    for (int c = 0; c < childrenPerBatch; ++c)
    {
        auto child = n > 0 ? elite[(size_t) random.nextInt (std::min (n, 4))].genome : owner.initialGenome;

        if (n >= 2 && random.nextFloat() < 0.3f)
        {
            const auto& partner = elite[(size_t) random.nextInt (n)].genome;
            for (int gene = 0; gene < CloneGenome::numGenes; ++gene)
                if (random.nextBool())
                    child[gene] = partner[gene];
        }

        for (int gene = 0; gene < CloneGenome::numGenes; ++gene)
        {
            if (TavrinClone::isDiscreteGene (gene))
            {
                if (random.nextFloat() < 0.05f)
                    child[gene] = random.nextFloat();
            }
            else if (random.nextFloat() < 0.3f)
            {
                // With a step of 0.18 a gene moves by up to 0.18, and in 15 % of the moves by up
                // to 0.54, which helps to leave a local optimum.
                const auto m = random.nextFloat() < 0.15f ? 3.0 : 1.0;
                const auto moved = child[gene] + (random.nextDouble() * 2.0 - 1.0) * step * m;
                child[gene] = (float) juce::jlimit (0.0, 1.0, moved);
            }
        }
        children.push_back (child);
    }

    setCandidates (std::move (children), mutationBatch);
}

void CloneSearch::shake (float amount)
{
    base = elite.empty() ? owner.initialGenome : elite.front().genome;
    baseScore = elite.empty() ? 0.0f : elite.front().score;
    shakeAmount = amount;
    shakeGene.clear();

    std::vector<CloneGenome> list;
    for (int gene = 0; gene < CloneGenome::numGenes; ++gene)
    {
        if (TavrinClone::isDiscreteGene (gene))
            continue;
        for (const auto d : { -amount, amount })
        {
            const auto moved = juce::jlimit (0.0f, 1.0f, base[gene] + d);
            if (moved == base[gene])
                continue;
            auto copy = base;
            copy[gene] = moved;
            list.push_back (copy);
            // Kept parallel to list, so that nextGeneration can tell which gene candidate i moved.
            shakeGene.push_back (gene);
        }
    }
    setCandidates (std::move (list), shakeBatch);
}

void CloneSearch::simplify()
{
    const auto best = elite.empty() ? owner.initialGenome : elite.front().genome;
    std::vector<CloneGenome> list;

    for (const auto& penalty : TavrinClone::complexityPenalties (best, owner.target))
    {
        // Each charge is repaired in a copy of its own, so the score shows whether that one part
        // was worth its cost.
        auto copy = best;
        copy[penalty.gene] = penalty.repairValue;
        list.push_back (copy);
    }

    for (int gene = 0; gene < CloneGenome::numGenes; ++gene)
    {
        if (! TavrinClone::isDiscreteGene (gene))
            continue;
        for (int r = 0; r < 2; ++r)
        {
            auto copy = best;
            copy[gene] = random.nextFloat();
            list.push_back (copy);
        }
    }

    setCandidates (std::move (list), simplifyBatch);
}
