/*
 * Checks how one arpeggiator slot is stored in a value tree, read back and modulated. The writer
 * stores the rate by its label, and the reader turns the label, or an older numeric rate, into a
 * row allowed by the triplet and dotted switches. Modulation takes a slot and a set of amounts and
 * returns a changed slot within the same kinds of limits.
 */
#include "sequencer/arp/ArpSlots.h"

#include <gtest/gtest.h>

namespace arpSlotsTest
{

using namespace ArpAdv;

namespace
{
    // Most cases pass numbers as text, the form that properties have after a tree is read from
    // XML.
    juce::ValueTree slotWith (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::ValueTree tree ("SLOT");
        for (const auto& [key, value] : properties)
            tree.setProperty (key, value, nullptr);
        return tree;
    }
}

TEST (ArpSlots, WriterStoresTwentySevenPropertiesInOrder)
{
    SlotParams s;
    s.rate = 7;
    // Needed for the round trip: row 7 is dotted and would be read back as row 6 with the switch
    // off.
    s.dot = true;
    s.velTarget = 0.25f;
    juce::ValueTree tree ("SLOT");
    slotToTree (s, "Lead", tree);

    const char* order[] = { "name", "shape", "bpm", "rateName", "hz", "trip", "dot", "rshape", "shift", "range",
                            "latch", "thru", "offset", "repeats", "gate", "chance", "pre", "rtLaunch", "rtRate",
                            "rtNote", "rtFirst", "rtRateIdx", "velOn", "velRetrig", "velDecay", "velTarget", "transp" };
    ASSERT_EQ (tree.getNumProperties(), 27);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ (tree.getPropertyName (i).toString(), order[i]);
    EXPECT_EQ (tree["rateName"].toString(), "3/16");

    EXPECT_EQ (slotFromTree (tree), s);
}

TEST (ArpSlots, ReaderCases)
{
    struct Case { const char* what; juce::ValueTree tree; int rate; };
    // An older rate of 4 is one beat, 0.25 bar, row 6. With the triplet switch on it shrinks to
    // two thirds, 1/6 bar, row 8.
    const Case rates[] {
        { "dotted row with dot off snaps to 1/4", slotWith ({ { "rateName", "3/16" } }), 6 },
        { "unknown label", slotWith ({ { "rateName", "1/16 " } }), 12 },
        { "nothing stored: legacy default 1/4 beat", slotWith ({}), 12 },
        { "legacy 1 beat, triplet", slotWith ({ { "rate", "4" }, { "trip", "1" } }), 8 },
        { "legacy 1 beat", slotWith ({ { "rate", "4" } }), 6 },
        { "legacy out of range", slotWith ({ { "rate", "40" } }), 18 },
    };
    for (const auto& c : rates)
        EXPECT_EQ (slotFromTree (c.tree).rate, c.rate) << c.what;

    // Chance and velDecay pass through unchanged, while the other values are pulled to the nearest
    // limit.
    const auto clamped = slotFromTree (slotWith ({ { "hz", "0" }, { "gate", "3" }, { "chance", "1.5" }, { "repeats", "200" },
                                                   { "shape", "40" }, { "shift", "-99" }, { "transp", "100" },
                                                   { "rtRateIdx", "-2" }, { "velDecay", "7" } }));
    EXPECT_FLOAT_EQ (clamped.hz, 1.0f);
    EXPECT_FLOAT_EQ (clamped.gate, 2.0f);
    EXPECT_FLOAT_EQ (clamped.chance, 1.5f) << "chance is kept as stored";
    EXPECT_EQ (clamped.repeats, 128);
    EXPECT_EQ (clamped.shape, 18);
    EXPECT_EQ (clamped.shift, -48);
    EXPECT_EQ (clamped.transp, 48);
    EXPECT_EQ (clamped.rtRateIdx, 0);
    EXPECT_FLOAT_EQ (clamped.velDecay, 7.0f);
    EXPECT_FLOAT_EQ (slotFromTree (slotWith ({ { "hz", "20000" } })).hz, 10000.0f);

    const auto defaults = slotFromTree ({});
    EXPECT_EQ (defaults, SlotParams {}) << "an invalid tree reads the defaults";
    // A number too large for int stops at the largest int instead of wrapping.
    EXPECT_EQ (getIntProperty (slotWith ({ { "a", "99999999999" } }), "a", 0), std::numeric_limits<int>::max());
    EXPECT_EQ (getIntProperty (slotWith ({}), nullptr, 5), 5);
    EXPECT_EQ (getIntProperty (slotWith ({}), "", 5), 5);
}

TEST (ArpSlots, Modulation)
{
    SlotParams s;
    SlotMods m;

    // The switch needs more than 0.5, so exactly half leaves it off.
    m.latch = 0.5f;
    EXPECT_FALSE (applySlotModulation (s, m).latch);
    m.latch = 0.51f;
    EXPECT_TRUE (applySlotModulation (s, m).latch);

    m = {};
    m.rate = 1.0f;
    EXPECT_EQ (applySlotModulation (s, m).rate, 24);
    m.rate = -1.0f;
    EXPECT_EQ (applySlotModulation (s, m).rate, 0);
    // Nine straight rows are eight steps apart end to end: 0.0625 * 8 = 0.5, which rounds to no
    // step.
    m.rate = 0.0625f;
    EXPECT_EQ (applySlotModulation (s, m).rate, 12) << "round (0.5) is 0";

    auto hzSlot = s;
    // With bpm off, the same rate amount moves the Hz value instead of the row.
    hzSlot.bpm = false;
    m.rate = 0.5f;
    EXPECT_NEAR (applySlotModulation (hzSlot, m).hz, 10000.0f, 0.01f);
    m.rate = -0.5f;
    EXPECT_NEAR (applySlotModulation (hzSlot, m).hz, 1.0f, 1e-5f);

    m = {};
    auto r = s;
    // A full amount adds 32. Going past the top gives 0, which means endless, so the lower end
    // must stop at 1: 3 - 32 becomes 1, not 0.
    r.repeats = 5;
    m.repeats = 1.0f;
    EXPECT_EQ (applySlotModulation (r, m).repeats, 0) << "5 + 32 plays forever";
    r.repeats = 200;
    m.repeats = 0.0f;
    EXPECT_EQ (applySlotModulation (r, m).repeats, 0);
    r.repeats = 3;
    m.repeats = -1.0f;
    EXPECT_EQ (applySlotModulation (r, m).repeats, 1);

    m = {};
    m.shape = 1.0f;
    m.gate = -1.0f;
    m.chance = 0.5f;
    m.shift = 0.5f;
    const auto out = applySlotModulation (s, m);
    EXPECT_EQ (out.shape, 18);
    EXPECT_FLOAT_EQ (out.gate, 0.0f);
    EXPECT_FLOAT_EQ (out.chance, 1.0f);
    EXPECT_EQ (out.shift, 24);

    auto forbidden = s;
    forbidden.rate = 7;    // dotted, dot off
    // Snapping happens even with no modulation at all, whereas an allowed slot comes back
    // unchanged.
    EXPECT_EQ (applySlotModulation (forbidden, {}).rate, 6) << "a forbidden row is snapped";
    EXPECT_EQ (applySlotModulation (s, {}), s);
}

} // namespace arpSlotsTest
