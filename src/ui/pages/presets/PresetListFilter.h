#pragma once

#include "presets/PresetEntry.h"

#include <juce_core/juce_core.h>

#include <vector>

/**
    Which presets of the library the browser's table shows and in which order: the folder,
    rating, category, tag and search filters and the five sort columns.

    Works on the library's list of entries alone, so it runs without a display.
    [any] thread, as long as the list is not changed meanwhile.
*/
namespace PresetListFilter
{
    /** Sort columns of the table. */
    enum Column
    {
        nameColumn = 1,
        locationColumn = 2,
        categoryColumn = 3,
        dateColumn = 4,
        ratingColumn = 5
    };

    /** The browser's filter state. Empty texts and lists filter nothing. */
    struct Filter
    {
        juce::String search;            ///< as typed; split into lower-case words at spaces
        int minRating = 0;              ///< 0..5
        juce::String folder;            ///< a folder path relative to the presets root; "" for all
        juce::StringArray categories;   ///< exact, case-sensitive; any of them
        juce::StringArray tags;         ///< ignoring case
        bool matchAllTags = false;      ///< every selected tag instead of any
    };

    /** The minimum rating of the rating box's item id (1 "Any rating" .. 6 "5 stars"). */
    int minRatingForItem (int itemId);

    /** True when the entry passes every filter. words are the lower-case search words. */
    bool passes (const PresetEntry& entry, const Filter& filter, const juce::StringArray& words);

    /** The text a preset is ordered by in a column; an unknown column sorts by name. */
    juce::String sortKey (const PresetEntry& entry, int column);

    /** The indices of the entries that pass, in library order, then stable-sorted by the
        column's key (natural order, ignoring case), forwards or backwards. Allocates. */
    std::vector<int> visibleIndices (const std::vector<PresetEntry>& entries, const Filter& filter, int column, bool forwards);

    //==============================================================================
    /** One row of the browser's folder list. */
    struct FolderRow
    {
        juce::String label;     ///< the text shown: the last segment of the path, or the root's name
        juce::String path;      ///< relative to the presets root with '/'; "" for all presets
        int depth = 0;          ///< 0 for the top rows, then the number of '/' in the path, at most 4

        bool operator== (const FolderRow&) const = default;
    };

    /** The folder rows of a library: "All Presets", then each of "Factory", "User" and
        "Packs" (always present) followed by every folder below it that holds presets, with
        its ancestors, ordered segment by segment in natural order with a folder before the
        folders inside it ("User/Bass" < "User/Bass/Sub" < "User/Bassline"). Allocates. */
    std::vector<FolderRow> folderRows (const std::vector<PresetEntry>& entries);

    /** The index of the first row with exactly this path, or -1. */
    int findFolderRow (const std::vector<FolderRow>& rows, const juce::String& path);
}
