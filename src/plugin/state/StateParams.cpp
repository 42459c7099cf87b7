/*
 * Reads and writes parameter values stored as children of a state tree, and converts older LFO
 * rates in such a tree to sync rate indexes. Lookups share one linear search that stops at the
 * first child with the id. Writes pass no undo manager, so they create no undo steps. The
 * migration uses the same helpers and marks the tree at the end, which keeps a second run from
 * taking its own indexes for note divisions.
 */
#include "plugin/state/StateParams.h"

#include "engine/tables/TempoTables.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"

namespace
{
    const juce::Identifier stateParamsParamType { "PARAM" };
    const juce::Identifier stateParamsIdKey { "id" };
    const juce::Identifier stateParamsValueKey { "value" };

    juce::ValueTree findParam (const juce::ValueTree& tree, const juce::String& id)
    {
        for (const auto& child : tree)
            if (child.hasType (stateParamsParamType) && child.getProperty (stateParamsIdKey).toString() == id)
                return child;
        return {};
    }

    /** Lengths in beats of the legacy LFO divisions 0..14. */
    constexpr double legacyDivBeats[] = { 32.0, 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25, 0.125,
                                          2.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0, 1.5, 0.75, 0.375 };
}

void setStateParamValue (juce::ValueTree& tree, const juce::String& id, double value)
{
    auto child = findParam (tree, id);
    if (! child.isValid())
    {
        child = juce::ValueTree (stateParamsParamType);
        child.setProperty (stateParamsIdKey, id, nullptr);
        tree.appendChild (child, nullptr);
    }
    child.setProperty (stateParamsValueKey, value, nullptr);
}

std::optional<float> getStateParamValue (const juce::ValueTree& tree, const juce::String& id)
{
    const auto child = findParam (tree, id);
    if (! child.isValid() || ! child.hasProperty (stateParamsValueKey))
        return std::nullopt;
    return (float) child.getProperty (stateParamsValueKey);
}

bool hasStateParam (const juce::ValueTree& tree, const juce::String& id)
{
    return findParam (tree, id).isValid();
}

void migrateLfoRates (juce::ValueTree& tree)
{
    // Must be read before the mark is set below: a marked tree already holds indexes in its beat
    // values, and converting them again would change the rates.
    const auto alreadyConverted = tree.hasProperty ("lfoRateV2");

    for (int n = 1; n <= 15; ++n)
    {
        namespace S = ParamSuffix::Lfo;
        const auto id = [n] (const char* suffix) { return lfoId (n - 1, suffix); };
        const auto div = findParam (tree, id (S::div));
        const auto beat = findParam (tree, id (S::beat));

        std::optional<double> beats;
        // The old division counts only where no beat value exists. The clamp keeps the index
        // inside the 15-entry table: 9 gives 2/3 of a beat, while 20 is read as 14 and gives
        // 0.375.
        if (div.isValid() && ! beat.isValid())
            beats = legacyDivBeats[juce::jlimit (0, 14, (int) div.getProperty (stateParamsValueKey))];
        else if (beat.isValid() && ! alreadyConverted)
            beats = noteDivisionBeats ((float) beat.getProperty (stateParamsValueKey));

        if (! beats)
            continue;

        const auto k = syncRateIndexForBeats (*beats);
        setStateParamValue (tree, id (S::beat), k);

        // The table row decides the switches: kind 1 turns on the triplet one, kind 2 the dotted
        // one, and other kinds leave both as stored.
        const auto kind = syncRateTable()[(size_t) k].kind;
        if (kind == 1)
            setStateParamValue (tree, id (S::trip), 1.0);
        else if (kind == 2)
            setStateParamValue (tree, id (S::dot), 1.0);
    }

    tree.setProperty ("lfoRateV2", true, nullptr);
}
