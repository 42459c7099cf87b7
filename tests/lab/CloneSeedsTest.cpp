/*
 * Checks the genomes the cloner starts from, for targets whose classes are set by hand. describe
 * computes real features from a generated sound but takes the classes from the caller, so the same
 * tone can pose as noise or as a hit. The tests then call makeInitialGenome, and those that want
 * seeds store its result in the cloner before calling makeSeeds. Genes are addressed by number,
 * and a processor supplies the parameter ranges that turn seconds into gene values.
 */
#include "lab/CloneSignals.h"
#include "lab/TavrinClone.h"
#include "plugin/TavrinAudioProcessor.h"

#include <gtest/gtest.h>

namespace cloneSeedsTest
{

using namespace CloneSignals;

namespace
{
    constexpr double rate = TavrinClone::sampleRate;

    /** A cloner whose target has the given classes and the features of a signal. */
    void describe (TavrinClone& clone, const std::vector<float>& sound, CloneTarget target)
    {
        clone.length = (int) sound.size();
        clone.targetFeatures = TavrinClone::computeFeatures (sound.data(), sound.data(), clone.length);
        // The frame count has to agree with the features just computed, so it replaces whatever
        // the caller's target held.
        target.frameCount = clone.targetFeatures.frameCount();
        clone.target = target;
    }

    // Converts a plain value through the parameter's own range, so the expected genes follow that
    // range instead of repeating it.
    float norm (TavrinAudioProcessor& p, const char* id, float value)
    {
        return p.apvts.getParameter (id)->convertTo0to1 (value);
    }
}

TEST (CloneSeeds, SeedCountsFollowTheTargetsClasses)
{
    TavrinAudioProcessor p;
    const auto tone = sine (32000, 220.0, rate);

    struct Case { const char* name; bool noisy, percussive, noisyTail; float pitchDrop; size_t seeds; };
    // The counts are sums of seed groups: a plain hit has 92 + 54 + 16 + 12 = 174, and a pitch
    // drop swaps the 16 for 36, giving 194. A noisy hit loses the 92 but gains the 24 of a noisy
    // tail even with noisyTail false, giving 106.
    const Case cases[] {
        { "sustained pitched", false, false, false, 0.0f, 92 },
        { "sustained noise", true, false, false, 0.0f, 54 },
        { "hit", false, true, false, 0.0f, 92 + 54 + 16 + 12 },
        { "hit with a drop", false, true, false, 12.0f, 92 + 54 + 36 + 12 },
        { "hit with a noisy tail", false, true, true, 0.0f, 92 + 54 + 16 + 12 + 24 },
        { "noisy hit", true, true, false, 0.0f, 54 + 16 + 12 + 24 },
    };

    for (const auto& c : cases)
    {
        TavrinClone clone;
        CloneTarget t;
        t.noisy = c.noisy;
        t.percussive = c.percussive;
        t.noisyTail = c.noisyTail;
        t.pitchDrop = c.pitchDrop;
        t.pitchDropSeconds = c.pitchDrop > 0.0f ? 0.03f : 0.0f;
        describe (clone, tone, t);
        clone.initialGenome = clone.makeInitialGenome (p);
        clone.makeSeeds();
        EXPECT_EQ (clone.seeds.size(), c.seeds) << c.name;

        for (const auto& seed : clone.seeds)
            for (const auto gene : seed.genes)
                ASSERT_TRUE (gene >= 0.0f && gene <= 1.0f) << c.name;
    }
}

TEST (CloneSeeds, HybridStartsWithTheSampleAloneAndKeepsItInEverySeed)
{
    TavrinAudioProcessor p;
    TavrinClone clone;
    CloneTarget t;
    t.sampleInOscC = true;
    t.tableAvailable = false;
    describe (clone, sine (32000, 220.0, rate), t);
    clone.initialGenome = clone.makeInitialGenome (p);
    EXPECT_EQ (clone.initialGenome[14], 1.0f);
    EXPECT_EQ (clone.initialGenome[15], 1.0f);

    clone.makeSeeds();
    // The sample-only seed comes first, followed by the 92 seeds a sustained pitched target gets
    // anyway.
    ASSERT_EQ (clone.seeds.size(), 1u + 92u);
    const auto& alone = clone.seeds[0];
    EXPECT_EQ (alone[14], 1.0f);
    EXPECT_EQ (alone[15], 1.0f);
    EXPECT_EQ (alone[67], 0.0f);
    EXPECT_EQ (alone[37], 1.0f);
    for (size_t i = 1; i < clone.seeds.size(); ++i)
    {
        EXPECT_EQ (clone.seeds[i][14], 1.0f) << i;
        // Gene 15 separates the two kinds of seed: 1 in the sample-only seed, 0.35 in the rest,
        // while gene 14 stays at 1 throughout.
        EXPECT_EQ (clone.seeds[i][15], 0.35f) << i;
    }

    // The wavetable seeds walk every table at two positions.
    EXPECT_EQ (clone.seeds[1][0], 0.5f / 46.0f);
    // 46 tables at two positions make the 92 seeds. Gene 0 holds the middle of a table's slot,
    // (table + 0.5) / 46, so the first table gives 0.5 / 46 and the last gives 45.5 / 46.
    EXPECT_EQ (clone.seeds[2][1], 0.5f);
    EXPECT_EQ (clone.seeds[92][0], 45.5f / 46.0f);
}

TEST (CloneSeeds, TheInitialGenomeFollowsTheEnvelopeAndThePitchSweep)
{
    TavrinAudioProcessor p;

    // A steady tone: full sustain, and a decay from the peak frame to the last frame but one.
    TavrinClone steady;
    describe (steady, sine (32000, 220.0, rate), {});
    const auto g = steady.makeInitialGenome (p);
    EXPECT_GT (g[38], 0.9f);
    const auto& level = steady.targetFeatures.frameLevel;
    const auto peakFrame = (int) (std::max_element (level.begin(), level.end()) - level.begin());
    // A frame step is 0.016 s. With 60 frames and the peak in frame 2, for example, the decay
    // would be 57 * 0.016 = 0.912 s.
    const auto decay = (float) (steady.targetFeatures.frameCount() - 1 - peakFrame) * 0.016f;
    // The gene spans only the lower 0.8 of the parameter's range, so the normalised value is
    // divided by 0.8.
    EXPECT_NEAR (g[37], norm (p, "env1D", decay) / 0.8f, 1e-6f);
    EXPECT_EQ (g[67], 1.0f);
    EXPECT_EQ (g[21], 0.0f);
    // 0.5 is the centre of this gene and means no pitch sweep; the 24-semitone drop below puts it
    // at 1.
    EXPECT_EQ (g[47], 0.5f);
    for (const auto gene : { 8, 17, 24, 50, 53, 56, 59, 63, 72, 75, 44, 45 })
        EXPECT_EQ (g[gene], 0.0f) << gene;

    // A noisy hit with a 24-semitone drop.
    TavrinClone hit;
    CloneTarget t;
    t.percussive = true;
    t.noisy = true;
    t.pitchDrop = 24.0f;
    t.pitchDropSeconds = 0.02f;
    describe (hit, fallingHit(), t);
    const auto h = hit.makeInitialGenome (p);
    EXPECT_EQ (h[47], 1.0f);
    // The decay expected is 0.06 s, three times the drop's 0.02 s. The gene maps to 0.05 + 0.55 *
    // gene in normalised terms, and this is the inverse.
    EXPECT_NEAR (h[48], (norm (p, "env3D", 0.06f) - 0.05f) / 0.55f, 1e-6f);
    EXPECT_EQ (h[38], 0.0f);
    EXPECT_EQ (h[71], 0.2f);
    EXPECT_EQ (h[39], 0.15f);
    EXPECT_EQ (h[35], 0.0f) << "a hit starts at once";
    EXPECT_EQ (h[67], 0.0f);
    EXPECT_EQ (h[21], 1.0f);
    EXPECT_EQ (h[22], 0.8f);
}

} // namespace cloneSeedsTest
