/*
 * Pins the catalogue of filter types: names, menu grouping, captions of the var control and the
 * internal drive flag. Types are plain numbers, so the literal lists here catch any reordering.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/filter/FilterTypeCatalogue.h"

namespace filterTypeCatalogueTest
{

TEST (FilterTypeCatalogue, NamesAreUniqueAndInTypeOrder)
{
    const auto names = FilterTypes::names();
    ASSERT_EQ (names.size(), 119);
    EXPECT_EQ (std::set<juce::String> (names.begin(), names.end()).size(), 119u);

    // Numbers outside 0 to 118 take the nearest end: -3 reads as type 0 and 500 as type 118.
    const std::pair<int, const char*> samples[] { { 0, "MG Low 6" }, { 5, "Low 24" }, { 13, "Low <> High" },
                                                  { 51, "L/B/H 12" }, { 109, "DJ Mixer" }, { 115, "Draw SVF" },
                                                  { 118, "Exp Band" }, { -3, "MG Low 6" }, { 500, "Exp Band" } };
    for (const auto& [type, name] : samples)
        EXPECT_STREQ (FilterTypes::name (type), name) << type;
}

TEST (FilterTypeCatalogue, MenuGroupsHoldEveryTypeOnceInMenuOrder)
{
    // The sizes add up to 119. As the set below also ends with 119 members, no type can sit in two
    // groups or be left out. The array has five entries, so the group count must not exceed that.
    const int expectedSizes[] { 21, 26, 33, 28, 11 };
    std::set<int> seen;

    for (int g = 0; g < FilterTypes::groupCount; ++g)
    {
        const auto types = FilterTypes::typesInMenuOrder (g);
        EXPECT_EQ ((int) types.size(), expectedSizes[g]) << FilterTypes::groupName (g);
        seen.insert (types.begin(), types.end());
    }

    EXPECT_EQ (seen.size(), 119u);
    EXPECT_EQ (FilterTypes::typesInMenuOrder (0),
               (std::vector<int> { 0, 1, 2, 3, 33, 4, 34, 5, 35, 6, 36, 7, 8, 9, 10, 37, 11, 12, 13, 14, 15 }));
    EXPECT_EQ (FilterTypes::typesInMenuOrder (2).back(), 25);
    // A group number past the end reads as the last group.
    EXPECT_EQ (FilterTypes::typesInMenuOrder (9), FilterTypes::typesInMenuOrder (4));
    EXPECT_STREQ (FilterTypes::groupName (4), "PF Filters");
}

TEST (FilterTypeCatalogue, VarCaptionsAndInternalDrive)
{
    EXPECT_STREQ (FilterTypes::varCaption (25), "Stages");
    EXPECT_STREQ (FilterTypes::varCaption (115), "Morph");
    EXPECT_STREQ (FilterTypes::varCaption (117), "Exp FM");
    EXPECT_STREQ (FilterTypes::varCaption (3), "Fat");
    // Here numbers out of range get the general caption.
    EXPECT_STREQ (FilterTypes::varCaption (119), "Fat");
    EXPECT_STREQ (FilterTypes::varCaption (-1), "Fat");

    std::set<int> internal;
    for (int t = 0; t < FilterTypes::count; ++t)
        if (FilterTypes::info (t).drivesInternally)
            internal.insert (t);

    EXPECT_EQ (internal, (std::set<int> { 31, 32, 102, 103, 104, 105, 106, 107, 114 }));
}

} // namespace filterTypeCatalogueTest
