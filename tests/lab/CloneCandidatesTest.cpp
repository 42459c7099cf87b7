/*
 * Checks how a genome of numbered genes becomes oscillator, effect and modulation settings on a
 * real processor. The tests build a genome and a CloneTarget, pass both to
 * TavrinClone::writeGenome, then read parameters and slots back through value() and slots(). Flags
 * in the target limit what a genome may switch on, and the last argument of writeGenome picks
 * between replacing the slot list quickly and updating it while keeping slots from elsewhere.
 * Preparation, which resets the sound and fills oscillator 3 with a table or sample, has its own
 * tests.
 */
#include "content/ContentFixtures.h"
#include "content/UserTable.h"
#include "engine/tables/SampleData.h"
#include "fx/FxRackLayout.h"
#include "lab/CloneSignals.h"
#include "lab/TavrinClone.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/mod/ModMatrixStateAccess.h"
#include "plugin/racks/FxRackState.h"
#include "presets/PresetManager.h"
#include "support/ScopedContentRoot.h"

#include <gtest/gtest.h>

namespace cloneCandidatesTest
{

namespace
{
    CloneGenome uniform (float value)
    {
        CloneGenome g;
        g.genes.fill (value);
        return g;
    }

    CloneGenome randomGenome (juce::Random& random)
    {
        CloneGenome g;
        for (auto& gene : g.genes)
            gene = random.nextFloat();
        return g;
    }

    // Reads the plain value rather than the normalised one, so expectations are in parameter units
    // such as table 23 or 2 voices. An unknown id gives a null pointer, which is recorded as a
    // failure and turned into -999 instead of being dereferenced.
    float value (TavrinAudioProcessor& p, const char* id)
    {
        auto* v = p.apvts.getRawParameterValue (id);
        // A fatal ASSERT_NE would not compile here, because it returns without a value and this
        // function returns a float.
        EXPECT_NE (v, nullptr) << id;
        return v != nullptr ? v->load() : -999.0f;
    }

    /** The slots of the list as (source, destination id, amount, bipolar). */
    struct SlotView { int source; juce::String dest; float amount; bool bipolar; };

    // Copies the slot list in its own order and swaps each destination index for its id, so tests
    // can name a destination without knowing where it sits in the matrix.
    std::vector<SlotView> slots (const TavrinAudioProcessor& p)
    {
        std::vector<SlotView> v;
        for (const auto& s : p.modMatrix().slots())
            v.push_back ({ s.source, p.modMatrix().destinations()[(size_t) s.dest].id, s.amount, s.bipolar });
        return v;
    }

    // Matches on source and destination only; amount, polarity and repeated slots have to be
    // checked separately.
    bool hasSlot (const TavrinAudioProcessor& p, int source, const char* dest)
    {
        for (const auto& s : slots (p))
            if (s.source == source && s.dest == dest)
                return true;
        return false;
    }

    /** Counts parameter changes a host would be told about. */
    struct ChangeCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int changes = 0;
    };

    // The plain default target; the two helpers below start from the same default and set one flag
    // each.
    CloneTarget sustained() { return {}; }

    CloneTarget noisy()
    {
        CloneTarget t;
        t.noisy = true;
        return t;
    }

    CloneTarget percussive()
    {
        CloneTarget t;
        t.percussive = true;
        return t;
    }
}

TEST (CloneCandidates, AHalfwayGenomeForASustainedToneIsAPlainOscillator)
{
    TavrinAudioProcessor p;
    TavrinClone::writeGenome (p, uniform (0.5f), sustained(), true);

    for (const auto* id : { "osc1On", "osc2On", "osc3On", "subOn", "noiseOn", "fltOn", "f1On", "fxEqOn", "fxDistOn",
                            "fxChorOn", "fxDlyOn", "fxRevOn" })
        EXPECT_EQ (value (p, id), 0.0f) << id;

    // Gene 0 spreads over 46 tables, so 0.5 * 46 = 23.
    EXPECT_EQ (value (p, "osc1Table"), 23.0f);
    EXPECT_NEAR (value (p, "osc1Level"), 0.55f, 1e-5f);
    EXPECT_EQ (value (p, "osc1Oct"), 0.0f);
    EXPECT_EQ (value (p, "osc1UniVoices"), 2.0f);
    EXPECT_EQ (value (p, "osc1Warp1Mode"), 1.0f) << "Sync";
    EXPECT_NEAR (value (p, "osc1UniDetune"), 0.3f, 1e-5f);
    EXPECT_NEAR (value (p, "fxEqLowGain"), 0.0f, 1e-5f);

    const auto list = slots (p);
    // Fatal, because the lines below index the first slot and an empty list would be read out of
    // bounds.
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].source, 16);
    EXPECT_EQ (list[0].dest, "osc1Pos");
    EXPECT_EQ (list[0].amount, 0.5f);
    EXPECT_FALSE (list[0].bipolar);
}

TEST (CloneCandidates, TheTargetsClassesFenceOffSourcesAndModulations)
{
    TavrinAudioProcessor p;
    // A fixed seed keeps the 20 genomes the same on each run, so a failure can be repeated.
    juce::Random random (11);

    for (int i = 0; i < 20; ++i)
    {
        const auto g = randomGenome (random);

        // The same genome is written for both classes, so a difference in the result comes from
        // the target's flag and not from the genes. The quick write replaces the slot list, so
        // slots from the noisy pass cannot leak into the percussive check.
        TavrinClone::writeGenome (p, g, noisy(), true);
        EXPECT_EQ (value (p, "osc2On"), 0.0f);
        EXPECT_EQ (value (p, "subOn"), 0.0f);
        EXPECT_EQ (value (p, "fmAmount"), 0.0f);
        EXPECT_FALSE (hasSlot (p, 1, "f1Cutoff")) << "slot 4";
        EXPECT_FALSE (hasSlot (p, 19, "f1Cutoff")) << "slot 6";

        TavrinClone::writeGenome (p, g, percussive(), true);
        EXPECT_EQ (value (p, "osc1UniVoices"), 1.0f);
        for (const auto& s : slots (p))
            EXPECT_TRUE (s.source == 18 || s.source == 17) << "only the noise level and the pitch sweep, not "
                                                           << s.source << " > " << s.dest;
    }
}

TEST (CloneCandidates, NoiseLevelAndPitchSweepGoThroughTheirSlots)
{
    TavrinAudioProcessor p;

    auto g = uniform (0.5f);
    g[72] = 0.9f;
    g[22] = 0.7f;
    TavrinClone::writeGenome (p, g, sustained(), true);
    // The parameter itself stays at zero and the slot from source 18 carries the level, so gene 22
    // at 0.7 shows up as the slot's amount.
    EXPECT_EQ (value (p, "noiseLevel"), 0.0f);
    ASSERT_TRUE (hasSlot (p, 18, "noiseLevel"));
    EXPECT_NEAR (slots (p)[0].amount, 0.7f, 1e-6f);

    struct Case { float gene47; float amount; };
    // The amount is half the gene's distance from the middle: 0.75 gives 0.25 * 0.5 = 0.125, and
    // 0.25 gives the same with a minus sign. Close to the middle there is a dead zone, so 0.45 and
    // 0.55 give no sweep instead of 0.025 either way.
    for (const auto c : { Case { 0.75f, 0.125f }, Case { 0.25f, -0.125f }, Case { 0.45f, 0.0f }, Case { 0.55f, 0.0f },
                          Case { 1.0f, 0.25f } })
    {
        auto sweep = uniform (0.5f);
        sweep[47] = c.gene47;
        TavrinClone::writeGenome (p, sweep, sustained(), true);
        int found = 0;
        for (const auto& s : slots (p))
            if (s.source == 17)
            {
                ++found;
                EXPECT_NEAR (s.amount, c.amount, 1e-6f) << c.gene47 << " " << s.dest;
            }
        // A sweep takes three slots with the same amount, while a gene inside the dead zone must
        // add no slot instead of three slots of zero.
        EXPECT_EQ (found, c.amount == 0.0f ? 0 : 3) << c.gene47;
    }
}

TEST (CloneCandidates, TheQuickPathReplacesTheListWithoutTheStateTheSlowOneKeepsOthers)
{
    TavrinAudioProcessor p;
    const auto lfo3 = 2;
    ASSERT_TRUE (p.modMatrix().addSlot (lfo3, p.modMatrix().findDestination ("subLevel"), 0.3f));
    // A ValueTree is a reference to shared data, so without createCopy the later comparison would
    // compare the tree with itself and could not fail.
    const auto modsBefore = p.apvts.state.getChildWithName ("MODS").createCopy();
    // Adding the slot may itself have marked the matrix, so the flag is cleared to let the check
    // below see only what writeGenome does.
    ModMatrixStateAccess::setDirty (p.modMatrix(), false);

    TavrinClone::writeGenome (p, uniform (0.5f), sustained(), true);
    EXPECT_FALSE (hasSlot (p, lfo3, "subLevel"));
    EXPECT_EQ (p.modMatrix().slots().size(), 1u);
    EXPECT_TRUE (ModMatrixStateAccess::dirty (p.modMatrix()));
    {
        // The published list is checked apart from slots(), since the quick path has to update
        // both while leaving the MODS tree untouched.
        const auto published = ModMatrixStateAccess::published (p.modMatrix());
        ASSERT_EQ (published.size(), 1u);
        EXPECT_EQ (published[0].source, 16);
    }
    EXPECT_TRUE (p.apvts.state.getChildWithName ("MODS").isEquivalentTo (modsBefore)) << "the state is left alone";

    TavrinAudioProcessor live;
    ASSERT_TRUE (live.modMatrix().addSlot (lfo3, live.modMatrix().findDestination ("subLevel"), 0.3f));
    auto g = uniform (0.5f);
    // Gene 41 rests at 0.5. Here it is 0.4 above that; doubled to 0.8 and squared, this gives the
    // 0.64 expected below.
    g[41] = 0.9f;
    TavrinClone::writeGenome (live, g, sustained(), false);
    EXPECT_TRUE (hasSlot (live, lfo3, "subLevel"));
    EXPECT_TRUE (hasSlot (live, 0, "osc1Pos"));
    for (const auto& s : slots (live))
        if (s.source == 0)
        {
            EXPECT_TRUE (s.bipolar);
            EXPECT_NEAR (s.amount, 0.64f, 1e-5f);
        }
    // Three children are the foreign slot, the one from source 16 that a halfway genome asks for,
    // and the new one from source 0.
    EXPECT_EQ (live.apvts.state.getChildWithName ("MODS").getNumChildren(), 3);

    // Applying the same genome again changes nothing and republishes nothing.
    ChangeCounter counter;
    live.addListener (&counter);
    ModMatrixStateAccess::setDirty (live.modMatrix(), false);
    TavrinClone::writeGenome (live, g, sustained(), false);
    // The counter is destroyed before the processor, so it must be removed first or the processor
    // would keep a dangling pointer to it.
    live.removeListener (&counter);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_FALSE (ModMatrixStateAccess::dirty (live.modMatrix()));

    // A slot the genome no longer asks for is removed; the foreign one stays.
    TavrinClone::writeGenome (live, uniform (0.5f), sustained(), false);
    EXPECT_FALSE (hasSlot (live, 0, "osc1Pos"));
    EXPECT_TRUE (hasSlot (live, lfo3, "subLevel"));
}

TEST (CloneCandidates, PreparationGivesTheCloningStartingState)
{
    const ScopedContentRoot root ("lab", "ClonePreparation");
    TavrinAudioProcessor p;
    auto& presets = PresetManager::of (p);
    // Both counts are taken before preparation because the checks compare against them: the load
    // count must stay equal, and the history must grow by exactly one.
    const auto loads = presets.loadCount.load();
    const auto snapshots = presets.getHistory().size();
    // This slot and the next three changes move the processor away from the Init sound, so that
    // the reset has something to undo. With one LFO set here, the later check for at least two
    // shows that preparation raises the count.
    ASSERT_TRUE (p.modMatrix().addSlot (0, p.modMatrix().findDestination ("osc1Pos"), 0.3f));
    p.apvts.getParameter ("osc1Level")->setValueNotifyingHost (0.1f);
    p.apvts.getParameter ("fxRevOn")->setValueNotifyingHost (1.0f);
    p.setLfoCount (1);

    TavrinClone::prepareProcessor (p, sustained(), {}, {});

    EXPECT_EQ (presets.loadCount.load(), loads) << "the reset is no preset load";
    EXPECT_EQ (presets.getHistory().size(), snapshots + 1) << "one undo snapshot of the Init sound";
    EXPECT_EQ (presets.getCurrentInfo().name, "Init");
    EXPECT_TRUE (p.modMatrix().slots().empty());
    EXPECT_EQ (p.getEnvelopeCount(), 5);
    EXPECT_GE (p.getLfoCount(), 2);
    EXPECT_EQ (Fx::rackToString (p.fxRackState().getFxRack (0)), "Eq:0;Dist:0;Chor:0;Dly:0;Rev:0");
    for (const auto* id : { "fxEqOn", "fxDistOn", "fxChorOn", "fxDlyOn", "fxRevOn", "fxDlySync", "osc1Rand", "osc2Rand",
                            "osc3Rand", "lfo1Sync", "lfo2Sync", "env3S", "env4S" })
        EXPECT_EQ (value (p, id), 0.0f) << id;
    EXPECT_NEAR (value (p, "osc1Level"), 0.8f, 1e-5f) << "back to the Init sound";
    EXPECT_NEAR (value (p, "env4DC"), -0.6f, 1e-5f);
    EXPECT_NEAR (value (p, "env2S"), 1.0f, 1e-5f);
}

TEST (CloneCandidates, OscillatorThreeGetsTheTargetsTableOrItsSampleAtItsOwnPitch)
{
    const ScopedContentRoot root ("lab", "CloneCandidatesSample");
    const auto file = TestFolders::root().getChildFile ("lab").getChildFile ("hit.wav");
    // The WAV must exist before the hybrid targets below refer to it. It holds a quarter of a
    // second of sound, 8000 samples at 32 kHz.
    ASSERT_TRUE (ContentFixtures::writeWav (file, { CloneSignals::sine (8000, 220.0, 32000.0) }, 32000.0));

    TavrinAudioProcessor p;
    CloneTarget withTable;
    withTable.tableAvailable = true;
    // A frequency of 1 at a rate of 2048 puts exactly one cycle into the 2048 samples, which is
    // one complete wavetable frame.
    const std::vector<std::vector<float>> frames { CloneSignals::sine (2048, 1.0, 2048.0, 1.0f) };
    TavrinClone::prepareProcessor (p, withTable, frames, "Cloned");
    EXPECT_EQ (value (p, "osc3Type"), 0.0f);
    EXPECT_GE (value (p, "osc3Table"), 46.0f) << "the user table";
    // Oscillators are counted from zero here, so index 2 is oscillator 3. The check is fatal
    // because the next line dereferences the pointer.
    ASSERT_NE (p.oscillatorContent().getUserTable (2), nullptr);
    EXPECT_EQ (p.oscillatorContent().getUserTable (2)->name, "Cloned");

    struct Case { int note; float octave, semitones; };
    // The sample's note is tuned back to 60 by splitting the difference into octaves and
    // semitones, rounded toward zero. Note 30 needs 30 semitones, or 2 octaves and 6; note 69
    // needs -9, which stays 0 octaves and -9 instead of becoming -1 and +3.
    for (const auto c : { Case { 69, 0.0f, -9.0f }, Case { 30, 2.0f, 6.0f }, Case { 60, 0.0f, 0.0f }, Case { 96, -3.0f, 0.0f } })
    {
        CloneTarget hybrid;
        hybrid.sampleInOscC = true;
        hybrid.file = file;
        hybrid.note = c.note;
        TavrinClone::prepareProcessor (p, hybrid, {}, {});
        EXPECT_EQ (value (p, "osc3Oct"), c.octave) << c.note;
        EXPECT_EQ (value (p, "osc3Semi"), c.semitones) << c.note;
        EXPECT_EQ (value (p, "osc3Type"), 1.0f);
        EXPECT_EQ (value (p, "osc3ZoneOn"), 1.0f);
        EXPECT_EQ (value (p, "osc3SmpLoopMode"), 0.0f);
        EXPECT_NE (p.oscillatorContent().getSample (2), nullptr);
    }

    // Writing a hybrid genome shapes the sample's zone envelope instead of a table position.
    CloneTarget hybrid;
    hybrid.sampleInOscC = true;
    auto g = uniform (0.5f);
    // Gene 14 switches oscillator 3 on, and gene 15 sets the zone's decay while its sustain stays
    // at zero.
    g[14] = 1.0f;
    g[15] = 0.35f;
    TavrinClone::writeGenome (p, g, hybrid, true);
    EXPECT_EQ (value (p, "osc3On"), 1.0f);
    EXPECT_EQ (value (p, "osc3ZoneS"), 0.0f);
    EXPECT_NEAR (value (p, "osc3ZoneD"), 0.255f, 1e-3f);
}

TEST (CloneCandidates, DiscreteGenesAreExactlyTheSwitchesAndLists)
{
    int count = 0;
    // The loop goes one step past each end, so an index outside the genome that passed as discrete
    // would upset the count.
    for (int gene = -1; gene <= CloneGenome::numGenes; ++gene)
        count += TavrinClone::isDiscreteGene (gene) ? 1 : 0;
    EXPECT_EQ (count, 25);
    for (const auto gene : { 0, 4, 14, 25, 50, 63, 67, 72, 76, 82 })
        EXPECT_TRUE (TavrinClone::isDiscreteGene (gene)) << gene;
    for (const auto gene : { 1, 2, 15, 22, 47, 87 })
        EXPECT_FALSE (TavrinClone::isDiscreteGene (gene)) << gene;
}

} // namespace cloneCandidatesTest
