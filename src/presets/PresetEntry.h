#pragma once

#include <juce_core/juce_core.h>

/** One preset file as the library knows it: the root attributes of the file, where it lies
    and its rating. An entry made before reading holds empty strings, false flags and zeros.
    A plain value; the library keeps them in list order. */
struct PresetEntry
{
    juce::File file;
    juce::String name;          ///< the root's "name"; the file stem when the attribute is absent
    juce::String author;
    juce::String category;
    juce::String description;
    juce::String tags;          ///< joined by ","
    juce::String notes;
    bool authorLocked = false;
    juce::String folder;        ///< relative to the presets root with "/" separators; "." for the root
    bool isFactory = false;     ///< lies below the root's Factory folder
    juce::int64 modificationTime = 0; ///< ms since 1970 UTC; 0 when unknown
    int rating = 0;             ///< stars 0..5 (a larger hand-written value is kept)
    int rank = 0;               ///< the root's "rank"; a negative rank leads its name group

    /** [any] The tags: the text split at ",", each piece trimmed, empty pieces dropped;
        order and duplicates stay. */
    juce::StringArray getTags() const;
};

/** [any] The key that orders entries of one kind: the name's prefix up to and including its
    first " - " (empty when none), then "0 " for a negative rank or "1 " otherwise, then the
    rest of the name. */
juce::String presetSortKey (const PresetEntry& entry);

/** [any] The library's list order: factory entries first, then natural order of the sort
    keys without regard to case; the file path breaks ties so the order is repeatable. */
bool presetComesBefore (const PresetEntry& a, const PresetEntry& b);
