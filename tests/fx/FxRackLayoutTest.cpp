/*
 * Checks how a rack of effect units is read from text, written back and edited. In the text ";"
 * separates units, braces hold a splitter's lanes, "|" separates the lanes and "," the entries in
 * one. Reading drops or adjusts what does not fit instead of failing, so the tests compare the
 * text written after a read and run brokenRule() over the result. That helper restates the rack's
 * rules independently of the reader. The remaining tests build on parsed racks to check free
 * instance numbers and removal, and the last one covers the older comma-separated order of types.
 */
#include "fx/FxParamId.h"
#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"

#include <gtest/gtest.h>

namespace fxRackLayoutTest
{

namespace
{
    /** Checks every rule a read rack must keep; returns an empty text when it does. */
    juce::String brokenRule (const Fx::Rack& rack)
    {
        if ((int) rack.size() > Fx::maxRackUnits)
            return "more than 24 units";

        // Shared by units and lane entries, because a slot may occur only once in the whole rack,
        // wherever it sits.
        std::vector<Fx::Slot> seen;
        // Checks a slot and also records it, so it must run exactly once for each slot; a second
        // call would report the slot as repeated.
        const auto check = [&seen] (Fx::Slot s) -> juce::String
        {
            if (! Fx::hasInstance (s.type, s.instance))
                return "bad slot " + juce::String (s.type) + ":" + juce::String (s.instance);
            if (std::find (seen.begin(), seen.end(), s) != seen.end())
                return "repeated slot";
            seen.push_back (s);
            return {};
        };

        for (const auto& unit : rack)
        {
            if (auto e = check (unit.slot); e.isNotEmpty())
                return e;

            for (size_t lane = 0; lane < unit.lanes.size(); ++lane)
            {
                const auto& entries = unit.lanes[lane];
                // Every unit carries the same lanes array, whatever its type. Lanes beyond the
                // type's own count must stay empty, which for an ordinary unit means all of them.
                if ((int) lane >= Fx::laneCount (unit.slot.type) && ! entries.empty())
                    return "lane on a unit without it";
                if ((int) entries.size() > Fx::maxLaneEntries)
                    return "more than 12 lane entries";

                for (const auto& entry : entries)
                {
                    // Has to be asked separately, since a splitter's slot is valid in itself and
                    // would pass check(). Splitters do not nest.
                    if (Fx::isSplitter (entry.type))
                        return "splitter in a lane";
                    if (auto e = check (entry); e.isNotEmpty())
                        return e;
                }
            }
        }

        return {};
    }

    juce::String normalised (const juce::String& text)
    {
        // One read and one write. Text that is already in written form must come back unchanged.
        return Fx::rackToString (Fx::rackFromString (text));
    }

    /** The 42 distinct ordinary slots, type-major. */
    std::vector<Fx::Slot> ordinarySlots()
    {
        std::vector<Fx::Slot> slots;
        for (int type = 0; type < Fx::numTypes; ++type)
            for (int instance = 0; instance < 3; ++instance)
                if (Fx::canSitInLane (type))
                    slots.push_back ({ type, instance });
        return slots;
    }

    juce::String slotText (Fx::Slot s)
    {
        return Fx::registry()[(size_t) s.type].shortId + ":" + juce::String (s.instance);
    }
}

TEST (FxRackLayout, ReadsAndWritesLayoutTexts)
{
    // The number is clamped to the type's instances, so "Dist:5" becomes "Dist:2" and "SpLH:2"
    // becomes "SpLH:0"; a missing or unreadable one counts as 0. Names are case-sensitive, and an
    // unknown one drops its entry. Of equal slots the first in reading order stays, even across
    // units and lanes. A splitter is always written with all its lanes, so an empty one reads
    // "{|}" or "{||}". A missing closing brace keeps what was read.
    struct Case { const char* text; const char* written; };

    // clang-format off
    const Case cases[] {
        { "Dist:0;Chor:0;Flan:0;Rev:0;Dim:0;Comp:0",   "Dist:0;Chor:0;Flan:0;Rev:0;Dim:0;Comp:0" },
        { "SpLH:0{Dist:0,Chor:1|Rev:0};Lim:0",         "SpLH:0{Dist:0,Chor:1|Rev:0};Lim:0" },
        { "SpLMH:0{||}",                               "SpLMH:0{||}" },
        { "Dist:0;Dist:0",                             "Dist:0" },
        { "Dist:5;Flt:-3;SpLH:2",                      "Dist:2;Flt:0;SpLH:0{|}" },
        { "Foo:0;Dly:1",                               "Dly:1" },
        { "Dly",                                       "Dly:0" },
        { "Dly : 1",                                   "Dly:1" },
        { " Dly : 1",                                  "Dly:1" },
        { "Dly:1x",                                    "Dly:1" },
        { "Dly:x1",                                    "Dly:0" },
        { "rev:1",                                     "" },
        { "",                                          "" },
        { ";;",                                        "" },
        { "Dly:99999999999999999999",                  "Dly:2" },
        { "Dly:-99999999999999999999",                 "Dly:0" },
        { "SpLH:0{Dist:0,Dist:0|Chor:0}",              "SpLH:0{Dist:0|Chor:0}" },
        { "SpLH:0{Dist:0|Chor:0|Rev:0}",               "SpLH:0{Dist:0|Chor:0}" },
        { "SpLH:0{SpMS:0,Foo:1,Dly:2}",                "SpLH:0{Dly:2|}" },
        { "SpLH:0{SpLMH:0{Dist:0}|Rev:0}",             "SpLH:0{|Rev:0}" },
        { "SpMS:0{Dist:0|Dist:0}",                     "SpMS:0{Dist:0|}" },
        { "Dist:0;SpLH:0{Dist:0}",                     "Dist:0;SpLH:0{|}" },
        { "SpLH:0{Dist:0};Dist:0",                     "SpLH:0{Dist:0|}" },
        { "Dist:0{Chor:0}",                            "Dist:0" },
        { "SpLH:0{Dist:0|Chor:0",                      "SpLH:0{Dist:0|Chor:0}" },
        { "SpLH:0}Dist:0{",                            "SpLH:0{|}" },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const auto rack = Fx::rackFromString (c.text);
        EXPECT_EQ (Fx::rackToString (rack), c.written) << c.text;
        EXPECT_EQ (brokenRule (rack), "") << c.text;
        // Compares the racks and not only their texts, so the written form must carry everything a
        // rack holds.
        EXPECT_EQ (Fx::rackFromString (Fx::rackToString (rack)), rack) << "read, write, read again: " << c.text;
    }
}

TEST (FxRackLayout, KeepsTheFirst24UnitsAndTheFirst12EntriesOfALane)
{
    const auto slots = ordinarySlots();
    ASSERT_EQ (slots.size(), 42u);

    juce::StringArray units, lane;
    for (const auto& s : slots)
        units.add (slotText (s));
    // Fifteen entries, three more than a lane keeps.
    for (size_t i = 0; i < 15; ++i)
        lane.add (slotText (slots[i]));

    const auto rack = Fx::rackFromString (units.joinIntoString (";"));
    ASSERT_EQ (rack.size(), 24u);
    for (size_t i = 0; i < rack.size(); ++i)
        EXPECT_EQ (rack[i].slot, slots[i]);

    // The entries go into the middle lane, so the empty lane before it must keep its place. The
    // last one kept is slots[11], type 3 with instance 2.
    const auto split = Fx::rackFromString ("SpLMH:0{|" + lane.joinIntoString (",") + "|}");
    ASSERT_EQ (split.size(), 1u);
    EXPECT_TRUE (split[0].lanes[0].empty());
    ASSERT_EQ (split[0].lanes[1].size(), 12u);
    EXPECT_EQ (split[0].lanes[1].back(), slots[11]);
}

TEST (FxRackLayout, UntrustedTextsGiveValidRacks)
{
    // Texts from patches may be anything: random pieces of the grammar, long runs and
    // non-ASCII must all read into a rack that keeps the rules.
    const char* pieces[] { "Dist", "Flt", "SpLH", "SpLMH", "SpMS", "Dly", "Conv", "Foo", ":", ":1", ":2", ":-7",
                           ":99999999999", ";", "{", "}", "|", ",", " ", "\xc3\xa9", "0", "\t" };
    // The fixed seed gives the same texts on every run, so a failure can be repeated.
    juce::Random random (1234);

    for (int round = 0; round < 400; ++round)
    {
        juce::String text;
        // Gives 0 to 199 pieces, so an empty text can occur too.
        const auto length = random.nextInt (200);
        for (int i = 0; i < length; ++i)
            text << juce::String::fromUTF8 (pieces[random.nextInt ((int) std::size (pieces))]);

        const auto rack = Fx::rackFromString (text);
        ASSERT_EQ (brokenRule (rack), "") << text;
        // Writing settles after one pass: reading the written text and writing it again must
        // change nothing.
        ASSERT_EQ (normalised (Fx::rackToString (rack)), Fx::rackToString (rack)) << text;
    }

    const auto huge = juce::String::repeatedString ("SpLH:0{Dist:1,Chor:1,Flt:2|Rev:0};Lim:3;Eq:0{", 40000)
                      + juce::String::repeatedString ("Dly:1,", 40000);
    // "Lim:3" is clamped to "Lim:2" and all later rounds repeat slots already taken. The long run
    // of "Dly:1," follows the opening brace of an "Eq", which has no lanes, so none of it arrives.
    EXPECT_EQ (normalised (huge), "SpLH:0{Dist:1,Chor:1,Flt:2|Rev:0};Lim:2;Eq:0");
}

TEST (FxRackLayout, WritingLeavesOutWhatAReadWouldDrop)
{
    // Built by hand because the reader would never produce such a rack. Types 99 and -1 do not
    // exist, and the writer has to skip them without looking them up.
    Fx::Rack rack { { { 99, 0 }, {} }, { { Fx::index (FxType::splitterLowHigh), 0 }, {} }, { { -1, 0 }, {} } };
    rack[1].lanes[0] = { { 3, 1 }, { 40, 0 } };
    rack[1].lanes[2] = { { 7, 0 } }; // a lane this splitter does not have

    EXPECT_EQ (Fx::rackToString (rack), "SpLH:0{Chor:1|}");
}

TEST (FxRackLayout, FreeInstanceIsTheLowestUnusedNumber)
{
    const auto rack = Fx::rackFromString ("Dist:0;SpLH:0{Dist:1|Chor:2}");

    EXPECT_EQ (Fx::freeInstance ({}, 7), 0);
    // Lane entries count as used: "Dist:0" is a unit and "Dist:1" sits in a lane, which leaves 2.
    EXPECT_EQ (Fx::freeInstance (rack, 0), 2);
    // Only "Chor:2" is taken, so the answer is 0 and not a number after the highest one.
    EXPECT_EQ (Fx::freeInstance (rack, 3), 0);
    // -1 means that no instance is left. An ordinary type reaches it after three, a splitter after
    // its single one, as the next check shows.
    EXPECT_EQ (Fx::freeInstance (Fx::rackFromString ("Dist:0;Dist:1;SpMS:0{Dist:2|}"), 0), -1);
    EXPECT_EQ (Fx::freeInstance (rack, Fx::index (FxType::splitterLowHigh)), -1);
    EXPECT_EQ (Fx::freeInstance (rack, Fx::index (FxType::splitterMidSide)), 0);
}

TEST (FxRackLayout, RemovingAUnitTakesItsLanesAlong)
{
    struct Case { const char* slot; std::vector<Fx::Slot> removed; const char* left; };
    // The removed slots come back with the unit first and then its entries lane by lane: 13 is the
    // splitter, followed by Chor, Flan and Rev. A slot inside a lane is removed alone and its
    // splitter stays. A slot that is not in the rack gives an empty list and changes nothing.
    const Case cases[] {
        { "SpLH:0", { { 13, 0 }, { 3, 0 }, { 4, 0 }, { 8, 0 } }, "Dist:0;Dly:0" },
        { "Flan:0", { { 4, 0 } },                                "Dist:0;SpLH:0{Chor:0|Rev:0};Dly:0" },
        { "Dly:0",  { { 7, 0 } },                                "Dist:0;SpLH:0{Chor:0,Flan:0|Rev:0}" },
        { "Dly:2",  {},                                          "Dist:0;SpLH:0{Chor:0,Flan:0|Rev:0};Dly:0" },
    };

    for (const auto& c : cases)
    {
        // Read anew for each case, since removeUnit() changes the rack it is given.
        auto rack = Fx::rackFromString ("Dist:0;SpLH:0{Chor:0,Flan:0|Rev:0};Dly:0");
        EXPECT_EQ (Fx::removeUnit (rack, Fx::slotFromString (c.slot)), c.removed) << c.slot;
        EXPECT_EQ (Fx::rackToString (rack), c.left) << c.slot;
    }
}

TEST (FxRackLayout, LegacyOrderListsEveryOldTypeOnce)
{
    struct Case { const char* text; std::vector<int> order; };
    // The listed types come first and the missing ones of 0 to 10 follow in ascending order, so
    // the result is always complete. In the last case the second 3 and the numbers out of range
    // are dropped and "7x" reads as 7. "abc" is skipped and does not count as 0, or 0 would stand
    // before 3.
    const Case cases[] {
        { "",                         { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } },
        { "0,1,2,3,4,5,8,6,7,9,10",   { 0, 1, 2, 3, 4, 5, 8, 6, 7, 9, 10 } },
        { "8,0",                      { 8, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10 } },
        { "abc, 3,3,-1,11,99999999999999,7x", { 3, 7, 0, 1, 2, 4, 5, 6, 8, 9, 10 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (Fx::legacyOrder (c.text), c.order) << c.text;
}

} // namespace fxRackLayoutTest
