/*
 * Splits a preset's tag text into tags and orders presets for the library's list, using a key that
 * moves negative ranks to the front of their name group.
 */
#include "presets/PresetEntry.h"

juce::StringArray PresetEntry::getTags() const
{
    juce::StringArray pieces;
    pieces.addTokens (tags, ",", {});

    juce::StringArray result;
    for (const auto& piece : pieces)
        if (const auto tag = piece.trim(); tag.isNotEmpty())
            result.add (tag);

    return result;
}

juce::String presetSortKey (const PresetEntry& entry)
{
    const auto& name = entry.name;
    // "Bass - Sub" with rank -1 becomes "Bass - 0 Sub" and so sorts ahead of "Bass - Acid" with
    // rank 0, which becomes "Bass - 1 Acid".
    const auto split = name.indexOf (" - ");
    const auto prefix = split >= 0 ? name.substring (0, split + 3) : juce::String();
    const auto rest = split >= 0 ? name.substring (split + 3) : name;
    return prefix + (entry.rank < 0 ? "0 " : "1 ") + rest;
}

bool presetComesBefore (const PresetEntry& a, const PresetEntry& b)
{
    if (a.isFactory != b.isFactory)
        return a.isFactory;

    // Natural comparison reads digit runs as numbers, so "Pad 2" comes before "Pad 10".
    if (const auto order = presetSortKey (a).compareNatural (presetSortKey (b), false); order != 0)
        return order < 0;

    return a.file.getFullPathName() < b.file.getFullPathName();
}
