/*
 * Checks how a candidate sound is rendered, compared with the target and ranked. addBlockNotes
 * supplies the notes for a render, featureDistance compares two sets of features using the weights
 * from CloneScoreWeights, and evaluate joins rendering and comparison into a score from 0 to 1.
 * complexityPenalties and rankingScore then lower the rank of genomes that use more extras than
 * they need. A processor has to be prepared for playback and for its target before it can be
 * evaluated or rendered.
 */
#include "lab/CloneScoreWeights.h"
#include "lab/CloneSignals.h"
#include "lab/TavrinClone.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <numeric>

namespace cloneScoringTest
{

using namespace CloneSignals;

namespace
{
    constexpr double rate = TavrinClone::sampleRate;

    CloneFeatures featuresOf (const std::vector<float>& mono)
    {
        return TavrinClone::computeFeatures (mono.data(), mono.data(), (int) mono.size());
    }

    CloneGenome uniform (float value)
    {
        CloneGenome g;
        g.genes.fill (value);
        return g;
    }

    // Starts from 0.0f so that the sum stays in float; an empty list gives zero.
    float weightSum (const std::vector<ClonePenalty>& list)
    {
        return std::accumulate (list.begin(), list.end(), 0.0f, [] (float s, const ClonePenalty& p) { return s + p.weight; });
    }
}

TEST (CloneScoring, NotesStartTheRenderAndStopAtEightyFivePercent)
{
    struct Event { int block; bool on; int offset; };
    struct Case { int length; int note; std::vector<Event> events; };
    // The note ends at 85 percent of the length, given as a block of 512 samples and an offset
    // inside it. For 1000 samples that is 850, or block 1 at 338; for 80000 it is 68000, or block
    // 132 at 416. Note 200 masked to 7 bits plays as 72.
    const Case cases[] {
        { 1000, 69, { { 0, true, 0 }, { 1, false, 338 } } },
        { 300, 200, { { 0, true, 0 }, { 0, false, 255 } } },   // the note is masked to 7 bits
        { 80000, 60, { { 0, true, 0 }, { 132, false, 416 } } },
    };

    for (const auto& c : cases)
    {
        std::vector<Event> seen;
        for (int start = 0, block = 0; start < c.length; start += TavrinClone::blockSize, ++block)
        {
            juce::MidiBuffer midi;
            // The last block is cut to what remains, for example 488 samples of a 1000 sample
            // render, so no event can fall beyond the end.
            TavrinClone::addBlockNotes (midi, start, juce::jmin (TavrinClone::blockSize, c.length - start), c.note, c.length);
            for (const auto event : midi)
            {
                const auto m = event.getMessage();
                EXPECT_EQ (m.getNoteNumber(), c.note & 0x7f);
                EXPECT_EQ (m.getVelocity(), m.isNoteOn() ? 100 : 0);
                seen.push_back ({ block, m.isNoteOn(), event.samplePosition });
            }
        }
        // Fatal, because the loop below indexes both lists by the same position.
        ASSERT_EQ (seen.size(), c.events.size()) << c.length;
        for (size_t i = 0; i < seen.size(); ++i)
        {
            EXPECT_EQ (seen[i].block, c.events[i].block) << c.length;
            EXPECT_EQ (seen[i].on, c.events[i].on) << c.length;
            EXPECT_EQ (seen[i].offset, c.events[i].offset) << c.length;
        }
    }
}

TEST (CloneScoring, DistanceIsZeroForEqualSoundsAndOneForNothing)
{
    const auto tone = featuresOf (sine (32000, 330.0, rate));
    for (const auto percussive : { false, true })
    {
        EXPECT_EQ (TavrinClone::featureDistance (tone, tone, percussive), 0.0f);
        // Features without a single frame count as the greatest distance whichever side they are
        // on. Real frames of pure silence, checked below, are treated the same way.
        EXPECT_EQ (TavrinClone::featureDistance (tone, CloneFeatures(), percussive), 1.0f);
        EXPECT_EQ (TavrinClone::featureDistance (CloneFeatures(), tone, percussive), 1.0f);
        EXPECT_EQ (TavrinClone::featureDistance (tone, featuresOf (std::vector<float> (32000, 0.0f)), percussive), 1.0f);
    }

    // Levels are compared against each sound's own peak: a quieter copy is the same sound.
    auto quiet = sine (32000, 330.0, rate, 0.05f);
    EXPECT_LT (TavrinClone::featureDistance (tone, featuresOf (quiet), false), 0.01f);

    const auto other = TavrinClone::featureDistance (tone, featuresOf (noise (32000)), false);
    const auto near = TavrinClone::featureDistance (tone, featuresOf (sine (32000, 350.0, rate)), false);
    EXPECT_GT (other, 0.2f);
    EXPECT_LT (other, 1.0f);
    EXPECT_LT (near, other);
}

TEST (CloneScoring, WeightsAddUpPerBandAndPerTerm)
{
    double sum = 0.0;
    for (int m = 0; m < 40; ++m)
    {
        sum += CloneScoreWeights::band (m);
        // Bands 0 to 2, 38 and 39 count half, so the sum is 35 * 1 + 5 * 0.5 = 37.5.
        EXPECT_EQ (CloneScoreWeights::band (m), m <= 2 || m >= 38 ? 0.5 : 1.0) << m;
    }
    EXPECT_DOUBLE_EQ (sum, 37.5);
    EXPECT_DOUBLE_EQ (CloneScoreWeights::bandSum(), 37.5);

    for (const auto percussive : { false, true })
    {
        const auto w = CloneScoreWeights::forTarget (percussive);
        // The weights add up to one for both kinds of target, so the distance keeps its 0..1
        // range; raising one weight means lowering another.
        EXPECT_NEAR (w.bandShape + w.envelope + w.width + w.attack + w.flatness + w.motion + w.attackSpectra + w.longSpectrum,
                     1.0, 1e-12);
        EXPECT_NEAR (w.bandShape, percussive ? 0.168 : 0.29, 1e-12);
        EXPECT_NEAR (w.motion, percussive ? 0.072 : 0.12, 1e-12);
    }
}

TEST (CloneScoring, PenaltiesChargeEveryExtraAndSayHowToUndoIt)
{
    const CloneTarget sustained;

    // Even a halfway genome is charged twice, for its second unison voice and for the envelope
    // slot on the table position.
    const auto plain = TavrinClone::complexityPenalties (uniform (0.5f), sustained);
    ASSERT_EQ (plain.size(), 2u);
    EXPECT_EQ (plain[0].gene, 4);     // two unison voices
    EXPECT_EQ (plain[0].weight, 0.5f);
    EXPECT_EQ (plain[1].gene, 45);    // envelope 2 on the table position
    EXPECT_EQ (plain[1].repairValue, 0.0f);

    auto busy = uniform (0.5f);
    for (const auto gene : { 50, 53, 56, 59, 63, 8, 17, 21 })
        busy[gene] = 1.0f;
    const auto list = TavrinClone::complexityPenalties (busy, sustained);
    EXPECT_GE (weightSum (list), 8.0f);
    EXPECT_EQ (list[0].gene, 50);
    // A total weight of 8 has to cost at least 0.04, which is 0.005 for each unit of weight.
    EXPECT_LE (TavrinClone::rankingScore (0.9f, busy, sustained), 0.9f - 0.04f);

    // Repairing each charge removes it.
    for (const auto& penalty : list)
    {
        // Each repair starts again from the full busy genome, so it is tested alone; other genes
        // may still be charged afterwards, but not the repaired one.
        auto repaired = busy;
        repaired[penalty.gene] = penalty.repairValue;
        for (const auto& left : TavrinClone::complexityPenalties (repaired, sustained))
            EXPECT_NE (left.gene, penalty.gene);
    }

    auto sweep = uniform (0.5f);
    sweep[47] = 0.9f;
    CloneTarget percussive;
    percussive.percussive = true;
    const auto forHit = TavrinClone::complexityPenalties (sweep, percussive);
    ASSERT_FALSE (forHit.empty());
    // The sweep charge comes last in the list. A percussive target pays 0.2 for it where a
    // sustained one pays 1, and the repair value is 0.5 because that gene means no sweep at its
    // middle, not at zero.
    EXPECT_EQ (forHit.back().gene, 47);
    EXPECT_EQ (forHit.back().weight, 0.2f);
    EXPECT_EQ (forHit.back().repairValue, 0.5f);
    EXPECT_EQ (TavrinClone::complexityPenalties (sweep, sustained).back().weight, 1.0f);
}

TEST (CloneScoring, ASilentCandidateScoresNothing)
{
    TavrinClone clone;
    ASSERT_EQ (clone.analyseSample ({}, buffer ({ sine (16000, 220.0, rate) }), rate), "");

    TavrinAudioProcessor p;
    p.prepareToPlay (rate, TavrinClone::blockSize);
    // Uses the target found by analyseSample, so the analysis has to come before this call, and
    // this call before evaluate.
    TavrinClone::prepareProcessor (p, clone.target, {}, {});

    auto silent = uniform (0.0f);   // osc 1, noise and every other source off
    EXPECT_EQ (clone.evaluate (p, silent), 0.0f);
    // A silent candidate still counts as tried, so the counter follows calls to evaluate and not
    // useful results.
    EXPECT_EQ (clone.tried.load(), 1);

    auto tone = uniform (0.0f);
    tone[67] = 1.0f;
    tone[2] = 0.6f;
    tone[38] = 1.0f;
    const auto score = clone.evaluate (p, tone);
    EXPECT_GT (score, 0.0f);
    EXPECT_LE (score, 1.0f);
    EXPECT_EQ (clone.tried.load(), 2);
}

TEST (CloneScoring, TheRenderPlaysTheQuicklyPublishedPitchSweep)
{
    TavrinAudioProcessor p;
    p.prepareToPlay (rate, TavrinClone::blockSize);
    const CloneTarget target;
    TavrinClone::prepareProcessor (p, target, {}, {});

    // A sine on osc 1, two octaves up at the start and falling back through envelope 3.
    auto g = uniform (0.0f);
    g[67] = 1.0f;
    g[0] = 0.5f / 46.0f;
    g[2] = 0.8f;
    g[3] = 0.5f;
    g[43] = 0.5f;
    g[38] = 1.0f;
    g[47] = 1.0f;
    g[48] = 0.7f;   // a decay of about 0.2 s
    // These two genes rest at 0.5, so the zero from uniform() would ask for modulation and add
    // slots beyond the three counted below.
    g[41] = 0.5f;   // no LFO on the position or the cutoff
    g[42] = 0.5f;
    TavrinClone::writeGenome (p, g, target, true);
    ASSERT_EQ (p.modMatrix().slots().size(), 3u);

    std::vector<float> left, right;
    TavrinClone::renderNote (p, 60, 24000, left, right);
    // The first window lies just after the start, while the sweep is still high. The second begins
    // at 0.5 s, long after the decay, and ends before the note is released at 85 percent of 24000,
    // which is sample 20400.
    const auto start = SignalMeasures::zeroCrossingFrequency (left.data(), 100, 700, rate);
    const auto settled = SignalMeasures::zeroCrossingFrequency (left.data(), 16000, 20000, rate);
    EXPECT_NEAR (settled, 261.63, 3.0);
    // The pitch starts four times as high but is already falling inside the window, so only more
    // than one octave is required.
    EXPECT_GT (start, 2.0 * settled);

    // Rendering again starts from silent voices and gives the same sound.
    std::vector<float> again, unused;
    TavrinClone::renderNote (p, 60, 24000, again, unused);
    // Compares sample by sample without a tolerance, so a voice, envelope or modulation left over
    // from the first render would show.
    EXPECT_EQ (again, left);
}

} // namespace cloneScoringTest
