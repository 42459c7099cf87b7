/*
 * Builds the shape editor's point menu without showing it and checks its items, then passes item
 * ids to the result handler and checks the effect on the editor, the shape store and the
 * modulation matrix. Small ids such as 1 to 3 and 10 to 14 stand for shift functions and shape
 * operations; ids from 100000 pack a target, a bus and a source into one number. A bus joins two
 * halves: a matrix slot feeds a destination such as lfo1Bus1, and a shape point follows that bus
 * by its number in y, x or curve.
 */
#include "ui/pages/mod/LfoPointMenu.h"

#include "LfoTestSupport.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/widgets/EditorModSources.h"

namespace lfoPointMenuTest
{

namespace
{
    /** The top-level items of a menu (separators and headers included). */
    std::vector<juce::PopupMenu::Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<juce::PopupMenu::Item> out;
        for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
            out.push_back (it.getItem());
        return out;
    }

    // Returns a pointer into the given list, so it is valid while that list lives, or null if no
    // item has this text. With duplicates the first one wins.
    const juce::PopupMenu::Item* find (const std::vector<juce::PopupMenu::Item>& items, const juce::String& text)
    {
        for (const auto& i : items)
            if (i.text == text)
                return &i;
        return nullptr;
    }

    // Walks submenus too. Entries with id 0 are skipped, since they cannot be told apart as a
    // choice.
    std::vector<int> idsOf (const juce::PopupMenu& menu)
    {
        std::vector<int> ids;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID != 0)
                ids.push_back (it.getItem().itemID);
        return ids;
    }

    // Feeds a bus of LFO 1 from a source by adding a matrix slot. The new slot is taken to be the
    // last one: it is copied, given its polarity and written back at that index.
    void feedBus (TavrinAudioProcessor& p, int bus, int source, float amount = 0.25f, bool bipolar = false)
    {
        ASSERT_TRUE (p.modMatrix().addSlot (source, p.modMatrix().findDestination ("lfo1Bus" + juce::String (bus)), amount));
        auto slot = p.modMatrix().slots().back();
        slot.bipolar = bipolar;
        p.modMatrix().setSlot ((int) p.modMatrix().slots().size() - 1, slot);
    }

    // One first, one inner and one last point, the three places for which the menu differs.
    const auto three = lfoShape ({ { 0, 0 }, { 0.5f, 1 }, { 1, 0 } });
}

TEST (LfoPointMenu, EmptySpaceOffersOnlyTheShiftItemsAndTheShapeOperations)
{
    LfoEditorRig f;
    f.load (three);
    f.editor.setShiftFunction (2);
    // Index -1 means that no point was hit, so no bus items appear among the ids.
    const auto menu = LfoPointMenu::build (f.editor, -1, false);
    EXPECT_EQ (idsOf (menu), (std::vector<int> { 1, 2, 3, 11, 12, 13, 14 }));
    const auto items = itemsOf (menu);
    EXPECT_TRUE (items.front().isSectionHeader);
    EXPECT_EQ (items.front().text, "Shift-Key Function:");
    // Functions count from 0 and their ids from 1: function 2 is item 3, Ramp Down.
    EXPECT_TRUE (find (items, "Ramp Down")->isTicked);
    EXPECT_FALSE (find (items, "Flat")->isTicked);
    // A fresh shape has no loop point and nothing is selected, so neither removal has anything to
    // act on.
    EXPECT_FALSE (find (items, "Remove Loopback Point")->isEnabled);
    EXPECT_FALSE (find (items, "Remove Selected Points")->isEnabled);
}

TEST (LfoPointMenu, PointItemsFollowThePointsPlaceInTheList)
{
    LfoEditorRig f;
    f.load (three);
    struct Case { int index; bool curveOnly; bool x; bool hasCurve; bool loopEnabled; };
    // End points are fixed in x, so that item is disabled for them. The last point starts no
    // segment, so it has no curve to modulate and cannot be the loopback point.
    const Case cases[] = { { 0, false, false, true, true }, { 1, false, true, true, true }, { 2, false, false, false, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        const auto items = itemsOf (LfoPointMenu::build (f.editor, c.index, c.curveOnly));
        ASSERT_NE (find (items, "Modulate X:"), nullptr);
        EXPECT_EQ (find (items, "Modulate X:")->isEnabled, c.x);
        EXPECT_TRUE (find (items, "Modulate Y:")->isEnabled);
        EXPECT_EQ (find (items, "Modulate Curve:") != nullptr, c.hasCurve);
        EXPECT_EQ (find (items, "Set Loopback Point Here")->isEnabled, c.loopEnabled);
    }

    // With the curve-only flag set, the menu keeps the curve entry and drops the items about the
    // point itself.
    const auto curve = itemsOf (LfoPointMenu::build (f.editor, 0, true));
    EXPECT_EQ (find (curve, "Modulate X:"), nullptr);
    EXPECT_EQ (find (curve, "Set Loopback Point Here"), nullptr);
    ASSERT_NE (find (curve, "Modulate Curve:"), nullptr);

    // End points cannot be removed, so a selection of just those two leaves the item disabled.
    f.editor.selection = { 0, 2 };
    EXPECT_FALSE (find (itemsOf (LfoPointMenu::build (f.editor, 0, false)), "Remove Selected Points")->isEnabled);
    f.editor.selection = { 1 };
    f.editor.points[0].loop = true;
    const auto items = itemsOf (LfoPointMenu::build (f.editor, 0, false));
    EXPECT_TRUE (find (items, "Remove Selected Points")->isEnabled);
    EXPECT_TRUE (find (items, "Remove Loopback Point")->isEnabled);
    EXPECT_TRUE (find (items, "Set Loopback Point Here")->isTicked);
}

TEST (LfoPointMenu, FedBusesAreFollowedAndOnlyTheFirstFreeBusOffersSources)
{
    LfoEditorRig f;
    f.load (three);
    feedBus (f.processor, 1, 36);
    feedBus (f.processor, 2, 16);
    // Point 1 follows bus 2 in y, which ticks that bus and brings in the Unlink item.
    f.editor.points[1].ySource = 2;

    juce::PopupMenu menu;
    LfoPointMenu::addPointModMenu (menu, f.editor, 1, 0);
    const auto items = itemsOf (menu);
    // Two fed buses, the first free bus with its submenu, a separator and Unlink. Buses 4 and 5
    // are free as well but are not listed.
    ASSERT_EQ (items.size(), 5u);
    EXPECT_EQ (items[0].text, "LFO Bus 1   (Macro 1)");
    // Target 0 (y), bus 1 and code 999, which means following the bus without naming a source.
    EXPECT_EQ (items[0].itemID, 100000 + 1000 + 999);
    EXPECT_FALSE (items[0].isTicked);
    EXPECT_EQ (items[1].text, "LFO Bus 2   (Env 2)");
    EXPECT_TRUE (items[1].isTicked);
    EXPECT_EQ (items[2].text, "LFO Bus 3");
    ASSERT_NE (items[2].subMenu, nullptr);
    EXPECT_TRUE (items[3].isSeparator);
    EXPECT_EQ (items[4].text, "Unlink (stop following LFO Bus 2)");
    // Code 998 unlinks. It goes with bus 0, which stands for no bus.
    EXPECT_EQ (items[4].itemID, 100000 + 998);

    // The sources: envelopes in use and the two fixed ones, the other LFOs in use, note
    // sources, macros, then three plain items; each id names target, bus and source.
    const auto sources = itemsOf (*items[2].subMenu);
    std::vector<juce::String> names;
    for (const auto& i : sources)
        names.push_back (i.text);
    EXPECT_EQ (names, (std::vector<juce::String> { "Envelopes", "LFOs", "Note", "Macros", "Mod Wheel", "Aftertouch", "Seq Mod" }));
    EXPECT_EQ (idsOf (*sources[1].subMenu), (std::vector<int> { 103001, 103002, 103003 })) << "LFO 1 itself is left out";
    EXPECT_EQ (idsOf (*sources[0].subMenu), (std::vector<int> { 103015, 103016, 103017, 103018, 103030, 103031 }));
    EXPECT_EQ (idsOf (*sources[2].subMenu), (std::vector<int> { 103032, 103033, 103040, 103078, 103079, 103080, 103081 }));
    // 103036, for example, is 100000 + target 0 + bus 3 * 1000 + source 36, which is Macro 1.
    EXPECT_EQ (idsOf (*sources[3].subMenu), (std::vector<int> { 103036, 103037, 103038, 103039, 103042, 103043, 103044, 103045 }));
    EXPECT_EQ (sources[4].itemID, 103034);
}

TEST (LfoPointMenu, BusItemIdsDecode)
{
    struct Case { int id; bool valid; int target, bus, source; };
    // The last three digits hold the source, 83 being accepted and 84 refused; the codes 998 and
    // 999 both decode to source -1. Target 3 and ids below 100000 are refused too. So 125083 reads
    // as target 2, bus 5, source 83.
    const Case cases[] = {
        { 100000 + 0 * 10000 + 1 * 1000 + 7, true, 0, 1, 7 },
        { 100000 + 2 * 10000 + 5 * 1000 + 83, true, 2, 5, 83 },
        { 100000 + 1 * 10000 + 0 * 1000 + 998, true, 1, 0, -1 },
        { 100000 + 1 * 10000 + 3 * 1000 + 999, true, 1, 3, -1 },
        { 100000 + 1 * 10000 + 3 * 1000 + 84, false, 0, 0, 0 },
        { 100000 + 3 * 10000 + 1 * 1000 + 5, false, 0, 0, 0 },
        { 99999, false, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        LfoPointMenu::BusItem item;
        ASSERT_EQ (LfoPointMenu::decodeBusItem (c.id, item), c.valid) << c.id;
        if (! c.valid)
            continue;
        EXPECT_EQ (item.target, c.target) << c.id;
        EXPECT_EQ (item.bus, c.bus) << c.id;
        EXPECT_EQ (item.source, c.source) << c.id;
    }
}

TEST (LfoPointMenu, ASourceOnAFreeBusAddsOneSlotBipolarOnlyForLfoSources)
{
    struct Case { int source; bool bipolar; };
    for (const auto& c : { Case { 2, true }, Case { 50, true }, Case { 75, true }, Case { 15, false }, Case { 36, false }, Case { 32, false } })
    {
        SCOPED_TRACE (c.source);
        // A new rig for each source: once bus 1 is fed, another source would be refused on it.
        LfoEditorRig f;
        f.load (three);
        const auto slots = f.processor.modMatrix().slots().size();
        LfoPointMenu::handleResult (f.editor, 1, LfoPointMenu::busItemId (0, 1, c.source));
        ASSERT_EQ (f.processor.modMatrix().slots().size(), slots + 1);
        const auto& slot = f.processor.modMatrix().slots().back();
        EXPECT_EQ (slot.source, c.source);
        EXPECT_EQ (slot.dest, f.processor.modMatrix().findDestination ("lfo1Bus1"));
        EXPECT_FLOAT_EQ (slot.amount, 0.25f);
        EXPECT_EQ (slot.bipolar, c.bipolar);
        // The handler has to do both halves, adding the slot and linking the point's y to bus 1.
        EXPECT_EQ (f.processor.lfoShapes().shape (0)[1].ySource, 1);
    }
}

TEST (LfoPointMenu, LinkingFollowsUnlinksAndRefusesWhatCannotBeLinked)
{
    LfoEditorRig f;
    f.load (three);
    feedBus (f.processor, 1, 36);
    const auto slots = f.processor.modMatrix().slots().size();

    // The arguments are point, target, bus and source. Target 0 is y, 1 is x and 2 is the curve;
    // source -1 follows a bus that is already fed.
    EXPECT_TRUE (f.editor.linkPointToBus (1, 1, 1, -1)) << "follow a fed bus";
    EXPECT_EQ (f.processor.lfoShapes().shape (0)[1].xSource, 1);
    EXPECT_FALSE (f.editor.linkPointToBus (1, 0, 1, 40)) << "bus 1 is fed by another source";
    EXPECT_TRUE (f.editor.linkPointToBus (1, 0, 1, 36)) << "the same source is fine";
    // Following a bus, or naming the source it already has, reuses the slot and adds none.
    EXPECT_EQ (f.processor.modMatrix().slots().size(), slots);
    EXPECT_FALSE (f.editor.linkPointToBus (0, 1, 1, -1)) << "x of the first point";
    EXPECT_FALSE (f.editor.linkPointToBus (2, 2, 1, -1)) << "curve of the last point";
    // The shape has points 0 to 2 and the buses run from 1 to 5, so point 3 and bus 6 are out of
    // range.
    EXPECT_FALSE (f.editor.linkPointToBus (3, 0, 1, -1));
    EXPECT_FALSE (f.editor.linkPointToBus (1, 0, 6, -1));

    LfoPointMenu::handleResult (f.editor, 1, LfoPointMenu::busItemId (1, 0, LfoPointMenu::unlinkCode));
    EXPECT_EQ (f.processor.lfoShapes().shape (0)[1].xSource, 0);

    // A stale x link on an end point can still be removed.
    f.editor.points[2].xSource = 4;
    // Bus 0 unlinks, and for that the rule against x links on end points does not apply.
    EXPECT_TRUE (f.editor.linkPointToBus (2, 1, 0, -1));
    EXPECT_EQ (f.editor.points[2].xSource, 0);

    // A refused slot (a full matrix) leaves the point unlinked.
    for (int d = 0; f.processor.modMatrix().slots().size() < 32; ++d)
        (void) f.processor.modMatrix().addSlot (32, d, 0.1f);
    EXPECT_FALSE (f.editor.linkPointToBus (1, 0, 2, 40));
    // The y link still names bus 1 from the link with source 36 above, and bus 2 has no source, so
    // the refusal changed neither half.
    EXPECT_EQ (f.editor.points[1].ySource, 1);
    EXPECT_EQ (f.editor.busSource (2), -1);

    const auto version = f.processor.lfoShapes().version();
    LfoPointMenu::handleResult (f.editor, 1, 77);
    // This id is 131005, whose target 3 does not decode.
    LfoPointMenu::handleResult (f.editor, 1, 100000 + 3 * 10000 + 1000 + 5);
    EXPECT_EQ (f.processor.lfoShapes().version(), version) << "unknown ids do nothing";
}

TEST (LfoPointMenu, ShapeItemsActOnTheEditor)
{
    LfoEditorRig f;
    f.load (lfoShape ({ { 0, 0 }, { 0.2f, 1 }, { 0.4f, 0 }, { 0.6f, 1 }, { 1, 0 } }));
    // The steps below build on each other in one rig, so their order matters.
    LfoPointMenu::handleResult (f.editor, -1, 3);
    EXPECT_EQ (f.editor.shiftFunction(), 2);
    EXPECT_EQ ((int) f.processor.apvts.state.getProperty ("uiLfoShiftFn"), 2);

    LfoPointMenu::handleResult (f.editor, 1, 10);
    EXPECT_TRUE (f.processor.lfoShapes().shape (0)[1].loop);
    LfoPointMenu::handleResult (f.editor, 1, 11);
    EXPECT_FALSE (f.processor.lfoShapes().shape (0)[1].loop);

    f.editor.selection = { 0, 2, 4 };
    // Of the selected points 0, 2 and 4 just the inner one at x = 0.4 goes; both ends stay.
    LfoPointMenu::handleResult (f.editor, 2, 12);
    EXPECT_EQ (Mod::shapeToString (f.processor.lfoShapes().shape (0)), Mod::shapeToString (lfoShape ({ { 0, 0 }, { 0.2f, 1 }, { 0.6f, 1 }, { 1, 0 } })));
    EXPECT_TRUE (f.editor.selection.empty());

    LfoPointMenu::handleResult (f.editor, -1, 13);
    // Item 13 turns y into 1 - y, so the first point goes from 0 to 1.
    EXPECT_FLOAT_EQ (f.processor.lfoShapes().shape (0)[0].y, 1.0f);
    f.editor.selection = { 1 };
    LfoPointMenu::handleResult (f.editor, -1, 14);
    // Item 14 mirrors x and so reverses the order: the point at 0.2 moves from index 1 to index 2,
    // at 1 - 0.2 = 0.8. A selection kept by index would now name another point, so it is cleared.
    EXPECT_NEAR (f.processor.lfoShapes().shape (0)[2].x, 0.8f, 1.0e-6f);
    EXPECT_TRUE (f.editor.selection.empty());
}

} // namespace lfoPointMenuTest
