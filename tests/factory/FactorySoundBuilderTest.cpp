/*
 * Checks that each builder call leaves the intended parameters, modulation slots, effect units,
 * steps and LFO shapes in a processor. The fixture gives each test a new processor p and a builder
 * b that writes to it; the tests call b and then read p back through the helpers. Parameters are
 * compared in plain units, while names, steps and shapes are also checked in the stored state
 * tree. Several tests call the same method twice, because a later call must reuse or replace what
 * an earlier one left.
 */
#include "factory/FactorySoundBuilder.h"

#include "engine/mod/ModShape.h"
#include "engine/tables/TempoTables.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/racks/FxRackState.h"
#include "sequencer/step/StepSequencer.h"

#include <gtest/gtest.h>

namespace factorySoundBuilderTest
{

namespace
{
    // Type numbers as held in slot.type, for the units that fx() is asked for as "Rev" and "Phas".
    constexpr int reverbType = 8, phaserType = 5;

    // Converts the stored 0 to 1 value back to plain units. An unknown id records a failure and
    // yields 0; EXPECT is used because ASSERT cannot return from a function with a result.
    float valueOf (TavrinAudioProcessor& p, const juce::String& id)
    {
        auto* parameter = p.apvts.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        return parameter == nullptr ? 0.0f : parameter->convertFrom0to1 (parameter->getValue());
    }

    int countUnits (TavrinAudioProcessor& p, int type)
    {
        int n = 0;
        for (const auto& unit : p.fxRackState().getFxRack (0))
            n += unit.slot.type == type ? 1 : 0;
        return n;
    }

    // Keeps the matrix order, so index 0 is the earlier slot when several lead to one destination.
    std::vector<Mod::Slot> slotsTo (TavrinAudioProcessor& p, const char* destinationId)
    {
        std::vector<Mod::Slot> found;
        for (const auto& slot : p.modMatrix().slots())
            if (slot.dest == p.modMatrix().findDestination (destinationId))
                found.push_back (slot);
        return found;
    }

    class FactorySoundBuilderTest : public testing::Test
    {
    protected:
        // Must stay ahead of b, which takes its address: members are constructed in the order they
        // are declared.
        TavrinAudioProcessor p;
        B b { &p };
    };
}

TEST_F (FactorySoundBuilderTest, MacrosUseTheirSourceAndTheLaterNameWins)
{
    // The source is not the index plus one fixed offset: 3 gives 39, which is 36 more, while 4 and
    // 7 give 42 and 45, which is 38 more. The cases cover both sides of that jump.
    struct Case { int index; const char* destination; int source; };
    for (const auto& c : { Case { 3, "fltReso", 39 }, Case { 4, "fltCutoff", 42 }, Case { 7, "osc1Pos", 45 } })
    {
        b.macro (c.index, "First", c.destination, 0.5f);
        b.macro (c.index, "Second", c.destination, 0.25f);

        const auto slots = slotsTo (p, c.destination);
        ASSERT_EQ (slots.size(), 1u) << c.index;
        EXPECT_EQ (slots[0].source, c.source) << c.index;
        EXPECT_FLOAT_EQ (slots[0].amount, 0.5f) << "the processor refuses the duplicate";
        // The stored name counts from 1, so index 3 is macroName4. Unlike the amount, it is
        // replaced by the second call.
        EXPECT_EQ (p.apvts.state.getProperty ("macroName" + juce::String (c.index + 1)).toString(), "Second");
    }
}

TEST_F (FactorySoundBuilderTest, SetConvertsPlainValuesAndIgnoresUnknownIds)
{
    b.set ("fltCutoff", 900.0f);
    b.set ("env1A", 0.8f);
    b.set ("osc1Oct", 9.0f);       // clamped to the range
    b.set ("osc1UniVoices", 3.4f); // rounded to a step
    EXPECT_NEAR (valueOf (p, "fltCutoff"), 900.0f, 1.0f);
    EXPECT_NEAR (valueOf (p, "env1A"), 0.8f, 1.0e-3f);
    EXPECT_EQ (valueOf (p, "osc1Oct"), 4.0f);
    EXPECT_EQ (valueOf (p, "osc1UniVoices"), 3.0f);

    // Comparing the whole state as text shows that neither call leaves a trace anywhere, not just
    // in one parameter.
    const auto before = p.apvts.copyState().toXmlString();
    b.set ("noSuchParameter", 1.0f);
    b.mod (0, "noSuchParameter", 1.0f);
    EXPECT_EQ (p.apvts.copyState().toXmlString(), before);
}

TEST_F (FactorySoundBuilderTest, FxFindsOrAddsTheMainRacksFirstInstance)
{
    const auto reverbsBefore = countUnits (p, reverbType);
    b.fx ("Rev", { { "Mix", 0.3f } });
    b.fx ("Rev", { { "Size", 0.8f } });
    // The starting rack may or may not hold a reverb. Either way the second call must find the
    // first one's unit and not add another.
    EXPECT_EQ (countUnits (p, reverbType), juce::jmax (1, reverbsBefore));
    EXPECT_NEAR (valueOf (p, "fxRevMix"), 0.3f, 1.0e-4f);
    EXPECT_NEAR (valueOf (p, "fxRevSize"), 0.8f, 1.0e-4f);

    ASSERT_EQ (countUnits (p, phaserType), 0);
    b.fx ("Phas", { { "Mix", 0.0f } });
    EXPECT_EQ (countUnits (p, phaserType), 1);
    // Asking for the effect switches it on even with a mix of 0.
    EXPECT_EQ (valueOf (p, "fxPhasOn"), 1.0f);
    EXPECT_EQ (valueOf (p, "fxPhasMix"), 0.0f);
    EXPECT_TRUE (p.apvts.state.getProperty ("fxLayout").toString().contains ("Phas"));

    // Names are matched by case: "rev" must not reach the "Rev" unit, so the rack and the mix of
    // 0.3 stay as they were.
    const auto rack = p.fxRackState().getFxRack (0);
    b.fx ("rev", { { "Mix", 1.0f } });
    b.fx ("Nope", { { "Mix", 1.0f } });
    EXPECT_EQ (p.fxRackState().getFxRack (0), rack);
    EXPECT_NEAR (valueOf (p, "fxRevMix"), 0.3f, 1.0e-4f);
}

TEST_F (FactorySoundBuilderTest, StepsStoreSixteenAtMostAndLeaveTheRest)
{
    auto& steps = p.getStepSequencer().steps;
    // Step 6 lies beyond the three steps written next, so these values must survive the call.
    steps[5].pitch.store (7);
    steps[5].on.store (0);

    // -99 marks a rest and is stored as on 0 with pitch 0. It is not treated as a very low pitch,
    // unlike -30 below, which is limited to -24.
    b.steps ({ 0, -99, 12 }, 0.7f);
    const int on[] = { 1, 0, 1 }, pitch[] = { 0, 0, 12 };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (steps[(size_t) i].on.load(), on[i]) << i;
        EXPECT_EQ (steps[(size_t) i].pitch.load(), pitch[i]) << i;
        EXPECT_FLOAT_EQ (steps[(size_t) i].velocity.load(), 0.7f) << i;
        EXPECT_FLOAT_EQ (steps[(size_t) i].modulation.load(), (float) i / 15.0f) << i;
    }
    EXPECT_EQ (steps[5].pitch.load(), 7);
    EXPECT_EQ (steps[5].on.load(), 0);
    EXPECT_EQ (valueOf (p, "seqSteps"), 3.0f);
    // Each step is stored as on, pitch, velocity and modulation, with three decimals for the last
    // two. The second step's modulation is 1 / 15, hence 0.067.
    EXPECT_TRUE (p.apvts.state.getChildWithName ("SEQSTEPS").getProperty ("steps").toString()
                     .startsWith ("1,0,0.700,0.000;0,0,0.700,0.067;1,12,"));

    // Twenty values are given and sixteen are kept: the 5 lands on the last step and 6 to 9 are
    // dropped. The velocity of 2 is limited to 1.
    b.steps ({ 30, -30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 8, 9 }, 2.0f);
    EXPECT_EQ (steps[0].pitch.load(), 24);
    EXPECT_EQ (steps[1].pitch.load(), -24);
    EXPECT_EQ (steps[15].pitch.load(), 5);
    EXPECT_FLOAT_EQ (steps[15].modulation.load(), 1.0f);
    EXPECT_FLOAT_EQ (steps[15].velocity.load(), 1.0f);
    EXPECT_EQ (valueOf (p, "seqSteps"), 16.0f);
}

TEST_F (FactorySoundBuilderTest, LfoSyncFollowsTheDivisionsLength)
{
    // A triplet lasts two thirds of its plain length and a dotted one one and a half times: 1 beat
    // becomes 2/3 or 1.5, and 0.25 becomes 0.375. Division 20 is stored as 14. The cases share one
    // LFO, so each call must also clear the flag the previous one set.
    struct Case { int division; float storedDivision; float trip; float dot; double beats; };
    for (const auto& c : { Case { 9, 9.0f, 1.0f, 0.0f, 2.0 / 3.0 },
                           Case { 12, 12.0f, 0.0f, 1.0f, 1.5 },
                           Case { 3, 3.0f, 0.0f, 0.0f, 4.0 },
                           Case { 20, 14.0f, 0.0f, 1.0f, 0.375 } })
    {
        b.lfoSync (0, c.division, 1);
        EXPECT_EQ (valueOf (p, "lfo1Sync"), 1.0f) << c.division;
        EXPECT_EQ (valueOf (p, "lfo1Div"), c.storedDivision) << c.division;
        EXPECT_EQ (valueOf (p, "lfo1Trip"), c.trip) << c.division;
        EXPECT_EQ (valueOf (p, "lfo1Dot"), c.dot) << c.division;
        EXPECT_EQ (valueOf (p, "lfo1Mode"), 1.0f) << c.division;
        // lfo1Beat holds an index into the rate table, so the test compares the length found there
        // and not the index.
        const auto beat = (int) valueOf (p, "lfo1Beat");
        EXPECT_DOUBLE_EQ (syncRateTable()[(size_t) beat].beats, c.beats) << c.division;
    }

    // The index counts from 0 and the parameter names from 1, so 11 addresses lfo12.
    b.lfoRate (11, 0.07f, 2);
    EXPECT_EQ (valueOf (p, "lfo12Sync"), 0.0f);
    EXPECT_NEAR (valueOf (p, "lfo12Rate"), 0.07f, 1.0e-3f);
    EXPECT_EQ (valueOf (p, "lfo12Mode"), 2.0f);
}

TEST_F (FactorySoundBuilderTest, LfoShapeStoresThePreset)
{
    TavrinAudioProcessor reference;
    reference.lfoShapes().setShape (1, Mod::shapePreset (17));
    b.lfoShape (1, 17);
    const auto stored = [] (TavrinAudioProcessor& q) { return q.apvts.state.getChildWithName ("LFOSHAPES").getProperty ("lfo2").toString(); };
    // Two empty strings would compare equal, so the shape must first be shown to be stored at all.
    EXPECT_FALSE (stored (p).isEmpty());
    EXPECT_EQ (stored (p), stored (reference));
}

TEST_F (FactorySoundBuilderTest, RandomShapesComeOutTheSameOnEveryBuild)
{
    // A factory sound with a random LFO shape must be the same file each time the library
    // is written: renders of it are compared across builds.
    const auto stored = [] (TavrinAudioProcessor& q) { return q.apvts.state.getChildWithName ("LFOSHAPES").getProperty ("lfo2").toString(); };
    for (const int shape : { 9, 10, 11 })
    {
        // A fresh processor is compared with p, which already carries the shapes of earlier
        // rounds, so the result may not depend on what came before.
        TavrinAudioProcessor again;
        B { &again }.lfoShape (1, shape);
        b.lfoShape (1, shape);
        EXPECT_FALSE (stored (p).isEmpty()) << shape;
        EXPECT_EQ (stored (p), stored (again)) << shape;
    }
}

TEST_F (FactorySoundBuilderTest, FmAddsSlotsOnlyForAmountsThatAreSet)
{
    const auto slotsBefore = p.modMatrix().slots().size();
    b.fm (3.5f, 0.4f, 0.0f, 0.0f, 0.5f, 0.2f, 0.3f, 0.0f, 1.0f);
    EXPECT_EQ (p.modMatrix().slots().size(), slotsBefore);
    // The ratio becomes semitones: 12 * log2 (3.5) is about 21.69.
    EXPECT_NEAR (valueOf (p, "osc2Coarse"), 21.69f, 0.01f);
    EXPECT_EQ (valueOf (p, "osc2Level"), 0.0f);
    EXPECT_NEAR (valueOf (p, "fmAmount"), 0.4f, 1.0e-4f);
    EXPECT_EQ (valueOf (p, "env2H"), 0.0f);

    b.fm (2.0f, 0.4f, 0.3f, 0.0f, 0.5f, 0.2f, 0.3f, 0.2f, 2.0f);
    // The third and eighth arguments, 0 in the first call, are now 0.3 and 0.2, and each brings
    // one slot. The last argument is the ratio for osc1: 2 gives 12 semitones.
    EXPECT_EQ (p.modMatrix().slots().size(), slotsBefore + 2);
    EXPECT_NEAR (valueOf (p, "osc1Coarse"), 12.0f, 1.0e-3f);
    EXPECT_NEAR (valueOf (p, "osc2Coarse"), 24.0f, 1.0e-3f);
    ASSERT_EQ (slotsTo (p, "fmAmount").size(), 2u);
    EXPECT_EQ (slotsTo (p, "fmAmount")[0].source, 16);
    EXPECT_EQ (slotsTo (p, "fmAmount")[1].source, 32);
}

TEST_F (FactorySoundBuilderTest, PartialVibratoAndGlide)
{
    b.partial (2.0f, 0.3f, 0.4f, 0.1f);
    EXPECT_EQ (valueOf (p, "osc3On"), 1.0f);
    // The level itself stays 0, as the partial's loudness is left to the slot from source 17
    // checked below.
    EXPECT_EQ (valueOf (p, "osc3Level"), 0.0f);
    EXPECT_NEAR (valueOf (p, "osc3Coarse"), 12.0f, 1.0e-3f);
    EXPECT_NEAR (valueOf (p, "env3R"), 0.4f, 1.0e-3f);
    ASSERT_EQ (slotsTo (p, "osc3Level").size(), 1u);
    EXPECT_EQ (slotsTo (p, "osc3Level")[0].source, 17);

    b.vibrato (5.0f, 0.05f, 0.3f);
    EXPECT_EQ (valueOf (p, "lfo1Mode"), 1.0f);
    EXPECT_NEAR (valueOf (p, "lfo1Rise"), 0.4f, 1.0e-3f);
    ASSERT_EQ (slotsTo (p, "osc1Fine").size(), 1u);

    b.monoGlide (0.08f);
    EXPECT_EQ (valueOf (p, "voiceMono"), 1.0f);
    EXPECT_EQ (valueOf (p, "voiceLegato"), 1.0f);
    EXPECT_NEAR (valueOf (p, "portaTime"), 0.08f, 1.0e-3f);
}

TEST (RatioToSemis, IsTwelveTimesTheOctaves)
{
    EXPECT_FLOAT_EQ (ratioToSemis (2.0f), 12.0f);
    EXPECT_FLOAT_EQ (ratioToSemis (1.0f), 0.0f);
    // 3.5 is about 1.807 octaves, and 12 * 1.807 is about 21.688.
    EXPECT_NEAR (ratioToSemis (3.5f), 21.688f, 1.0e-3f);
}

} // namespace factorySoundBuilderTest
