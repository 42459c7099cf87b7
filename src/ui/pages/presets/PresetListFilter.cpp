/*
 * Narrows the preset library to the rows a table shows and derives a folder tree from the same
 * entries. visibleIndices splits the search text once, tests the entries with passes, keeps a sort
 * key beside each survivor and returns positions in the given list, so a result holds only until
 * that list changes. folderRows works from the entries' folder texts alone, without looking at the
 * disk, and findFolderRow turns a path back into a row number. No state is kept between calls.
 */
#include "ui/pages/presets/PresetListFilter.h"

#include <algorithm>
#include <set>

namespace PresetListFilter
{
namespace
{
    juce::StringArray searchWords (const juce::String& search)
    {
        juce::StringArray words;
        words.addTokens (search.trim().toLowerCase(), " ", "");
        // Doubled spaces leave empty tokens; with these gone, a search of nothing but spaces
        // yields no words and so filters nothing.
        words.removeEmptyStrings();
        return words;
    }

    bool inFolder (const juce::String& folder, const juce::String& path)
    {
        // The character after the prefix must be a slash, so "User/Bass" takes in "User/Bass/Sub"
        // but not "User/Bassline".
        return folder == path || (folder.startsWith (path) && folder[path.length()] == '/');
    }
}

int minRatingForItem (int itemId)
{
    // Item 4 gives 3, and ids above 6 stay at 5; 0, which a combo box reports with nothing
    // selected, filters nothing, like item 1.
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

        // matched counts selected tags, not the preset's own: with two selected and one found,
        // matching any passes and matching all fails.
        if (filter.matchAllTags ? matched != filter.tags.size() : matched == 0)
            return false;
    }

    if (! words.isEmpty())
    {
        // The spaces between the fields stop a word from matching across two of them, since a
        // search word never holds a space.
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
        // The zeros give times one width: 950 becomes seventeen zeros and 950, and sorts below
        // 1000.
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
                          // Going backwards flips the test instead of reversing the result, so
                          // presets with equal keys keep library order both ways.
                          return forwards ? order < 0 : order > 0;
                      });

    std::vector<int> result;
    result.reserve (rows.size());
    for (const auto& row : rows)
        result.push_back (row.index);
    return result;
}

//==============================================================================
std::vector<FolderRow> folderRows (const std::vector<PresetEntry>& entries)
{
    std::vector<FolderRow> rows;
    rows.push_back ({ "All Presets", {}, 0 });

    std::set<juce::String> folders;
    for (const auto& entry : entries)
        folders.insert (entry.folder);

    for (const juce::String root : { "Factory", "User", "Packs" })
    {
        rows.push_back ({ root, root, 0 });

        const auto prefix = root + "/";
        std::set<juce::String> below;
        // Climbs from each folder to its ancestors: "User/Bass/Sub" adds itself, then "User/Bass",
        // and stops at "User", which lacks the prefix. It also stops at a path already added,
        // whose ancestors are in by then.
        for (auto folder : folders)
            while (folder.startsWith (prefix) && below.insert (folder).second)
                folder = folder.upToLastOccurrenceOf ("/", false, false);

        // Each segment is split once, not at every comparison.
        struct Keyed
        {
            juce::String path;
            juce::StringArray segments;
        };
        std::vector<Keyed> keyed;
        keyed.reserve (below.size());
        for (const auto& path : below)
        {
            Keyed k { path, {} };
            k.segments.addTokens (path, "/", "");
            keyed.push_back (std::move (k));
        }

        std::sort (keyed.begin(), keyed.end(), [] (const Keyed& x, const Keyed& y)
                   {
                       const auto shared = juce::jmin (x.segments.size(), y.segments.size());
                       for (int i = 0; i < shared; ++i)
                           if (const auto order = x.segments[i].compareNatural (y.segments[i]); order != 0)
                               return order < 0;
                       // When all shared segments are equal, the shorter path is the ancestor and
                       // goes first.
                       return x.segments.size() < y.segments.size();
                   });

        for (const auto& k : keyed)
        {
            int slashes = 0;
            for (auto c : k.path)
                slashes += c == '/' ? 1 : 0;
            const auto depth = juce::jmin (4, slashes);
            rows.push_back ({ k.path.fromLastOccurrenceOf ("/", false, false), k.path, depth });
        }
    }

    return rows;
}

int findFolderRow (const std::vector<FolderRow>& rows, const juce::String& path)
{
    // An empty path finds "All Presets", whose own path is empty.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].path == path)
            return (int) i;
    return -1;
}
}
