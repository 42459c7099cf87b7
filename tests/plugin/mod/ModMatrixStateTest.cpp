/*
 * Checks how a processor's modulation matrix edits its list of routes. A table of drops runs
 * dropSource on knob and slider targets from a prepared list, then compares the resulting order
 * and depths as text and counts the children under MODS in the parameter state. Two further tests
 * cover a list filled to Mod::maxSlots and edits by slot index. A fresh processor is built for
 * each table row and each test, so no routes carry over.
 */
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"

#include <gtest/gtest.h>

namespace modMatrixStateTest
{

namespace
{
    struct Route { int source; const char* dest; float amount; };

    // dest points into the destinations' own id strings, not copies, so the list is usable only
    // while p and its destinations exist.
    std::vector<Route> routes (const TavrinAudioProcessor& p)
    {
        std::vector<Route> out;
        for (const auto& s : p.modMatrix().slots())
            out.push_back ({ s.source, p.modMatrix().destinations()[(size_t) s.dest].id.toRawUTF8(), s.amount });
        return out;
    }

    // Text gives a readable message when lists differ: source 3 at -0.4 becomes "3>fltCutoff@-0.40
    // ". Depths are rounded to two decimals, so smaller differences don't show.
    std::string describe (const std::vector<Route>& list)
    {
        std::string text;
        for (const auto& r : list)
            text += std::to_string (r.source) + ">" + r.dest + "@" + juce::String (r.amount, 2).toStdString() + " ";
        return text;
    }
}

TEST (ModMatrixState, DroppedSourcesFollowTheRuleOfTheirTarget)
{
    using Target = ModMatrixState::DropTarget;
    // shown is what dropSource returns, which can differ from the depth the slot ends up with.
    struct Drop { int source; const char* dest; float shown; };
    struct Case
    {
        const char* name;
        Target target;
        std::vector<Route> before;
        std::vector<Drop> drops;
        std::vector<Route> after;
    };

    // A repeated source adds no second slot. On a knob it keeps its -0.4 but moves behind the
    // whole list, even behind the fltReso route; on a slider it stays first, and 0.5 is returned
    // although the slot keeps -0.4. A refused macro also returns 0.5 while the list stays empty.
    const Case cases[] = {
        { "knob: the same source twice", Target::knob, {},
          { { 0, "fltCutoff", 0.5f }, { 0, "fltCutoff", 0.5f } }, { { 0, "fltCutoff", 0.5f } } },
        { "slider: the same source twice", Target::slider, {},
          { { 0, "fltCutoff", 0.5f }, { 0, "fltCutoff", 0.5f } }, { { 0, "fltCutoff", 0.5f } } },
        { "knob: a second source starts at zero", Target::knob, {},
          { { 0, "fltCutoff", 0.5f }, { 16, "fltCutoff", 0.0f } }, { { 0, "fltCutoff", 0.5f }, { 16, "fltCutoff", 0.0f } } },
        { "slider: a second source starts at half", Target::slider, {},
          { { 0, "fltCutoff", 0.5f }, { 16, "fltCutoff", 0.5f } }, { { 0, "fltCutoff", 0.5f }, { 16, "fltCutoff", 0.5f } } },
        { "knob: an earlier source moves to the end", Target::knob,
          { { 3, "fltCutoff", -0.4f }, { 5, "fltCutoff", 0.2f }, { 6, "fltReso", 0.2f } },
          { { 3, "fltCutoff", -0.4f } },
          { { 5, "fltCutoff", 0.2f }, { 6, "fltReso", 0.2f }, { 3, "fltCutoff", -0.4f } } },
        { "slider: an earlier source stays", Target::slider,
          { { 3, "fltCutoff", -0.4f }, { 5, "fltCutoff", 0.2f } },
          { { 3, "fltCutoff", 0.5f } },
          { { 3, "fltCutoff", -0.4f }, { 5, "fltCutoff", 0.2f } } },
        { "knob: a macro on its own parameter is refused", Target::knob, {},
          { { 36, "macro1", 0.5f } }, {} },
        { "slider: a macro on its own parameter is refused", Target::slider, {},
          { { 36, "macro1", 0.5f } }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TavrinAudioProcessor p;
        auto& matrix = p.modMatrix();
        for (const auto& r : c.before)
            ASSERT_TRUE (matrix.addSlot (r.source, p.modMatrix().findDestination (r.dest), r.amount));

        for (const auto& d : c.drops)
            EXPECT_FLOAT_EQ (matrix.dropSource (d.source, p.modMatrix().findDestination (d.dest), c.target), d.shown)
                << "depth shown for source " << d.source;

        const auto got = routes (p);
        EXPECT_EQ (describe (got), describe (c.after));
        EXPECT_EQ (p.apvts.state.getChildWithName ("MODS").getNumChildren(), (int) c.after.size()) << "published";
    }
}

TEST (ModMatrixState, KnobDropOnAFullListAddsNothing)
{
    TavrinAudioProcessor p;
    auto& matrix = p.modMatrix();
    // i % 30 with 100 + i / 30 gives a new pair each time: 29 becomes (29, 100) and 30 becomes (0,
    // 101). No route repeats another, so the list really reaches maxSlots.
    for (int i = 0; i < Mod::maxSlots; ++i)
        ASSERT_TRUE (matrix.addSlot (i % 30, 100 + i / 30, 0.25f));

    const auto cutoff = p.modMatrix().findDestination ("fltCutoff");
    EXPECT_FLOAT_EQ (matrix.dropSource (7, cutoff, ModMatrixState::DropTarget::knob), 0.5f) << "the proposed depth";
    EXPECT_EQ (matrix.findSlot (7, cutoff), -1);
    EXPECT_EQ ((int) matrix.slots().size(), Mod::maxSlots);
}

TEST (ModMatrixState, SlotEditsActOnlyOnIndexesInTheList)
{
    TavrinAudioProcessor p;
    auto& matrix = p.modMatrix();
    const auto cutoff = p.modMatrix().findDestination ("fltCutoff");
    ASSERT_TRUE (matrix.addSlot (2, cutoff, 0.25f));

    Mod::Slot other;
    other.source = 9;
    other.dest = cutoff;
    // With one slot only index 0 exists: -1 lies before it, 1 just past it and 32 well beyond.
    for (const auto index : { -1, 1, 32 })
    {
        EXPECT_FALSE (matrix.setSlot (index, other)) << index;
        EXPECT_FALSE (matrix.setSlotAmount (index, 0.9f)) << index;
        EXPECT_FALSE (matrix.slotMatches (index, 2, cutoff)) << index;
    }
    ASSERT_EQ (matrix.slots().size(), 1u);
    EXPECT_EQ (matrix.slots()[0].source, 2);
    EXPECT_FLOAT_EQ (matrix.slots()[0].amount, 0.25f);

    EXPECT_TRUE (matrix.slotMatches (0, 2, cutoff));
    EXPECT_FALSE (matrix.slotMatches (0, 9, cutoff));
    EXPECT_TRUE (matrix.setSlotAmount (0, -0.75f));
    // Read straight after the edit, so the state must already be updated by then. -0.75 is exact
    // in binary, so float and double compare equal.
    EXPECT_DOUBLE_EQ ((double) p.apvts.state.getChildWithName ("MODS").getChild (0).getProperty ("amount"), -0.75);
    EXPECT_TRUE (matrix.setSlot (0, other));
    EXPECT_EQ (matrix.findSlot (9, cutoff), 0);
    EXPECT_EQ ((int) p.apvts.state.getChildWithName ("MODS").getChild (0).getProperty ("source"), 9);
}

} // namespace modMatrixStateTest
