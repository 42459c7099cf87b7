/*
 * Checks the helpers that read and write PARAM children of a state tree, and the conversion of old
 * LFO rates built on them. Trees are made in memory without a processor. The lfoRateV2 property
 * tells migrateLfoRates whether a tree is already converted, and rates are compared in beats
 * rather than by table index.
 */
#include "engine/tables/TempoTables.h"
#include "plugin/state/StateParams.h"

#include <gtest/gtest.h>

namespace stateParamsTest
{

namespace
{
    // Passing true for converted sets the marker of an already migrated state; without it the tree
    // counts as old.
    juce::ValueTree stateWith (std::initializer_list<std::pair<const char*, double>> params, bool converted)
    {
        juce::ValueTree tree ("PARAMS");
        if (converted)
            tree.setProperty ("lfoRateV2", true, nullptr);
        for (const auto& [id, value] : params)
            setStateParamValue (tree, id, value);
        return tree;
    }

    // The stored value is an index into syncRateTable(). The parameter must exist and be in range,
    // as neither is checked.
    double beatsOf (const juce::ValueTree& tree, const char* id)
    {
        const auto k = (int) *getStateParamValue (tree, id);
        return syncRateTable()[(size_t) k].beats;
    }
}

TEST (StateParams, SetAppendsAMissingParamAndUpdatesAnExistingOne)
{
    juce::ValueTree tree ("PARAMS");
    tree.appendChild (juce::ValueTree ("MODS"), nullptr);

    setStateParamValue (tree, "fltCutoff", 1000.0);
    ASSERT_EQ (tree.getNumChildren(), 2);
    EXPECT_EQ (tree.getChild (1).getType().toString(), "PARAM");
    EXPECT_EQ (tree.getChild (1).getProperty ("id").toString(), "fltCutoff");

    setStateParamValue (tree, "fltCutoff", 500.0);
    EXPECT_EQ (tree.getNumChildren(), 2);
    EXPECT_FLOAT_EQ (*getStateParamValue (tree, "fltCutoff"), 500.0f);
    EXPECT_FALSE (getStateParamValue (tree, "missing").has_value());
}

TEST (StateParams, LegacyDivisionsBecomeSyncRates)
{
    struct Case { double div; double beats; const char* flag; };
    // The beats include the flag's effect: a triplet gives 1 * 2/3, a dotted rate 0.25 * 1.5 =
    // 0.375. Values off either end of the old list still give a valid rate.
    const Case cases[] = {
        { 9.0, 2.0 / 3.0, "lfo3Trip" },
        { 20.0, 0.375, "lfo3Dot" },  // past the table: the last division
        { -3.0, 32.0, nullptr },
        { 5.0, 1.0, nullptr },
    };

    for (const auto& c : cases)
    {
        auto tree = stateWith ({ { "lfo3Div", c.div } }, false);
        migrateLfoRates (tree);

        EXPECT_NEAR (beatsOf (tree, "lfo3Beat"), c.beats, 1e-9) << "div " << c.div;
        if (c.flag != nullptr)
            EXPECT_FLOAT_EQ (getStateParamValue (tree, c.flag).value_or (0.0f), 1.0f) << "div " << c.div;
        else
            EXPECT_FALSE (getStateParamValue (tree, "lfo3Trip") || getStateParamValue (tree, "lfo3Dot"));
        EXPECT_TRUE ((bool) tree.getProperty ("lfoRateV2"));
    }
}

TEST (StateParams, NoteDivisionBeatsConvertOnlyInOldStates)
{
    // In an old state 11 is a note division, so it is turned into beats and then into the matching
    // table index.
    auto old = stateWith ({ { "lfo2Beat", 11.0 } }, false);
    migrateLfoRates (old);
    EXPECT_NEAR (beatsOf (old, "lfo2Beat"), syncRateTable()[(size_t) syncRateIndexForBeats (noteDivisionBeats (11.0f))].beats, 1e-9);
    EXPECT_TRUE ((bool) old.getProperty ("lfoRateV2"));

    // With the marker set, the same 11 is already a table index; converting it again would change
    // the rate.
    auto current = stateWith ({ { "lfo2Beat", 11.0 }, { "lfo1Div", 3.0 }, { "lfo1Beat", 7.0 } }, true);
    migrateLfoRates (current);
    EXPECT_FLOAT_EQ (*getStateParamValue (current, "lfo2Beat"), 11.0f);
    EXPECT_FLOAT_EQ (*getStateParamValue (current, "lfo1Beat"), 7.0f) << "both keys present: left alone";
}

} // namespace stateParamsTest
