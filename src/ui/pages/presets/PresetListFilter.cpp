#include "ui/pages/presets/PresetListFilter.h"

#include <algorithm>

namespace PresetListFilter
{
namespace
{
    juce::StringArray searchWords (const juce::String& search)
    {
        juce::StringArray words;
        words.addTokens (search.trim().toLowerCase(), " ", "");
        words.removeEmptyStrings();
        return words;
    }

    bool inFolder (const juce::String& folder, const juce::String& path)
    {
        return folder == path || (folder.startsWith (path) && folder[path.length()] == '/');
    }
}

int minRatingForItem (int itemId)
{
    return itemId >= 2 ? juce::jmin (itemId - 1, 5) : 0;
}

bool passes (const PresetEntry& entry, const Filter& filter, const juce::StringArray& words)
{
    if (filter.folder.isNotEmpty() && ! inFolder (entry.folder, filter.folder))
        return false;

    if (entry.rating < filter.minRating)
        return false;

    if (! filter.categories.isEmpty() && ! filter.categories.contains (entry.category))
        return false;

    if (! filter.tags.isEmpty())
    {
        const auto own = entry.getTags();
        int matched = 0;
        for (const auto& tag : filter.tags)
            if (own.contains (tag, true))
                ++matched;

        if (filter.matchAllTags ? matched != filter.tags.size() : matched == 0)
            return false;
    }

    if (! words.isEmpty())
    {
        const auto text = (entry.name + " " + entry.author + " " + entry.category + " " + entry.tags + " "
                           + entry.description + " " + entry.folder).toLowerCase();
        for (const auto& word : words)
            if (! text.contains (word))
                return false;
    }

    return true;
}

juce::String sortKey (const PresetEntry& entry, int column)
{
    switch (column)
    {
        case locationColumn: return entry.folder;
        case categoryColumn: return entry.category;
        case dateColumn:     return juce::String (entry.modificationTime).paddedLeft ('0', 20);
        case ratingColumn:   return juce::String (entry.rating);
        default:             return presetSortKey (entry);
    }
}

std::vector<int> visibleIndices (const std::vector<PresetEntry>& entries, const Filter& filter, int column, bool forwards)
{
    const auto words = searchWords (filter.search);

    struct Row
    {
        int index;
        juce::String key;
    };
    std::vector<Row> rows;
    rows.reserve (entries.size());

    for (size_t i = 0; i < entries.size(); ++i)
        if (passes (entries[i], filter, words))
            rows.push_back ({ (int) i, sortKey (entries[i], column) });

    std::stable_sort (rows.begin(), rows.end(), [forwards] (const Row& a, const Row& b)
                      {
                          const auto order = a.key.compareNatural (b.key);
                          return forwards ? order < 0 : order > 0;
                      });

    std::vector<int> result;
    result.reserve (rows.size());
    for (const auto& row : rows)
        result.push_back (row.index);
    return result;
}
}
