/*
 * Drives a CloneSearch by hand and checks how it moves from one batch of candidates to the next.
 * runBatch drains takeCandidate and then files a made-up score for each index it took; the search
 * builds its next batch as the last score comes in, so the tests read mode, candidates and elite
 * right after runBatch returns. SearchFixture spends the seed batch first, so tests using it begin
 * at mutation, and some call shake directly to start from a later stage. The last test leaves the
 * search out and exercises how TavrinClone hands over a new best result.
 */
#include "lab/CloneSearch.h"
#include "lab/TavrinClone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace cloneSearchTest
{

namespace
{
    using Score = std::function<float (const CloneGenome&, int index)>;

    /** Scores the whole current batch with score, in batch order. */
    void runBatch (CloneSearch& search, const Score& score)
    {
        // The whole batch is taken before any score is filed. Filing the last score refills
        // candidates, so a loop that took and scored in turn would run straight into the next
        // batch and not end.
        std::vector<std::pair<int, CloneGenome>> taken;
        CloneGenome g;
        int index = -1;
        while (search.takeCandidate (g, index))
            taken.emplace_back (index, g);
        for (const auto& [i, genome] : taken)
            search.storeScore (i, score (genome, i));
    }

    Score constant (float s)
    {
        return [s] (const CloneGenome&, int) { return s; };
    }

    /** A cloner with one seed at 0.5 everywhere, and a seeded search whose seed batch has
        scored 0.5: the search stands at its first mutation batch. */
    struct SearchFixture
    {
        SearchFixture()
        {
            clone.initialGenome.genes.fill (0.5f);
            clone.seeds = { clone.initialGenome };
            search = std::make_unique<CloneSearch> (clone);
            // Seeded before the batch is scored, because the mutated children are drawn as that
            // batch completes.
            search->random.setSeed (1234);
            runBatch (*search, constant (0.5f));
        }

        // Declared before search, so the search built on it is destroyed first.
        TavrinClone clone;
        std::unique_ptr<CloneSearch> search;
    };
}

TEST (CloneSearch, SeedBatchLeadsToEightMutatedChildren)
{
    SearchFixture f;
    EXPECT_EQ (f.search->mode, CloneSearch::mutationBatch);
    EXPECT_EQ (f.search->candidates.size(), 8u);
    ASSERT_EQ (f.search->elite.size(), 1u);
    EXPECT_FLOAT_EQ (f.search->elite[0].score, 0.5f);
    for (const auto& child : f.search->candidates)
        for (const auto gene : child.genes)
            EXPECT_TRUE (gene >= 0.0f && gene <= 1.0f);
}

TEST (CloneSearch, StepAdaptsToTheChildrensSuccess)
{
    struct Case
    {
        const char* name;
        float stepBefore;
        int improving;
        float stepAfter;
    };
    // Worked values: 0.985 to the 8th is about 0.886, so 0.18 shrinks to about 0.1595, while 0.021
    // would reach 0.0186 and is held at 0.02. Growth by 1.3 takes 0.18 to 0.234, and 0.25 would
    // reach 0.325 and is held at 0.3.
    const Case cases[] = {
        { "fruitless batch shrinks the step", 0.18f, 0, 0.18f * std::pow (0.985f, 8.0f) },
        { "never below 0.02", 0.021f, 0, 0.02f },
        { "two improving grow it by 1.3", 0.18f, 2, 0.18f * 1.3f },
        { "never above 0.3", 0.25f, 2, 0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SearchFixture f;
        f.search->step = c.stepBefore;
        // Children below index improving beat the best score of 0.5. The others only equal it, and
        // a tie counts as fruitless.
        runBatch (*f.search, [&] (const CloneGenome&, int i) { return i < c.improving ? 0.6f : 0.5f; });
        EXPECT_NEAR (f.search->step, c.stepAfter, 1.0e-6f);
        EXPECT_EQ (f.search->mode, CloneSearch::mutationBatch);
        // The counter runs in children, not batches: one batch without success adds 8, and a batch
        // with an improvement leaves it at 0.
        EXPECT_EQ (f.search->fruitless, c.improving > 0 ? 0 : 8);
    }
}

TEST (CloneSearch, TwentySixFruitlessBatchesStartAShake)
{
    SearchFixture f;
    for (int batch = 0; batch < 25; ++batch)
        runBatch (*f.search, constant (0.5f));
    EXPECT_EQ (f.search->mode, CloneSearch::mutationBatch);
    // 25 batches of 8 children make 200, which is not yet enough. The 26th batch takes the count
    // past the limit, and the shake starts with the counter back at 0.
    EXPECT_EQ (f.search->fruitless, 200);

    runBatch (*f.search, constant (0.5f));
    EXPECT_EQ (f.search->mode, CloneSearch::shakeBatch);
    EXPECT_FLOAT_EQ (f.search->shakeAmount, 0.03f);
    EXPECT_EQ (f.search->fruitless, 0);
    // shakeGene runs parallel to candidates: entry i is the gene that candidate i had moved.
    EXPECT_EQ (f.search->candidates.size(), f.search->shakeGene.size());
}

TEST (CloneSearch, ShakeNeverPushesAGenePastItsEnds)
{
    SearchFixture f;
    CloneGenome g;
    int expected = 0;
    for (int gene = 0; gene < CloneGenome::numGenes; ++gene)
    {
        g[gene] = (float) (gene % 3) * 0.5f;   // 0, 0.5, 1 in turn
        // A gene in the middle can move both ways and gives two candidates; one at 0 or 1 can only
        // move inwards and gives one. Three continuous genes at 0, 0.5 and 1 thus add 1 + 2 + 1 =
        // 4.
        if (! TavrinClone::isDiscreteGene (gene))
            expected += gene % 3 == 1 ? 2 : 1;
    }
    // shake works from the best elite entry, so replacing the elite makes g its starting point.
    f.search->elite = { { 0.7f, g } };
    f.search->shake (0.03f);

    ASSERT_EQ ((int) f.search->candidates.size(), expected);
    ASSERT_EQ (f.search->shakeGene.size(), f.search->candidates.size());
    for (size_t i = 0; i < f.search->candidates.size(); ++i)
    {
        const auto& c = f.search->candidates[i];
        const auto moved = f.search->shakeGene[i];
        EXPECT_FALSE (TavrinClone::isDiscreteGene (moved));
        for (int gene = 0; gene < CloneGenome::numGenes; ++gene)
            if (gene != moved)
            {
                EXPECT_EQ (c[gene], g[gene]);
            }
        // The moved gene differs by the full 0.03: a step that would cross an end is left out, not
        // shortened.
        EXPECT_NEAR (std::abs (c[moved] - g[moved]), 0.03f, 1.0e-6f);
        EXPECT_TRUE (c[moved] >= 0.0f && c[moved] <= 1.0f);
    }
}

TEST (CloneSearch, ImprovingShakeCombinesAndShakesAgain)
{
    SearchFixture f;
    f.search->shake (0.03f);
    // Gene and value are copied now, since runBatch replaces the candidates they come from.
    const auto gene = f.search->shakeGene[1];
    const auto value = f.search->candidates[1][gene];
    runBatch (*f.search, [] (const CloneGenome&, int i) { return i == 1 ? 0.6f : 0.5f; });

    ASSERT_EQ (f.search->mode, CloneSearch::combinedBatch);
    ASSERT_EQ (f.search->candidates.size(), 1u);
    // Only candidate 1 beat 0.5, so its move is the one that must survive into the combined
    // genome.
    EXPECT_EQ (f.search->candidates[0][gene], value);

    runBatch (*f.search, constant (0.65f));
    EXPECT_EQ (f.search->mode, CloneSearch::shakeBatch);
    EXPECT_FLOAT_EQ (f.search->shakeAmount, 0.03f);
    // The combined genome's 0.65 beats the 0.6 of the single move, so it becomes the base of
    // another shake of the same size.
    EXPECT_FLOAT_EQ (f.search->baseScore, 0.65f);
}

TEST (CloneSearch, FruitlessShakesSimplifyAndRestart)
{
    SearchFixture f;
    f.search->shake (0.03f);
    runBatch (*f.search, constant (0.5f));
    EXPECT_EQ (f.search->mode, CloneSearch::shakeBatch);
    // A shake without success is repeated at 0.3 times its size: 0.03 becomes 0.009. The next
    // failure moves on to simplifying instead of shrinking again.
    EXPECT_NEAR (f.search->shakeAmount, 0.009f, 1.0e-7f);

    runBatch (*f.search, constant (0.5f));
    ASSERT_EQ (f.search->mode, CloneSearch::simplifyBatch);
    const auto best = f.search->elite.front().genome;
    const auto repairs = TavrinClone::complexityPenalties (best, f.clone.target).size();
    int discrete = 0;
    for (int gene = 0; gene < CloneGenome::numGenes; ++gene)
        discrete += TavrinClone::isDiscreteGene (gene) ? 1 : 0;
    // One candidate for each complexity penalty of the best genome, plus two for each discrete
    // gene.
    EXPECT_EQ (f.search->candidates.size(), repairs + 2u * (size_t) discrete);

    // Set away from 0.2 so that the check below proves the restart resets the step.
    f.search->step = 0.05f;
    runBatch (*f.search, constant (0.4f));
    EXPECT_EQ (f.search->mode, CloneSearch::mutationBatch);
    EXPECT_FLOAT_EQ (f.search->step, 0.2f);
    ASSERT_EQ (f.search->elite.size(), 15u);
    // Every score filed in this test is at least 0.4, so the zeros show that the last three
    // entries were added by the restart without being scored.
    for (size_t i = 12; i < 15; ++i)
        EXPECT_EQ (f.search->elite[i].score, 0.0f);
    EXPECT_EQ (f.search->candidates.size(), 8u);
}

TEST (CloneSearch, EmptySeedsFallBackOnTheInitialGenome)
{
    TavrinClone clone;
    clone.initialGenome.genes.fill (0.25f);
    CloneSearch search (clone);
    ASSERT_EQ (search.candidates.size(), 1u);
    EXPECT_EQ (search.candidates[0], clone.initialGenome);
    // A score of -1 marks a candidate whose result has not been filed.
    EXPECT_EQ (search.scores, std::vector<float> { -1.0f });
}

TEST (CloneSearch, NewBestIsTakenOncePerImprovement)
{
    TavrinClone clone;
    CloneGenome a, b, out;
    a.genes.fill (0.1f);
    b.genes.fill (0.9f);
    float raw = -1.0f;

    EXPECT_FALSE (clone.takeNewBest (out, raw));
    // Even a refused take writes raw: with nothing offered yet it turns -1 into 0.
    EXPECT_EQ (raw, 0.0f);

    clone.offerBest (a, 0.4f, 0.3f);
    EXPECT_TRUE (clone.takeNewBest (out, raw));
    EXPECT_EQ (out, a);
    // raw is the first number of the offer, 0.4, not the second, 0.3.
    EXPECT_FLOAT_EQ (raw, 0.4f);

    // out is changed first, so the next check can show that a refused take leaves the genome
    // alone.
    out = b;
    EXPECT_FALSE (clone.takeNewBest (out, raw));
    EXPECT_EQ (out, b);

    clone.offerBest (b, 0.2f, 0.1f);   // worse: ignored
    EXPECT_FALSE (clone.takeNewBest (out, raw));
    clone.offerBest (b, 0.6f, 0.5f);
    EXPECT_TRUE (clone.takeNewBest (out, raw));
    EXPECT_EQ (out, b);
    EXPECT_FLOAT_EQ (raw, 0.6f);
}

} // namespace cloneSearchTest
