/*
 * These tests pin down which presets the list shows and in what order. A small fixed library goes
 * through PresetListFilter::visibleIndices, which answers with positions in the vector it was
 * given, so expected results are lists of row numbers. The first test varies the filter and
 * ignores order; the second leaves the filter empty and varies column and direction. The last two
 * checks use short lists of their own, for digits inside names and for ranks.
 */
#include "ui/pages/presets/PresetListFilter.h"

#include <gtest/gtest.h>

namespace presetListFilterTest
{

namespace
{
    // Name comes first and folder second. The file path is built from both, so two entries with
    // the same folder and name would stand for the same file.
    PresetEntry entry (const juce::String& name, const juce::String& folder, const juce::String& category = {},
                       const juce::String& tags = {}, int rating = 0, juce::int64 time = 0, const juce::String& description = {})
    {
        PresetEntry e;
        e.name = name;
        e.folder = folder;
        e.category = category;
        e.tags = tags;
        e.rating = rating;
        e.modificationTime = time;
        e.description = description;
        e.file = juce::File ("/presets").getChildFile (folder).getChildFile (name + ".tavrin");
        return e;
    }

    // The expected vectors below refer to these rows by position, so add new rows at the end: one
    // put in the middle shifts the numbers after it. Ratings 0 to 5 and the times differ from row
    // to row, which leaves one possible order for those columns. Rows 3 and 4 differ in category
    // by case alone.
    const std::vector<PresetEntry>& library()
    {
        static const std::vector<PresetEntry> list {
            entry ("Bass One", "Factory/Bass", "Bass", "warm, deep", 3, 900),                        // 0
            entry ("Lead Saw", "Factory/Lead", "Lead", "bright", 0, 10000),                          // 1
            entry ("Pad Cloud", "User/Pads", "Pad", "Warm,airy", 5, 50, "slow evolving texture"),    // 2
            entry ("Keys", "Packs/Foo", "Keys", "", 1, 7),                                           // 3
            entry ("Keys Bar", "Packs/Foo/Bar", "keys", "DEEP", 4, 8),                               // 4
            entry ("Foobar Bell", "Packs/Foobar", "Bell", "warm", 2, 9),                             // 5
        };
        return list;
    }

    std::vector<int> shown (PresetListFilter::Filter f, int column = PresetListFilter::nameColumn, bool forwards = true)
    {
        return PresetListFilter::visibleIndices (library(), f, column, forwards);
    }

    // The filter cases say which rows pass, not their order, so the name order that shown() gives
    // by default is taken out before comparing.
    std::vector<int> sorted (std::vector<int> v)
    {
        std::sort (v.begin(), v.end());
        return v;
    }
}

TEST (PresetListFilter, FiltersBySearchFolderRatingCategoryAndTags)
{
    using F = PresetListFilter::Filter;
    struct Case
    {
        const char* what;
        F filter;
        std::vector<int> expected;
    };

    // These helpers set one criterion and leave the rest of the filter at its defaults, so a
    // failing case points at a single rule.
    const auto folder = [] (const char* p) { F f; f.folder = p; return f; };
    const auto search = [] (const char* s) { F f; f.search = s; return f; };
    const auto rating = [] (int r) { F f; f.minRating = r; return f; };
    const auto cats = [] (juce::StringArray c) { F f; f.categories = c; return f; };
    const auto tags = [] (juce::StringArray t, bool all) { F f; f.tags = t; f.matchAllTags = all; return f; };

    // "packs/foo" as search text also finds row 5, because "Packs/Foobar" contains it, while the
    // folder filter stops at whole path parts and gives rows 3 and 4. Search words may match in
    // different fields: "keys foo" finds row 3 by its name and its folder. Item 4 of the rating
    // choice means at least 3, so ratings 3, 5 and 4 pass.
    const Case cases[] = {
        { "nothing", {}, { 0, 1, 2, 3, 4, 5 } },
        { "inside a word", search ("ass"), { 0 } },
        { "two spaces", search ("  keys   bar "), { 4 } },
        { "description", search ("EVOLVING"), { 2 } },
        { "folder text", search ("packs/foo"), { 3, 4, 5 } },
        { "every word", search ("keys foo"), { 3, 4 } },
        { "folder and below", folder ("Packs/Foo"), { 3, 4 } },
        { "folder exact case", folder ("packs/foo"), {} },
        { "3+ stars", rating (PresetListFilter::minRatingForItem (4)), { 0, 2, 4 } },
        { "categories any, exact case", cats ({ "Keys", "Bass" }), { 0, 3 } },
        { "tags any, ignoring case", tags ({ "deep", "WARM" }, false), { 0, 2, 4, 5 } },
        { "tags all", tags ({ "deep", "WARM" }, true), { 0 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (sorted (shown (c.filter)), c.expected) << c.what;

    EXPECT_EQ (PresetListFilter::minRatingForItem (1), 0);
    EXPECT_EQ (PresetListFilter::minRatingForItem (6), 5);
}

TEST (PresetListFilter, SortsByColumnNaturallyAndKeepsLibraryOrderForEqualKeys)
{
    using namespace PresetListFilter;
    // Compared as text, 10000 would come before 7; as numbers the order is 7, 8, 9, 50, 900,
    // 10000.
    EXPECT_EQ (shown ({}, dateColumn), (std::vector<int> { 3, 4, 5, 2, 0, 1 })) << "times across digit counts";
    EXPECT_EQ (shown ({}, ratingColumn), (std::vector<int> { 1, 3, 5, 0, 4, 2 })) << "unrated first";
    EXPECT_EQ (shown ({}, ratingColumn, false), (std::vector<int> { 2, 4, 0, 5, 3, 1 }));

    // "Keys" and "keys" compare equal ignoring case: library order in both directions.
    auto order = shown ({}, categoryColumn);
    EXPECT_LT (std::find (order.begin(), order.end(), 3), std::find (order.begin(), order.end(), 4));
    // Descending order can't be made by reversing the ascending result: that would put row 4 ahead
    // of row 3.
    order = shown ({}, categoryColumn, false);
    EXPECT_LT (std::find (order.begin(), order.end(), 3), std::find (order.begin(), order.end(), 4));

    // Character by character "Set 10" sorts before "Set 2"; reading the digits as numbers puts 2
    // before 10, hence row 1 first.
    const std::vector<PresetEntry> numbered { entry ("Set 10", "User"), entry ("Set 2", "User") };
    EXPECT_EQ (visibleIndices (numbered, {}, nameColumn, true), (std::vector<int> { 1, 0 }));

    // A negative rank leads its " - " group.
    auto ranked = entry ("AB - Zed", "Factory");
    // By text alone "Alpha" precedes "Zed" and the result would be { 0, 1 }, so the swap comes
    // from the rank.
    ranked.rank = -1;
    const std::vector<PresetEntry> group { entry ("AB - Alpha", "Factory"), ranked };
    EXPECT_EQ (visibleIndices (group, {}, nameColumn, true), (std::vector<int> { 1, 0 }));
}

} // namespace presetListFilterTest
