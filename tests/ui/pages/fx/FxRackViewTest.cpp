/*
 * Builds FX rack views from layout texts and checks their geometry, add menu, header drags and
 * painting. makeView() publishes a layout to the processor and rebuilds a view from it; the tests
 * then read the view's modules, lanes and drop target, or drag a header and read the rack text
 * back from the processor. The processor is shared by the suite and SetUp() resets just the racks
 * and preset names, so a test that changes meters, parameters or the theme has to put them back
 * itself.
 */
#include "ui/pages/fx/FxRackView.h"

#include "plugin/racks/FxRackState.h"
#include "ui/pages/fx/FxTestSupport.h"
#include "fx/FxParamId.h"
#include "plugin/params/DestinationNames.h"
#include "ui/look/LayerCache.h"
#include "ui/look/ThemeState.h"
#include "support/FxRackStateAccess.h"

namespace fxRackViewTest
{


namespace
{
    struct FxRackViewTest : FxFixture
    {
        // Publishes the layout first, so that rebuild() finds it, and calls rebuild() directly so
        // the modules exist on return without waiting for a poll. The pixel numbers in the tests
        // depend on the width given here.
        std::unique_ptr<FxRackView> makeView (int rack, const juce::String& layout, int width = 1000)
        {
            setRack (rack, layout);
            auto view = std::make_unique<FxRackView> (processor());
            view->setRack (rack);
            view->setSize (width, 2000);
            view->rebuild();
            return view;
        }

        FxModule& module (FxRackView& view, const juce::String& slotText)
        {
            auto* m = view.findModule (Fx::slotFromString (slotText));
            EXPECT_NE (m, nullptr) << slotText;
            return *m;
        }

        /** Drags a module by its header plate to a point in view coordinates. */
        void dragTo (FxRackView& view, FxModule& m, juce::Point<int> target)
        {
            const auto from = m.headerArea.getCentre().toFloat();
            // The mouse events are relative to the module while the target is in view coordinates:
            // for a module at (6, 6), a target of (500, 300) becomes (494, 294).
            const auto to = (target - m.getPosition()).toFloat();
            GuiTest::drag (m, from, to);
            juce::ignoreUnused (view);
            // Runs whatever the drop has posted before the caller reads the rack text or the
            // version.
            settle();
        }
    };
}

TEST_F (FxRackViewTest, LayoutMeasuresEmptySingleAndSplitRacks)
{
    auto view = makeView (0, "");
    // An empty rack still measures 160, the same minimum that the jmax() below applies to a short
    // one.
    EXPECT_EQ (view->layoutModules (1000, false), 160);
    EXPECT_TRUE (view->modules.isEmpty());

    view = makeView (0, "Rev:0", 240);
    // 228 is the view's width of 240 less a margin of 6 on both sides.
    const auto h = view->modules[0]->preferredHeight (228);
    EXPECT_EQ (view->modules[0]->getBounds(), juce::Rectangle<int> (6, 6, 228, h));
    // The 52 is made up of 6 above the module, 6 below it and 40 at the end of the rack.
    EXPECT_EQ (view->layoutModules (240, false), juce::jmax (160, h + 52));
    // The width used for measuring has a floor: 100 gives the same height as 240.
    EXPECT_EQ (view->layoutModules (100, false), view->layoutModules (240, false));

    view = makeView (0, "SpLMH:0{||Dly:0}");
    const auto top = 6 + view->modules[0]->getHeight() + 6;
    ASSERT_EQ (view->lanes.size(), 3u);
    for (int k = 0; k < 3; ++k)
    {
        // Lanes are 317 wide with gaps of 8, hence the step of 325: they start at 26, 351 and 676,
        // and the last one ends at 993.
        EXPECT_EQ (view->lanes[(size_t) k].body.getX(), 26 + 325 * k);
        EXPECT_EQ (view->lanes[(size_t) k].body.getWidth(), 317);
        EXPECT_EQ (view->lanes[(size_t) k].header, juce::Rectangle<int> (26 + 325 * k, top, 317, 20));
        // The button ends 2 px before the lane's right edge (291 + 24 = 315 of 317) and is inset
        // by 1 px in the 20 px header.
        EXPECT_EQ (view->laneAddButtons[k]->getBounds(), juce::Rectangle<int> (26 + 325 * k + 291, top + 1, 24, 18));
    }
    const auto laneHeight = juce::jmax (92, view->findModule ({ 7, 0 })->preferredHeight (317));
    EXPECT_EQ (view->findModule ({ 7, 0 })->getBounds(), juce::Rectangle<int> (676, top + 24, 317, laneHeight));
    // Lane 0 is empty, yet it is as tall as lane 2 needs to be: 24 down to the module, the module
    // itself and 6 below it.
    EXPECT_EQ (view->lanes[0].body.getHeight(), 24 + laneHeight + 6);

    view = makeView (0, "SpLMH:0");
    // With all three lanes empty the bodies shrink to 70. The earlier top still applies, because
    // the splitter's own module keeps its height.
    EXPECT_EQ (view->lanes[0].body.getHeight(), 70);
    ASSERT_EQ (view->bandBoxes.size(), 1u);
    // The box starts 2 px above the lanes and ends level with them: 72 = 2 + 70.
    EXPECT_EQ (view->bandBoxes[0], juce::Rectangle<int> (14, top - 2, 982, 72));
    EXPECT_EQ (view->layoutModules (1000, false), top - 6 + 70 + 6 + 6 + 40);
}

TEST_F (FxRackViewTest, AddMenuListsTypesWithTheirUse)
{
    // The splitter is unit 2 of this rack, so (2, 1) further down means its second lane, SIDE,
    // while -1 stands for the top level.
    auto view = makeView (0, "Chor:0;Chor:2;SpMS:0{Chor:1|}");

    // With Chorus 1 inside a lane, all three are in use; a splitter allows one.
    const juce::StringArray top { "Bode", "[Chorus   (3 in use)]", "Compressor", "Convolve", "Delay", "Distortion",
                                  "Equalizer", "Filter", "Flanger", "Hyper/Dimension", "Limiter", "Phaser", "Reverb",
                                  "-", "Splitter L/H", "Splitter L/M/H", "[Splitter M/S   (in use)]", "-", "Utility" };
    EXPECT_EQ (FxTest::menuTexts (view->buildAddMenu (-1, 0)), top);

    const auto lane = FxTest::menuTexts (view->buildAddMenu (2, 1));
    EXPECT_EQ (lane[0], "#Add to SIDE");
    EXPECT_EQ (lane[lane.size() - 1], "Utility");
    EXPECT_EQ (lane[lane.size() - 2], "Reverb");
    // Splitters cannot go into a lane, so the lane's menu has neither them nor the separators
    // around them, and Utility directly follows Reverb.
    EXPECT_FALSE (lane.contains ("-"));

    const auto menu = view->buildAddMenu (-1, 0);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (! it.getItem().isSeparator)
        {
            // Item ids are the type plus one, as a menu returns 0 when it is dismissed. Cutting at
            // three spaces takes off the use count: "Chorus   (3 in use)" becomes "Chorus".
            EXPECT_EQ (fxTypeDisplayName (it.getItem().itemID - 1), it.getItem().text.upToFirstOccurrenceOf ("   ", false, false));
        }
    }

    // Chorus 1 freed: the item is enabled again though 0 and 2 remain.
    view = makeView (0, "Chor:0;Chor:2");
    EXPECT_EQ (FxTest::menuTexts (view->buildAddMenu (-1, 0))[1], "Chorus");

    // Result 4 is type 3, a chorus. It gets the lowest free number, which is 1 here, but goes to
    // the end of the rack and not between 0 and 2.
    view->handleAddResult (4, -1, 0);
    EXPECT_EQ (rackText (0), "Chor:0;Chor:2;Chor:1");
    // A dismissed menu gives 0 and must leave the rack as it is.
    view->handleAddResult (0, -1, 0);
    EXPECT_EQ (rackText (0), "Chor:0;Chor:2;Chor:1");
}

TEST_F (FxRackViewTest, DropsByDraggingHeaders)
{
    struct Case
    {
        const char* layout;
        const char* dragged;
        const char* over;   // the module the pointer ends over ("" for the bottom of the view)
        float fraction;     // how far down that module
        const char* expected;
    };
    // A drop near the top of a module goes before it, one near the bottom goes after it. The cases
    // move units within the top level, out of a lane, into a lane and inside a lane, and move a
    // splitter together with its contents.
    const Case cases[] {
        { "Rev:0;Dly:0;Chor:0", "Dly:0", "Chor:0", 0.9f, "Rev:0;Chor:0;Dly:0" },
        { "Rev:0;Dly:0;Chor:0", "Dly:0", "Dly:0", 0.3f, "Rev:0;Dly:0;Chor:0" },
        { "Rev:0;Dly:0;Chor:0", "Chor:0", "Rev:0", 0.2f, "Chor:0;Rev:0;Dly:0" },
        { "SpLH:0{Dly:0|};Rev:0", "Dly:0", "Rev:0", 0.9f, "SpLH:0{|};Rev:0;Dly:0" },
        { "SpLH:0{Dly:0|Eq:0};Rev:0", "Rev:0", "Eq:0", 0.9f, "SpLH:0{Dly:0|Eq:0,Rev:0}" },
        { "SpLH:0{Dly:0,Eq:0|}", "Eq:0", "Dly:0", 0.2f, "SpLH:0{Eq:0,Dly:0|}" },
        { "Rev:0;SpLH:0{Dly:0|}", "SpLH:0", "Rev:0", 0.2f, "SpLH:0{Dly:0|};Rev:0" },
    };

    for (const auto& c : cases)
    {
        auto view = makeView (0, c.layout);
        auto& over = module (*view, c.over);
        // Taken before the drag, while the old layout still stands. With a fraction of 0.9, a
        // module 200 high is hit 180 below its top.
        const juce::Point<int> target { over.getX() + over.getWidth() / 2,
                                        over.getY() + (int) ((float) over.getHeight() * c.fraction) };
        const auto versionBefore = processor().fxRackState().version();
        dragTo (*view, module (*view, c.dragged), target);
        const auto publications = processor().fxRackState().version() - versionBefore;

        // The expected text is parsed and printed again, so that both sides are in the form
        // rackToString() writes.
        EXPECT_EQ (rackText (0), Fx::rackToString (Fx::rackFromString (c.expected))) << c.layout << " drag " << c.dragged;
        // A drop that changes the order publishes the rack exactly once. Delay dropped on itself
        // changes nothing, so the version must not move.
        EXPECT_EQ (publications, juce::String (c.layout) == c.expected ? 0u : 1u) << c.layout << " drag " << c.dragged;
        EXPECT_FALSE (view->dropTarget.visible);
    }
}

TEST_F (FxRackViewTest, LanesCatchEffectsUpToFourPixelsBesideButNeverSplitters)
{
    auto view = makeView (0, "SpLMH:0{|Dly:0|};Rev:0");
    const auto& body = view->lanes[1].body;
    const auto y = body.getCentreY();

    // Half-way across the gap, 4 px from both lanes, the point still belongs to lane 1.
    EXPECT_EQ (view->dropTargetAt ({ body.getX() - 4, y }, { 8, 0 }).unit, 0);
    EXPECT_EQ (view->dropTargetAt ({ body.getX() - 4, y }, { 8, 0 }).lane, 1);
    EXPECT_EQ (view->dropTargetAt ({ body.getRight() + 3, y }, { 8, 0 }).lane, 1);
    // Lanes 8 px apart: 5 px beside lane 1 is 3 px beside lane 0.
    EXPECT_EQ (view->dropTargetAt ({ body.getX() - 5, y }, { 8, 0 }).lane, 0);
    // Slot type 14 is a splitter: even well inside a lane it is offered the top level, unit -1, as
    // splitters do not nest.
    EXPECT_EQ (view->dropTargetAt ({ body.getX() + 10, y }, { 14, 0 }).unit, -1);

    const auto target = view->dropTargetAt ({ body.getX() + 10, body.getY() + 2 }, { 8, 0 });
    EXPECT_TRUE (target.visible);
    EXPECT_EQ (target.index, 0);
    // The indicator fills the gap between header and first module: the header ends at 20, the line
    // covers 21 to 24, and modules start at 24.
    EXPECT_EQ (target.indicator, juce::Rectangle<int> (body.getX(), view->lanes[1].header.getBottom() + 1, body.getWidth(), 3));
}

TEST_F (FxRackViewTest, DropsThatWouldPushAnEffectOutAreRefused)
{
    const juce::String full = "SpLH:0{Dist:0,Dist:1,Dist:2,Flt:0,Flt:1,Flt:2,Eq:0,Eq:1,Eq:2,Chor:0,Chor:1,Chor:2|};Rev:0";
    auto view = makeView (0, full);
    // Twelve effects fill a lane. Had parsing dropped some, the refusals below would prove
    // nothing.
    ASSERT_EQ (processor().fxRackState().getFxRack (0)[0].lanes[0].size(), 12u);

    const auto body0 = view->lanes[0].body;
    const juce::Point<int> inLane { body0.getCentreX(), body0.getY() + 40 };
    EXPECT_FALSE (view->dropTargetAt (inLane, { 8, 0 }).visible);

    // dragMove() alone tests the state while the mouse is still down; dragTo() then plays the
    // whole gesture with its release.
    view->dragMove (module (*view, "Rev:0"), inLane);
    EXPECT_FALSE (view->dropTarget.visible);
    dragTo (*view, module (*view, "Rev:0"), inLane);
    EXPECT_EQ (rackText (0), Fx::rackToString (Fx::rackFromString (full)));

    // Reordering inside the full lane loses nothing.
    view = makeView (0, full);
    // body0 comes from the previous view and still fits, as the layout is the same. 30 px down is
    // 6 px into the first module, so the effect lands at index 0.
    dragTo (*view, module (*view, "Chor:2"), { body0.getCentreX(), body0.getY() + 30 });
    EXPECT_EQ (processor().fxRackState().getFxRack (0)[0].lanes[0].size(), 12u);
    EXPECT_EQ (processor().fxRackState().getFxRack (0)[0].lanes[0][0], (Fx::Slot { 3, 2 }));

    // 24 units: an effect from a lane may not become the 25th.
    juce::StringArray units { "SpLH:0{Rev:0|}" };
    // The splitter is the first unit, so 23 more fit. Eight types of three would make 24, and the
    // size check leaves out the last, Delay 2.
    for (const auto* id : { "Dist", "Flt", "Eq", "Chor", "Flan", "Phas", "Dim", "Dly" })
        for (int i = 0; i < 3; ++i)
            if (units.size() < 24)
                units.add (juce::String (id) + ":" + juce::String (i));
    view = makeView (0, units.joinIntoString (";"));
    ASSERT_EQ (processor().fxRackState().getFxRack (0).size(), 24u);
    const auto bottom = juce::Point<int> { 500, view->rows.back().bottom - 2 };
    EXPECT_FALSE (view->dropTargetAt (bottom, { 8, 0 }).visible);
    // A unit that already counts among the 24 may move to the end, since the count stays the same.
    EXPECT_TRUE (view->dropTargetAt (bottom, { 0, 0 }).visible);
}

TEST_F (FxRackViewTest, FrameRepaintMatchesAFullPaintInEveryTheme)
{
    // One animation frame repaints the displays, value strips and meters through a clip of
    // many rectangles, with the kept layers copied piece by piece: every pixel of that region
    // must come out as a full paint draws it (the displays' plots animate, so they are left out).
    for (auto& feed : FxRackStateAccess::feeds (processor()))
        for (auto& p : feed.peak)
            p = 0.5f;
    processor().fxRackState().setFxRack (0, Fx::rackFromString ("Comp:0;SpLH:0{Eq:2|Chor:2};Dly:0"));
    auto* on = processor().apvts.getParameter (Fx::paramId (Fx::slotFromString ("Dly:0").type, "On", 0, 0));
    ASSERT_NE (on, nullptr);
    on->setValueNotifyingHost (0.0f); // one unit off

    for (int theme = 0; theme < 4; ++theme)
    {
        selectThemePalette (theme);
        // Drops the layers kept from the previous round, so that this theme draws its own.
        LayerCache::clear();
        auto view = makeView (0, rackText (0));
        view->setSize (1000, view->layoutModules (1000, true));

        juce::RectangleList<int> region, animated;
        for (auto* m : view->modules)
        {
            for (auto* live : m->liveComponents)
            {
                region.add (live->getBounds() + m->getPosition());
                // The outer 2 px of a display stay in the comparison; just the inside, where the
                // plot moves, is left out.
                animated.add (live->getBounds().reduced (2) + m->getPosition());
            }
            for (const auto& cell : m->cells)
                region.add (FxModule::readoutStrip (cell) + m->getPosition());
            region.add (m->meterStrip + m->getPosition());
        }
        ASSERT_GT (animated.getNumRectangles(), 3);

        juce::Image full (juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
        {
            juce::Graphics g (full);
            view->paintEntireComponent (g, true);
        }
        auto frame = full.createCopy();
        {
            juce::Graphics g (frame);
            g.reduceClipRegion (region);
            // Floods the region first: a pixel that the clipped paint fails to cover stays magenta
            // and is counted as wrong.
            g.fillAll (juce::Colours::magenta);
            view->paintEntireComponent (g, true);
        }

        auto worst = 0, wrong = 0;
        for (const auto& r : region)
            for (int y = r.getY(); y < r.getBottom(); ++y)
                for (int x = r.getX(); x < r.getRight(); ++x)
                {
                    if (animated.containsPoint ({ x, y }))
                        continue;
                    const auto a = full.getPixelAt (x, y), b = frame.getPixelAt (x, y);
                    const auto d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                               std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
                    worst = std::max (worst, d);
                    // A difference of 1 per channel passes as rounding; 2 or more counts.
                    wrong += d > 1 ? 1 : 0;
                }
        EXPECT_EQ (wrong, 0) << "theme " << theme << ", worst " << worst;
    }
    // Meters, the On parameter and the palette outlive this test and SetUp() does not reset them,
    // so they are put back here.
    for (auto& feed : FxRackStateAccess::feeds (processor()))
        for (auto& p : feed.peak)
            p = 0.0f;
    on->setValueNotifyingHost (1.0f);
    selectThemePalette (3);
}

} // namespace fxRackViewTest
