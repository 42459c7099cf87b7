/*
 * Runs the factory sound recipes on a real TavrinAudioProcessor and reads back what they leave
 * behind. library() yields a list of Defs, and a Def's build function writes through a B that
 * points at the processor. The tests then look at parameters in their own units, at modulation
 * slots and at the state tree. Built gives a recipe a processor of its own, while the test that
 * goes through the whole list shares one processor and must reset it before each recipe.
 */
#include "factory/FactorySoundList.h"

#include "engine/mod/ModShape.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/racks/FxRackState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace factorySoundListTest
{

namespace
{
    // The host-side value is normalised to 0..1, so it is converted back to the parameter's own
    // range before a test compares it. EXPECT_NE does not stop the function, which is why the null
    // case needs its own return. The 0 it gives lets the test run on, already marked as failed.
    float valueOf (TavrinAudioProcessor& p, const juce::String& id)
    {
        auto* parameter = p.apvts.getParameter (id);
        EXPECT_NE (parameter, nullptr) << id;
        return parameter == nullptr ? 0.0f : parameter->convertFrom0to1 (parameter->getValue());
    }

    // The result refers into the list passed in, so that list must outlive it. A missing name is
    // recorded as a failure and answered with the first entry, which requires a list that is not
    // empty.
    const Def& find (const std::vector<Def>& list, const char* name)
    {
        for (const auto& def : list)
            if (juce::String (def.name) == name)
                return def;
        ADD_FAILURE() << "no sound " << name;
        return list.front();
    }

    /** Runs a recipe on a fresh processor. */
    struct Built
    {
        explicit Built (const char* name)
        {
            // auto makes a copy of the Def here. The copy stays usable even if library() returns a
            // temporary, which would be gone at the end of this statement.
            auto def = find (library(), name);
            B b { &p };
            def.build (b);
        }

        // Compares destination indexes, because slots store the index and not the id. Exactly one
        // match is expected. With none, a default Slot comes back so that the caller's later
        // checks can still run, and with several the first one is used.
        Mod::Slot onlySlotTo (const char* destinationId)
        {
            std::vector<Mod::Slot> found;
            for (const auto& slot : p.modMatrix().slots())
                if (slot.dest == p.modMatrix().findDestination (destinationId))
                    found.push_back (slot);
            EXPECT_EQ (found.size(), 1u) << destinationId;
            return found.empty() ? Mod::Slot {} : found.front();
        }

        // Members are constructed before the constructor body runs, so the recipe always starts
        // from the processor's default state.
        TavrinAudioProcessor p;
    };
}

TEST (FactorySoundList, FortyNamedSoundsInTheirFolders)
{
    const auto list = library();
    ASSERT_EQ (list.size(), 40u);

    // The folder counts add up to the 40 sounds asserted above: 8 + 6 + 6 + 5 + 4 + 3 + 4 + 3 + 1.
    const std::map<juce::String, int> expected { { "Bass", 8 }, { "Lead", 6 }, { "Pad", 6 }, { "Pluck", 5 },
                                                 { "Keys", 4 }, { "Seq", 3 }, { "FX", 4 }, { "Synth", 3 },
                                                 { "Template", 1 } };
    const std::map<juce::String, juce::String> codes { { "Bass", "BA" }, { "Lead", "LD" }, { "Pad", "PD" },
                                                       { "Pluck", "PL" }, { "Keys", "KY" }, { "Seq", "SQ" },
                                                       { "FX", "FX" }, { "Synth", "SY" }, { "Template", "TP" } };
    std::map<juce::String, int> counts;
    std::set<juce::String> names;
    for (const auto& def : list)
    {
        // operator[] starts an unseen folder at 0, so a folder missing from the expected map adds
        // a key and makes the final map comparison fail.
        ++counts[def.folder];
        EXPECT_TRUE (names.insert (def.name).second) << def.name;
        // A sound in "Bass" must have a name that begins with "BA - ". at() throws for a folder
        // without a code, which ends the test instead of quietly adding an empty code.
        EXPECT_TRUE (juce::String (def.name).startsWith (codes.at (def.folder) + " - ")) << def.name;
        EXPECT_FALSE (juce::String (def.category).isEmpty()) << def.name;
        EXPECT_FALSE (juce::String (def.description).isEmpty()) << def.name;
        EXPECT_EQ (juce::StringArray::fromTokens (def.tags, ",", "").size(), 3) << def.name;
        EXPECT_TRUE (def.build != nullptr) << def.name;
    }
    EXPECT_EQ (counts, expected);
    EXPECT_EQ (juce::String (list.front().name), "BA - Reese Classic");
    EXPECT_EQ (juce::String (list.back().name), "TP - Init Template");
}

TEST (FactorySoundList, EveryIdTheRecipesNameExists)
{
    // The builder skips unknown ids without a word, so a renamed parameter would quietly
    // change a factory sound: every id the recipes write or modulate must exist.
    TavrinAudioProcessor p;
    for (const auto* id : { "subOn", "subShape", "subLevel", "fltDrive", "portaTime", "osc1Warp1Mode",
                            "osc1Warp1Amt", "lfo1Delay", "lfo1Rise", "noiseOn", "noiseType", "noiseLevel",
                            "noiseCutoff", "noiseColor", "seqMode", "seqRate", "osc1On", "fxChorMix",
                            "fxCompMix", "fxDistDrive", "fxDistMix", "fxRevMix", "fxRevSize", "fxDlyMix",
                            "fxPhasMix", "env1H", "fltEnvAmt", "lfo2Beat", "lfo2Trip", "lfo2Dot" })
        EXPECT_NE (p.apvts.getParameter (id), nullptr) << id;

    // Being a parameter is not enough for these ids: the recipes use them as modulation targets,
    // so the matrix must also give them an index of 0 or more.
    for (const auto* id : { "fltCutoff", "fltReso", "osc1Pos", "osc2Pos", "osc1Coarse", "osc2Coarse",
                            "osc1Fine", "osc1Level", "osc1UniDetune", "osc1Warp1Amt", "fxRevMix", "fxDlyMix" })
        EXPECT_GE (p.modMatrix().findDestination (id), 0) << id;
}

TEST (FactorySoundList, EveryRecipeLeavesFiniteParametersAndOnlyFourUseEnvelopeTwo)
{
    const std::set<juce::String> expected { "BA - Hoover", "LD - Sync Lead", "FX - Laser Zap", "SY - 808 Boom" };
    std::set<juce::String> envelopeTwo;
    // One processor reset between recipes, as the library writer does it.
    TavrinAudioProcessor p;
    // Taken before any recipe has run, so it describes the untouched processor.
    const auto initial = p.apvts.copyState();
    for (const auto& def : library())
    {
        // Without this reset, slots and values from the previous recipe would still be there and
        // would be counted under the wrong name.
        p.applyState (initial, false);
        B b { &p };
        def.build (b);
        for (auto* parameter : p.getParameters())
            ASSERT_TRUE (std::isfinite (parameter->getValue())) << def.name;
        // A sound joins the set when at least one of its slots has source 16. The set ignores
        // repeats, so a recipe with several such slots still counts once.
        for (const auto& slot : p.modMatrix().slots())
            if (slot.source == 16)
                envelopeTwo.insert (def.name);
    }
    EXPECT_EQ (envelopeTwo, expected);
}

TEST (FactorySoundList, InitTemplateMapsTheFourMacros)
{
    Built t ("TP - Init Template");
    struct Case { int source; const char* destination; float amount; const char* name; };
    const Case cases[] = { { 36, "fltCutoff", -0.6f, "Cutoff" }, { 37, "fltReso", 0.6f, "Resonance" },
                           { 38, "fxRevMix", 0.5f, "Reverb" }, { 39, "fxDlyMix", 0.4f, "Delay" } };
    const auto slots = t.p.modMatrix().slots();
    ASSERT_GE (slots.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        // The macro slots are expected to be the last four, in macro order. With 6 slots, i = 0
        // reads slot 2 and i = 3 reads slot 5. The assertion on the size keeps the unsigned
        // subtraction from wrapping round.
        const auto& slot = slots[slots.size() - 4 + i];
        EXPECT_EQ (slot.source, cases[i].source);
        EXPECT_EQ (slot.dest, t.p.modMatrix().findDestination (cases[i].destination));
        EXPECT_FLOAT_EQ (slot.amount, cases[i].amount);
        // The name properties count from 1, so i = 0 reads "macroName1".
        EXPECT_EQ (t.p.apvts.state.getProperty ("macroName" + juce::String (i + 1)).toString(), cases[i].name);
    }

    std::set<int> types;
    for (const auto& unit : t.p.fxRackState().getFxRack (0))
        types.insert (unit.slot.type);
    EXPECT_EQ (types.count (8), 1u);
    EXPECT_EQ (types.count (7), 1u);
    // Both effects are switched on with their mix at 0, so it is the slots from sources 38 and 39
    // that bring them in.
    EXPECT_EQ (valueOf (t.p, "fxRevMix"), 0.0f);
    EXPECT_EQ (valueOf (t.p, "fxDlyMix"), 0.0f);
    EXPECT_EQ (valueOf (t.p, "fxRevOn"), 1.0f);
    EXPECT_EQ (valueOf (t.p, "fxDlyOn"), 1.0f);
    // The cutoff passes through the normalised range and back, so it is compared with a tolerance
    // of 8, a thousandth of 8000.
    EXPECT_NEAR (valueOf (t.p, "fltCutoff"), 8000.0f, 8.0f);
}

TEST (FactorySoundList, TranceGateOpensOnlyThroughItsLfo)
{
    Built t ("SQ - Trance Gate");
    // With the base level at 0, the oscillator is heard only as far as the single slot below lifts
    // it, by 0.85 of the source.
    EXPECT_EQ (valueOf (t.p, "osc1Level"), 0.0f);
    const auto gate = t.onlySlotTo ("osc1Level");
    EXPECT_EQ (gate.source, 0);
    EXPECT_FLOAT_EQ (gate.amount, 0.85f);
    EXPECT_EQ (valueOf (t.p, "lfo1Sync"), 1.0f);
    EXPECT_EQ (valueOf (t.p, "lfo1Div"), 3.0f);
    EXPECT_EQ (valueOf (t.p, "lfo1Mode"), 1.0f);

    // A second processor is given the expected preset directly and the stored texts are compared,
    // so the test does not depend on how a shape is written out. Shape index 0 is stored under
    // "lfo1".
    TavrinAudioProcessor reference;
    reference.lfoShapes().setShape (0, Mod::shapePreset (17));
    const auto shape = [] (TavrinAudioProcessor& q) { return q.apvts.state.getChildWithName ("LFOSHAPES").getProperty ("lfo1").toString(); };
    EXPECT_EQ (shape (t.p), shape (reference));
}

TEST (FactorySoundList, RecipesThatShapeTheirSource)
{
    {
        Built wind ("FX - Wind");
        EXPECT_EQ (valueOf (wind.p, "osc1On"), 0.0f);
        EXPECT_EQ (valueOf (wind.p, "noiseOn"), 1.0f);
        EXPECT_EQ (valueOf (wind.p, "noiseType"), 10.0f);
    }
    {
        Built chord ("SY - Chord Stab");
        // Semitone offsets for oscillators 1 to 3. Together 0, 7 and 3 form a minor triad, with
        // the fifth on the second oscillator.
        const float semis[] = { 0.0f, 7.0f, 3.0f };
        for (int k = 1; k <= 3; ++k)
        {
            EXPECT_EQ (valueOf (chord.p, "osc" + juce::String (k) + "Table"), 20.0f);
            EXPECT_EQ (valueOf (chord.p, "osc" + juce::String (k) + "Semi"), semis[k - 1]);
        }
    }
    {
        Built riser ("FX - Riser");
        EXPECT_EQ (valueOf (riser.p, "fltType"), 1.0f);
        EXPECT_NEAR (valueOf (riser.p, "fltCutoff"), 200.0f, 1.0f);
        EXPECT_EQ (valueOf (riser.p, "lfo1Mode"), 2.0f);
        EXPECT_EQ (valueOf (riser.p, "lfo1Div"), 1.0f);
        // Both amounts are positive, so the modulation pushes the filter up from its low start at
        // 200 and raises the pitch along with it.
        EXPECT_FLOAT_EQ (riser.onlySlotTo ("fltCutoff").amount, 0.8f);
        EXPECT_FLOAT_EQ (riser.onlySlotTo ("osc1Coarse").amount, 0.12f);
    }
    {
        Built arp ("SQ - Arp Pluck");
        EXPECT_EQ (valueOf (arp.p, "seqMode"), 1.0f);
        EXPECT_EQ (valueOf (arp.p, "seqRate"), 7.0f);
    }
}

} // namespace factorySoundListTest
