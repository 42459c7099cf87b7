/*
 * Drives an oscillator panel through a real processor: tests set parameters, stored properties or
 * content, then read back which controls are visible, where they sit, what text they show and what
 * they paint. The processor's parameter tree is the state shared by the tests and the panel, so a
 * parameter change on the test's own thread is expected to show at once. Button clicks arrive only
 * after the message loop runs, and new content only after the panel's timer callback. The theme is
 * picked before a panel is built, because the layout depends on it. The last tests check the page
 * that holds three panels and a whole editor.
 */
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscPanel.h"

#include "content/ContentFixtures.h"
#include "engine/tables/WarpModeNames.h"
#include "engine/tables/WavetableNames.h"
#include "params/ParamIds.h"
#include "plugin/OscSources.h"
#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/pages/osc/OscPage.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/ValueEntry.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <complex>
#include <map>
#include <set>
#include <thread>

namespace oscPanelTest
{

namespace
{
// Oscillator numbers passed to these helpers count from 0, while parameter and property names
// count from 1: oscillator 0 is read and written as "osc1...".
struct OscPanelTest : WidgetFixture
{
    // The expected rectangles below derive from this size. With an 8 px margin on both sides the
    // inner width is 352, which the layout tests call W.
    static constexpr int width = 368, height = 700;

    // Sets the size before the mode, so switching the mode has to lay out the children again by
    // itself; no later resize does it. The panel reads the state as it stands now, so anything
    // meant to be there at construction must be set before this call.
    std::unique_ptr<OscPanel> makePanel (int osc = 0, bool advanced = true)
    {
        auto panel = std::make_unique<OscPanel> (*processor, osc);
        panel->setBounds (0, 0, width, height);
        panel->setAdvanced (advanced);
        return panel;
    }

    float value (const juce::String& id) { return getParameterValue (processor->apvts, id); }

    // The chosen tab is a plain property on the state tree, not a parameter, so setParameter can't
    // reach it. Oscillator 0 with view 2 writes 2 into "osc1GrainView".
    void storeGrainView (int osc, int view)
    {
        processor->apvts.state.setProperty ("osc" + juce::String (osc + 1) + "GrainView", view, nullptr);
    }
};

/** Every control of a panel by a short name, for the visibility table. */
std::map<juce::String, juce::Component*> controlsOf (OscPanel& p)
{
    // Keys are case-sensitive: "rand" is the small field beside the phase, while "Rand" is a knob
    // added by the loop below. Folding the case would merge the two and break the count of 63,
    // which is 30 entries here plus 33 knobs.
    std::map<juce::String, juce::Component*> c {
        { "power", &p.powerToggle }, { "route", &p.routeButton }, { "soundPrev", &p.soundPrev },
        { "soundNext", &p.soundNext }, { "unison", &p.unisonControl }, { "type", &p.typeBox },
        { "table", &p.tableBox }, { "pencil", &p.pencilButton }, { "label", &p.sourceLabel },
        { "load", &p.loadButton }, { "display", &p.display }, { "phase", &p.phaseField }, { "rand", &p.randField },
        { "warpBox1", &p.warpBox1 }, { "warpBox2", &p.warpBox2 }, { "prev1", &p.warpPrev1 }, { "prev2", &p.warpPrev2 },
        { "next1", &p.warpNext1 }, { "next2", &p.warpNext2 }, { "graph", &p.graphButton }, { "loopBox", &p.loopModeBox },
        { "LS", &p.loopStartField }, { "LE", &p.loopEndField }, { "XF", &p.loopXFadeField }, { "tab0", &p.viewTab0 },
        { "tab1", &p.viewTab1 }, { "tab2", &p.viewTab2 }, { "zoneView", &p.zoneEnvView },
        { "grainView", &p.grainWindowView }, { "specMini", &p.specFilterMini },
    };
    // These suffixes are what knobFor looks up. The result is stored even when it is null, so a
    // wrong suffix shows up in the visibility test's null check and not here.
    for (const auto* suffix : { "Pos", "SmpScan", "SmpStart", "Rand", "ZoneDelay", "ZoneA", "ZoneH", "ZoneD", "ZoneS",
                                "ZoneR", "GrScan", "GrPos", "GrSize", "GrDensity", "GrSpray", "GrPitch", "SpSpeed", "SpPos",
                                "SpCut", "SpMix", "SpTilt", "SpShift", "SpStretch", "Warp1Amt", "Warp2Amt", "Oct", "Semi",
                                "Fine", "Coarse", "Level", "Pan", "UniDetune", "UniBlend" })
        c[suffix] = p.knobFor (suffix);
    return c;
}
} // namespace

// The visibility table: columns SIMPLE t = 0, SIMPLE t = 1..4, ADV Wavetable, Sample,
// Multisample, Granular, Spectral. 'y' shown, '-' hidden, '2' shown when the zone tab is on,
// '1' shown when the grain tab is on, 'Z' / 'G' shown unless the zone / grain tab is on.
TEST_F (OscPanelTest, VisibleSetFollowsModeTypeAndTabs)
{
    // A row's string has seven cells, one per column in the order given above. The tab-dependent
    // marks stand only in the ADV Multisample and Granular columns, so in SIMPLE mode the stored
    // tab makes no difference to the expected result.
    const std::vector<std::pair<std::vector<const char*>, const char*>> table {
        { { "power", "route", "soundPrev", "soundNext", "unison", "Oct", "Semi", "Fine", "Level" }, "yyyyyyy" },
        { { "type" }, "--yyyyy" },
        { { "table", "pencil", "Pos" }, "y-y----" },
        { { "label" }, "-y-yyyy" },
        { { "load" }, "-yyyyyy" },
        { { "display" }, "yyyyZGy" },
        { { "UniDetune" }, "yyy----" },
        { { "UniBlend", "phase", "rand" }, "--y----" },
        { { "warpBox1", "warpBox2", "prev1", "prev2", "next1", "next2", "Warp1Amt", "Warp2Amt", "Coarse", "Pan" }, "--yyyyy" },
        { { "graph" }, "-------" },
        { { "loopBox", "LS", "LE", "XF" }, "---yyyy" },
        { { "tab0" }, "----yy-" },
        { { "tab1" }, "-----y-" },
        { { "tab2" }, "----y--" },
        { { "SmpScan" }, "---y---" },
        { { "SmpStart", "Rand" }, "---yy--" },
        { { "ZoneDelay", "ZoneA", "ZoneH", "ZoneD", "ZoneS", "ZoneR", "zoneView" }, "----2--" },
        { { "GrScan", "GrPos", "GrSize", "GrDensity", "GrSpray", "GrPitch" }, "-----y-" },
        { { "grainView" }, "-----1-" },
        { { "SpSpeed", "SpPos", "SpCut", "SpMix", "SpTilt", "SpShift", "SpStretch", "specMini" }, "------y" },
    };

    // Runs 3 stored tabs by 5 types by 2 modes, 30 panels in all, including pairs that don't fit
    // together, such as the zone tab stored while the type is Granular.
    for (int stored = 0; stored <= 2; ++stored)
        for (int t = 0; t <= 4; ++t)
            for (const auto adv : { false, true })
            {
                // State and type are written before the panel exists, so this covers what the
                // constructor and the first mode switch show. Changes on a live panel are covered
                // by the tab test that follows.
                storeGrainView (0, stored);
                setParameter ("osc1Type", (float) t);
                auto panel = makePanel (0, adv);
                const auto controls = controlsOf (*panel);
                ASSERT_EQ (controls.size(), 63u);

                // SIMPLE uses column 0 for Wavetable and column 1 for the other four types, and
                // ADV starts at column 2. Granular (t = 3) in ADV gives 2 + 3 = 5, the sixth cell.
                const auto column = adv ? 2 + t : (t == 0 ? 0 : 1);
                // A stored tab counts only with its own type: 2 with Multisample, 1 with Granular.
                // With 2 stored and t = 2 in ADV, the display's 'Z' means hidden and the zone
                // knobs' '2' means shown.
                const auto zoneTab = stored == 2 && t == 2, grainTab = stored == 1 && t == 3;
                std::set<juce::String> listed;
                for (const auto& [names, cells] : table)
                    for (const auto* name : names)
                    {
                        listed.insert (name);
                        const auto cell = cells[column];
                        const auto expected = cell == 'y' || (cell == '2' && zoneTab) || (cell == '1' && grainTab)
                                           || (cell == 'Z' && ! zoneTab) || (cell == 'G' && ! grainTab);
                        // A name missing from the map makes at() throw, and a knob that knobFor
                        // didn't find stops the test here, before it is dereferenced.
                        ASSERT_NE (controls.at (name), nullptr) << name;
                        EXPECT_EQ (controls.at (name)->isVisible(), expected)
                            << name << (adv ? " ADV" : " SIMPLE") << " t=" << t << " stored tab " << stored;
                    }
                // Names in the table must exist in the map, so equal sizes mean that no control
                // was left out of the table. A control added to controlsOf needs a row above and a
                // new total in the count check.
                EXPECT_EQ (listed.size(), controls.size());
            }
}

// The tab on screen and the stored view may differ. A type that lacks the stored tab shows tab 0,
// and the property keeps its value until a tab is clicked.
TEST_F (OscPanelTest, TabFixUpSelectsTabZeroWithoutRewritingTheStoredView)
{
    storeGrainView (0, 2);
    setParameter ("osc1Type", 2);
    auto panel = makePanel();
    EXPECT_TRUE (panel->viewTab2.getToggleState());
    EXPECT_TRUE (panel->isZoneViewShown());

    // Granular has no zone tab, so the selection drops to tab 0 while the property still reads 2.
    // Writing the fallback into the state would lose the user's choice merely because the type
    // changed.
    setParameter ("osc1Type", 3);
    EXPECT_TRUE (panel->viewTab0.getToggleState());
    EXPECT_FALSE (panel->viewTab2.getToggleState());
    EXPECT_EQ ((int) processor->apvts.state.getProperty ("osc1GrainView"), 2);

    // A click on the grain tab stores it and shows the grain window; switching to Sample
    // falls back to tab 0 and back to Granular keeps tab 0.
    panel->viewTab1.triggerClick();
    // triggerClick only posts a message, so without this short run of the loop the click wouldn't
    // have happened yet when the next lines look.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_TRUE (panel->isGrainViewShown());
    EXPECT_EQ ((int) processor->apvts.state.getProperty ("osc1GrainView"), 1);
    // Going through Sample is enough to drop the grain tab. Coming back does not select it again,
    // although it was the last tab clicked.
    setParameter ("osc1Type", 1);
    setParameter ("osc1Type", 3);
    EXPECT_TRUE (panel->viewTab0.getToggleState());
    EXPECT_TRUE (panel->display.isVisible());
}

// One button serves both warp slots. It sits beside slot 1 if that slot has a remap mode,
// otherwise beside slot 2, and it is hidden when neither has one.
TEST_F (OscPanelTest, GraphButtonFollowsTheFirstRemapSlot)
{
    auto panel = makePanel();
    EXPECT_FALSE (panel->graphButton.isVisible());

    // Expects a 46 by 20 button that ends 2 px left of the box and is centred on its height. For
    // warpBox1 at x 59, y 649 and height 24 that gives x 11 and y 651.
    const auto besideBox = [] (const juce::Component& box)
    { return juce::Rectangle<int> (box.getX() - 48, box.getY() + (box.getHeight() - 20) / 2, 46, 20); };

    setParameter ("osc1Warp2Mode", 25);
    EXPECT_TRUE (panel->graphButton.isVisible());
    EXPECT_EQ (panel->graphButton.getBounds(), besideBox (panel->warpBox2));

    // Both slots now hold a remap mode, and the first one wins, so the button moves from box 2 to
    // box 1.
    setParameter ("osc1Warp1Mode", 23);
    EXPECT_EQ (panel->graphButton.getBounds(), besideBox (panel->warpBox1));

    // Mode 27 lies just past the remap modes, so slot 1 no longer counts and the button returns to
    // slot 2, which still holds 25.
    setParameter ("osc1Warp1Mode", 27);
    EXPECT_EQ (panel->graphButton.getBounds(), besideBox (panel->warpBox2));

    // Slot 2 keeps mode 25 throughout, so from here on the button vanishes because of the type or
    // the mode switch, not for want of a remap mode.
    setParameter ("osc1Warp1Mode", 26);
    setParameter ("osc1Type", 1);
    EXPECT_FALSE (panel->graphButton.isVisible());
    setParameter ("osc1Type", 0);
    EXPECT_TRUE (panel->graphButton.isVisible());
    panel->setAdvanced (false);
    EXPECT_FALSE (panel->graphButton.isVisible());
}

// The label is painted by the panel itself and the button is a child on top of it, in the same
// place. The panel therefore has to skip the text for the slot that has the button, or it could
// show around the button.
TEST_F (OscPanelTest, WarpLabelIsNotPaintedUnderAVisibleGraphButton)
{
    ScopedTheme theme (0);
    auto panel = makePanel();
    // Calls paint directly, which draws the panel without its children, so the button's own pixels
    // can't be counted as label ink. The image starts transparent, and a pixel counts when its
    // brightness is above a quarter.
    const auto inkOfLabel = [&panel] (int slot)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        panel->paint (g);
        int n = 0;
        const auto r = panel->warpLabelArea (slot);
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.25f ? 1 : 0;
        return n;
    };

    // Shows first that the label leaves ink to count. Without this the zero expected below would
    // also pass if the area were wrong or nothing were painted.
    EXPECT_GT (inkOfLabel (1), 10);
    setParameter ("osc1Warp1Mode", 24);
    ASSERT_TRUE (panel->graphButton.isVisible());
    EXPECT_EQ (inkOfLabel (1), 0);
    // Only the slot with the button loses its label; slot 2 has no remap mode and keeps its own.
    EXPECT_GT (inkOfLabel (2), 10);
}

// Spells out the layout in the same arithmetic the panel must follow, integer division included. A
// change to a margin or row height in the panel has to be repeated here.
TEST_F (OscPanelTest, SimpleKnobRowAndAdvancedRows)
{
    const auto W = width - 16, h = height;

    auto simple = makePanel (0, false);
    // Listed from left to right as they should appear. The unison control takes a knob's cell in
    // the row, between Level and UniDetune.
    const auto wtRow = std::vector<juce::Component*> { simple->knobFor ("Pos"), simple->knobFor ("Oct"), simple->knobFor ("Semi"),
                                                       simple->knobFor ("Fine"), simple->knobFor ("Level"), &simple->unisonControl,
                                                       simple->knobFor ("UniDetune") };
    // Seven cells of 352 / 7 = 50 px start at x 8, 58, 108 and so on; the 2 px left over stay
    // unused at the right. The row runs from y 610 to 694.
    for (size_t i = 0; i < wtRow.size(); ++i)
        EXPECT_EQ (wtRow[i]->getBounds(), juce::Rectangle<int> (8 + (int) i * (W / 7), h - 90, W / 7, 84)) << i;
    // The display is 543 px high and ends at y 602, which leaves 8 px above the knob row.
    EXPECT_EQ (simple->display.getBounds(), juce::Rectangle<int> (8, 59, W, h - 65 - 92));

    setParameter ("osc1Type", 1);
    EXPECT_FALSE (simple->knobFor ("Pos")->isVisible());
    // With the position knob gone, Oct moves to the left edge and the row is divided by six: 352 /
    // 6 = 58, which is under the cap of 90.
    EXPECT_EQ (simple->knobFor ("Oct")->getBounds(), juce::Rectangle<int> (8, h - 90, juce::jmin (90, W / 6), 84));

    // Uses the second oscillator because the first was just switched to Sample. This one still has
    // its default type, whose table box and position knob are checked below.
    auto adv = makePanel (1, true);
    // The box spans x 94 to 324 and the route button starts at 330, so 6 px lie between them.
    EXPECT_EQ (adv->typeBox.getBounds(), juce::Rectangle<int> (94, 7, W - 122, 22));
    EXPECT_EQ (adv->routeButton.getBounds(), juce::Rectangle<int> (8 + W - 30, 7, 30, 22));
    EXPECT_EQ (adv->loadButton.getBounds(), juce::Rectangle<int> (8 + W - 60, 33, 60, 22));
    EXPECT_EQ (adv->tableBox.getBounds(), juce::Rectangle<int> (8, 33, W - 136, 22));
    EXPECT_EQ (adv->knobFor ("Pos")->getY(), h - 200);
    EXPECT_EQ (adv->knobFor ("Oct")->getBounds(), juce::Rectangle<int> (8, h - 126, juce::jmin (70, W / 6), 72));
    // Level is in the sixth column: 8 + 5 * 58 = 298.
    EXPECT_EQ (adv->knobFor ("Level")->getX(), 8 + 5 * juce::jmin (70, W / 6));
    EXPECT_EQ (adv->warpBox1.getBounds(), juce::Rectangle<int> (59, h - 52 + 1, W / 2 - 114, 24));
    const auto box = adv->warpBox1.getBounds();
    // The two arrows and the gap between them take 28 + 12 + 28 = 68 px and are centred under the
    // box. The box is only 62 wide, so they stick out 3 px on either side and start at x 56.
    EXPECT_EQ (adv->warpPrev1.getBounds(), juce::Rectangle<int> (box.getX() + (box.getWidth() - 68) / 2, h - 26, 28, 16));
    EXPECT_EQ (adv->warpNext1.getBounds(), adv->warpPrev1.getBounds().translated (40, 0));
    // The amount knob ends 2 px short of the panel's middle: 124 + 58 = 182, with the middle at
    // 184.
    EXPECT_EQ (adv->knobFor ("Warp1Amt")->getBounds(), juce::Rectangle<int> (8 + W / 2 - 2 - 58, h - 52, 58, 46));
}

// The filter view sits between the cutoff and mix knobs in the middle strip. The second half
// checks how theme 3 insets the display inside a frame, where theme 1 gives it the full width.
TEST_F (OscPanelTest, SpectralMiddleStripAndThemeThreeScreen)
{
    const auto W = width - 16, h = height;
    setParameter ("osc1Type", 4);

    {
        ScopedTheme theme (1);
        auto panel = makePanel();
        // Here u = 704 / 15 = 46, m = 352 - 230 = 122, k = min (38, 118 / 4) = 29 and ky = 500 +
        // 12 = 512. The strip takes m, what is left after five units of u, so rounding in u goes
        // to the strip and not to the right margin.
        const auto u = 2 * W / 15, m = W - 5 * u, k = juce::jmin (38, (m - 4) / 4), ky = h - 200 + (72 - 48) / 2;
        EXPECT_EQ (panel->knobFor ("SpCut")->getBounds(), juce::Rectangle<int> (8 + 2 * u + 2, ky, k, 48));
        EXPECT_EQ (panel->knobFor ("SpMix")->getBounds(), juce::Rectangle<int> (8 + 2 * u + m - 2 - k, ky, k, 48));
        // The knobs cover x 102 to 131 and 191 to 220, and this view 134 to 188, so 3 px separate
        // it from either knob.
        EXPECT_EQ (panel->specFilterMini.getBounds(), juce::Rectangle<int> (8 + 2 * u + 5 + k, ky, m - 10 - 2 * k, 48));
        EXPECT_EQ (panel->unisonControl.getBounds(), juce::Rectangle<int> (8 + W - 118, h - 224, 118, 20));
        // The display gives up 23 px at the bottom, ending at y 473, to make room for the unison
        // control at y 476.
        EXPECT_EQ (panel->display.getBounds(), juce::Rectangle<int> (8, 59, W, (h - 204 - 59) - 23));
        // An empty frame area is how the panel marks a theme that draws no frame around the
        // display.
        EXPECT_TRUE (panel->frameArea.isEmpty());
    }
    {
        ScopedTheme theme (3);
        auto panel = makePanel();
        const auto dh = h - 204 - 59;
        EXPECT_EQ (panel->frameArea, juce::Rectangle<int> (8, 59, W, dh));
        // The screen starts 9 px in and 8 px down from the frame. It ends at y 468, well above the
        // frame's bottom at 496, so the unison control fits below it from y 471 to 493.
        EXPECT_EQ (panel->screenArea, juce::Rectangle<int> (17, 67, width - 34, dh - 36));
        EXPECT_EQ (panel->display.getBounds(), panel->screenArea);
        EXPECT_EQ (panel->unisonControl.getBounds(), juce::Rectangle<int> (21 + width - 42 - 118, h - 204 - 25, 118, 22));
        EXPECT_EQ (panel->loopModeBox.getX(), 21);
    }
}

// A 40 px panel leaves an inner width of 24, where the sums for the normal layout go below zero:
// the table box's W - 136 would be -112. Runs both modes over the five types, in theme 3 with its
// framed screen and in theme 0.
TEST_F (OscPanelTest, TinyPanelGetsNoNegativeBounds)
{
    for (const auto theme : { 0, 3 })
    {
        ScopedTheme scoped (theme);
        for (int t = 0; t <= 4; ++t)
        {
            setParameter ("osc1Type", (float) t);
            for (const auto adv : { false, true })
            {
                auto panel = makePanel (0, adv);
                panel->setBounds (0, 0, 40, 40);
                for (auto* child : panel->getChildren())
                {
                    EXPECT_GE (child->getWidth(), 0);
                    EXPECT_GE (child->getHeight(), 0);
                }
                // Nothing is checked in the image; painting only has to get through with areas
                // this small.
                GuiTest::paintToImage (*panel);
            }
        }
    }
}

// Menu ids are one higher than the parameter value, since JUCE keeps id 0 for "nothing selected".
// Tables 0 to 45 have ids 1 to 46, and "Imported / Edited" is value 46 with id 47.
TEST_F (OscPanelTest, TableMenuHasCategoriesThenImported)
{
    auto panel = makePanel();
    auto* root = panel->tableBox.getRootMenu();
    juce::StringArray top;
    // This iterator stays on the top level, so the five categories appear as single entries and
    // their tables don't.
    for (juce::PopupMenu::MenuItemIterator it (*root); it.next();)
        top.add (it.getItem().isSeparator ? "-" : it.getItem().text);
    EXPECT_EQ (top, (juce::StringArray { "Analog", "Digital", "FM", "Spectral", "Vowel", "-", "Imported / Edited" }));

    const auto names = wavetableChoiceNames();
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (*root); it.next();)
        if (auto* sub = it.getItem().subMenu.get())
            for (juce::PopupMenu::MenuItemIterator inner (*sub); inner.next();)
            {
                const auto id = inner.getItem().itemID;
                EXPECT_EQ (inner.getItem().text, names[id - 1]);
                ++items;
            }
    EXPECT_EQ (items, 46);

    // The synchronous notification makes the parameter follow within this call, so it can be read
    // on the next line. The lines after it go the other way, from parameter to box.
    panel->tableBox.setSelectedId (47, juce::sendNotificationSync);
    EXPECT_EQ (juce::roundToInt (value ("osc1Table")), 46);
    setParameter ("osc1Table", 3);
    EXPECT_EQ (panel->tableBox.getSelectedId(), 4);
    setParameter ("osc1Table", 46);
    EXPECT_EQ (panel->tableBox.getSelectedId(), 47);

    // The sound arrows step the same menu, wrapping.
    panel->soundNext.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // Id 47 is the last entry, so one step forward comes round to the first selectable one.
    EXPECT_EQ (panel->tableBox.getSelectedId(), panel->tableBox.selectableIds().front());
}

// Text and position are linked by frame = 1 + position * (count - 1), clamped to the table. For
// 256 frames, "128.5" gives 127.5 / 255 = 0.5, and "999" stops at 1.0. A table with one frame
// would divide by zero, so its position must be 0 whatever is typed.
TEST_F (OscPanelTest, WavetablePositionReadsFramesAndParsesBack)
{
    EXPECT_EQ (OscPanel::positionText (0.0, 256), "1");
    EXPECT_EQ (OscPanel::positionText (1.0, 256), "256");
    EXPECT_EQ (OscPanel::positionText (2.0, 256), "256");
    EXPECT_EQ (OscPanel::positionText (0.5, 1), "1");
    EXPECT_DOUBLE_EQ (OscPanel::positionFromText ("256", 256), 1.0);
    EXPECT_DOUBLE_EQ (OscPanel::positionFromText ("1", 256), 0.0);
    EXPECT_NEAR (OscPanel::positionFromText ("128.5", 256), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ (OscPanel::positionFromText ("999", 256), 1.0);
    EXPECT_DOUBLE_EQ (OscPanel::positionFromText ("7", 1), 0.0);

    auto panel = makePanel();
    const auto frames = processor->oscillatorContent().getTableFrameCount (0);
    auto& slider = panel->knobFor ("Pos")->slider;
    // The knob must ask for the count of the table in use; the lower bound of 1 keeps the expected
    // text valid for a count of zero.
    EXPECT_EQ (slider.getTextFromValue (1.0), juce::String (juce::jmax (1, frames)));
    EXPECT_EQ (slider.getTextFromValue (0.0), "1");
}

namespace
{
/** The value box of a knob's slider. */
juce::Label& valueBoxOf (Knob& knob)
{
    juce::Label* box = nullptr;
    for (auto* child : knob.slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    EXPECT_NE (box, nullptr);
    return *box;
}

/** The text a label draws: its own, or what is left of it when it must be cut short. */
juce::String drawnText (juce::Label& label)
{
    auto& lf = label.getLookAndFeel();
    const auto font = lf.getLabelFont (label);
    const auto area = lf.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, label.getText(), 0.0f, 0.0f, (float) area.getWidth(), (float) area.getHeight(),
                          label.getJustificationType(), juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
    juce::String shown;
    for (auto& glyph : glyphs)
        shown << juce::String::charToString (glyph.getCharacter());
    return shown;
}
} // namespace

// The box must show the parameter's own text, unit included, and be wide enough for it. Values are
// brought in by typing, by the host and by dragging, since they reach the slider by different
// routes.
TEST_F (OscPanelTest, TheFineKnobShowsTheParametersWholeText)
{
    GlobalPrefs::Values noPopups;
    noPopups.prefValueTips = false; // a value pop-up needs a display
    const ScopedPrefs prefs (noPopups);
    auto panel = makePanel();
    auto& knob = *panel->knobFor ("Fine");
    auto& slider = knob.slider;
    auto* fine = processor->apvts.getParameter ("osc1Fine");

    // Compares twice: the box's text with the parameter's, then what fits on screen with the box's
    // text. The first alone would pass for a text that ends in dots when drawn.
    const auto expectWholeText = [&] (const char* how)
    {
        auto& box = valueBoxOf (knob);
        EXPECT_EQ (box.getText(), fine->getCurrentValueAsText()) << how;
        EXPECT_TRUE (box.getText().endsWith (" ct")) << how;
        EXPECT_EQ (drawnText (box), box.getText()) << how << ": the box cuts the text short";
    };

    // Typed: 2.6 comes back from the parameter's float as 2.60001.
    double typed = 0.0;
    // Goes through the parser used for typed values without opening a text editor, then sets the
    // slider as an edit would, with a notification so that the parameter follows.
    ASSERT_TRUE (ValueEntryListener::parseTyped (slider, "2.6", typed));
    slider.setValue (typed, juce::sendNotificationSync);
    EXPECT_NEAR (fine->convertFrom0to1 (fine->getValue()), 2.6f, 1.0e-4f);
    expectWholeText ("typed");

    // Set the way the sound cloner sets its genes, and the longest texts the range has.
    for (const auto normalised : { 0.5087992f, 0.4862744f, 0.00123457f })
    {
        fine->setValueNotifyingHost (normalised);
        expectWholeText (fine->getCurrentValueAsText().toRawUTF8());
    }

    // Dragged up the dial from a cloned value.
    fine->setValueNotifyingHost (0.5087992f);
    // Starts in the middle of the dial, near its top. Twenty steps of 0.37 px add up to 7.4 px
    // upwards, the point where the button is released, so the release adds no movement. The uneven
    // steps give values with many decimals.
    const juce::Point<float> from (slider.getWidth() * 0.5f, slider.getHeight() * 0.3f);
    slider.mouseDown (mouseEvent (slider, from, from));
    for (int step = 1; step <= 20; ++step)
        slider.mouseDrag (mouseEvent (slider, from.translated (0.0f, -0.37f * (float) step), from));
    slider.mouseUp (mouseEvent (slider, from.translated (0.0f, -7.4f), from));
    EXPECT_GT (fine->convertFrom0to1 (fine->getValue()), 3.0f);
    expectWholeText ("dragged");

    // A theme change makes the box afresh.
    TavrinLookAndFeel lf;
    // The local look-and-feel is declared after the panel and so destroyed before it. It has to be
    // taken off again below, or the panel would be left pointing to a dead object.
    panel->setLookAndFeel (&lf);
    expectWholeText ("another look-and-feel");
    panel->setLookAndFeel (nullptr);
}

// Ties together three readings of one position: the number on the knob, the label of the display
// and the frame that is heard. If one of them rounded or scaled differently, they would disagree
// for some frame counts.
TEST_F (OscPanelTest, WTPosReadsTheFrameTheDisplayNamesAndTheVoicePlays)
{
    auto panel = makePanel();
    auto& knob = *panel->knobFor ("Pos");
    const auto pos = value ("osc1Pos");
    ASSERT_NEAR (pos, 0.6667f, 1.0e-4f);
    ASSERT_EQ (processor->oscillatorContent().getTableFrameCount (0), 64);
    // 1 + 0.6667 * 63 is just over 43 for the built-in table of 64 frames.
    EXPECT_EQ (valueBoxOf (knob).getText(), "43");

    // 43 frames, frame f a sine on harmonic f + 1: the strongest harmonic names the frame.
    constexpr int frames = 43;
    std::vector<float> audio;
    for (int f = 0; f < frames; ++f)
        for (int i = 0; i < 2048; ++i)
            audio.push_back (0.5f * std::sin (juce::MathConstants<float>::twoPi * (float) ((f + 1) * i) / 2048.0f));
    const auto wav = ContentFixtures::folder ("wtpos").getChildFile ("forty-three.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (wav, { audio }, 48000.0, 24));
    ASSERT_EQ (processor->oscillatorContent().loadOscillatorFile (0, wav), "");
    ASSERT_EQ (processor->oscillatorContent().getTableFrameCount (0), frames);

    // Runs the panel's frame callback by hand, as the test has no message loop going to fire the
    // timer.
    panel->timerCallback();
    const auto shown = valueBoxOf (knob).getText();
    UserTable::Ptr holder;
    const auto& table = panel->display.getWavetable (holder);
    EXPECT_EQ ("frame " + shown + " / 43", OscDisplay::frameLabel (table.getFrameCount(), pos));

    // Note 36 has a fundamental of about 65.4 Hz, so even harmonic 43 is near 2.8 kHz, far below
    // half the sample rate. The note must go out once only, hence the clear after the first block.
    processor->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    std::vector<float> out;
    for (int b = 0; b < 40; ++b)
    {
        processor->processBlock (block, midi);
        midi.clear();
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
    }
    const auto f0 = 440.0 * std::pow (2.0, (36 - 69) / 12.0);
    // Measures one harmonic by correlating the output with a complex tone at its frequency. The
    // first 8192 samples are skipped to leave out the note's start. The 12288 that remain resolve
    // about 4 Hz, which is ample for harmonics 65 Hz apart. The sum isn't scaled, since levels are
    // only compared with one another.
    const auto levelOf = [&] (int harmonic)
    {
        std::complex<double> sum;
        for (size_t i = 8192; i < out.size(); ++i)
            sum += (double) out[i] * std::polar (1.0, -juce::MathConstants<double>::twoPi * f0 * harmonic * (double) i / 48000.0);
        return std::abs (sum);
    };
    int loudest = 1;
    for (int h = 2; h <= frames; ++h)
        if (levelOf (h) > levelOf (loudest))
            loudest = h;
    EXPECT_EQ (shown, juce::String (loudest)) << "the frame the voice plays";
}

// The second oscillator is used, so the ids begin with "osc2". Item index and mode number agree in
// the box, while selected ids are one higher.
TEST_F (OscPanelTest, WarpBoxesListTheModesAndStepInMenuOrder)
{
    auto panel = makePanel (1);
    const auto names = warpModeNames (1);
    ASSERT_EQ (panel->warpBox1.getNumItems(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (panel->warpBox2.getItemText (i), names[i]);

    // Starts from the highest mode, so one step forward must wrap to 0 and one step back must
    // return to 63.
    setParameter ("osc2Warp1Mode", 63);
    panel->warpNext1.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (juce::roundToInt (value ("osc2Warp1Mode")), 0);
    EXPECT_EQ (panel->warpBox1.getSelectedId(), 1);
    panel->warpPrev1.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (juce::roundToInt (value ("osc2Warp1Mode")), 63);
    // Three steps on from slot 2's default end on mode 4. The number depends on that default and
    // on the order of the menu, so a change to either one changes it.
    WarpBox::step (panel->warpBox2, 3);
    EXPECT_EQ (juce::roundToInt (value ("osc2Warp2Mode")), 4);
}

// The five modes and the three switches are common to the types checked here. Granular and
// Spectral add "Manual", and only Granular has "Loop Grains".
TEST_F (OscPanelTest, LoopMenuPerSourceType)
{
    auto panel = makePanel();
    setParameter ("osc1Type", 1);
    EXPECT_EQ (menuTexts (panel->buildLoopMenu()),
               (juce::StringArray { "One-shot", "Fwd Loop", "Rev Loop", "Fwd/Rev Loop", "Tailed", "-", "Relative Loop",
                                    "Link Loop Length", "Exit Loop on Release" }));
    setParameter ("osc1Type", 3);
    EXPECT_EQ (menuTexts (panel->buildLoopMenu()),
               (juce::StringArray { "One-shot", "Fwd Loop", "Rev Loop", "Fwd/Rev Loop", "Tailed", "-", "Manual", "-",
                                    "Relative Loop", "Link Loop Length", "Exit Loop on Release", "Loop Grains" }));
    setParameter ("osc1Type", 4);
    const auto spectral = menuTexts (panel->buildLoopMenu());
    EXPECT_TRUE (spectral.contains ("Manual"));
    EXPECT_FALSE (spectral.contains ("Loop Grains"));

    // Mode 2 has id 3 and the text "Fwd/Rev Loop", yet it stands fourth in the menu, after "Rev
    // Loop". The order shown is thus not the mode order, and code must go by the id, not by the
    // row. A single tick also means that the switches start unticked.
    setParameter ("osc1SmpLoopMode", 2);
    std::vector<std::pair<juce::String, int>> ticked;
    const auto menu = panel->buildLoopMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().isTicked)
            ticked.emplace_back (it.getItem().text, it.getItem().itemID);
    ASSERT_EQ (ticked.size(), 1u);
    EXPECT_EQ (ticked[0], (std::pair<juce::String, int> { "Fwd/Rev Loop", 3 }));
    EXPECT_EQ (menuTexts (panel->buildLoopMenu())[3], "Fwd/Rev Loop");
}

// One handler takes the results for two kinds of item: ids 1 to 5 choose mode id - 1, while ids
// such as 21 and 24 flip a switch.
TEST_F (OscPanelTest, LoopMenuResultsSetModeAndFlipSwitches)
{
    auto panel = makePanel();
    setParameter ("osc1Type", 3);
    for (int id = 1; id <= 5; ++id)
    {
        panel->handleLoopMenuResult (id);
        EXPECT_EQ (juce::roundToInt (value ("osc1SmpLoopMode")), id - 1);
        EXPECT_EQ (panel->loopModeBox.getSelectedId(), id);
    }

    const auto before = value ("osc1SmpRelLoop");
    panel->handleLoopMenuResult (21);
    EXPECT_NE (value ("osc1SmpRelLoop"), before);
    // The second call with the same id must restore the old value, so the item toggles and doesn't
    // just switch on.
    panel->handleLoopMenuResult (21);
    EXPECT_EQ (value ("osc1SmpRelLoop"), before);

    panel->handleLoopMenuResult (24);
    EXPECT_GT (value ("osc1GrLoopGrains"), 0.5f);
    // JUCE reports 0 when a menu is dismissed. That and unknown ids must change nothing, so the
    // mode is still 4 from the last round of the loop, id 5.
    panel->handleLoopMenuResult (0);
    panel->handleLoopMenuResult (-1);
    panel->handleLoopMenuResult (99);
    EXPECT_EQ (juce::roundToInt (value ("osc1SmpLoopMode")), 4);
}

TEST_F (OscPanelTest, LoopBoxClickOpensTheMenuWhileADragStepsTheModes)
{
    // Has to exist before the first click: it takes hold of the menu the box would open, so the
    // test can look at it and hand in a result itself.
    MenuCatcher catcher;
    setParameter ("osc1Type", 1);
    auto panel = makePanel();
    auto& box = panel->loopModeBox;

    // A drag that ends where it began is a click, and that opens the menu.
    GuiTest::drag (box, { 10, 10 }, { 10, 10 });
    ASSERT_TRUE (MenuCatcher::caught().has_value());
    EXPECT_EQ (menuTexts (MenuCatcher::caught()->menu)[0], "One-shot");
    MenuCatcher::caught()->handleResult (5);
    EXPECT_EQ (juce::roundToInt (value ("osc1SmpLoopMode")), 4);

    // Forgets the first menu, so that the check after the drag can tell whether a new one was
    // opened.
    MenuCatcher::caught().reset();
    setParameter ("osc1SmpLoopMode", 0);
    // Thirty pixels upwards count as a drag: the mode goes from 0 to 2 and no menu may open on
    // release.
    GuiTest::drag (box, { 10, 10 }, { 10, -20 });
    EXPECT_FALSE (MenuCatcher::caught().has_value());
    EXPECT_EQ (juce::roundToInt (value ("osc1SmpLoopMode")), 2);

    // A result after the panel has gone does nothing.
    GuiTest::drag (box, { 10, 10 }, { 10, 10 });
    ASSERT_TRUE (MenuCatcher::caught().has_value());
    // The menu is asynchronous, so its result can come after the editor has closed. The handler is
    // copied, the panel destroyed and the handler then called: it has to notice that the panel is
    // gone. Result 1 would have set mode 0, so a mode still at 2 shows that nothing ran.
    auto handler = MenuCatcher::caught()->handleResult;
    panel.reset();
    handler (1);
    EXPECT_EQ (juce::roundToInt (value ("osc1SmpLoopMode")), 2);
}

// The third oscillator's route source is 5, not 2, so the number can't be taken from the panel's
// index. The rest checks what counts as a click on the name label.
TEST_F (OscPanelTest, RouteSourcesAndNameLabelClicks)
{
    EXPECT_EQ (makePanel (0)->routeButton.source, 0);
    EXPECT_EQ (makePanel (1)->routeButton.source, 1);
    EXPECT_EQ (makePanel (2)->routeButton.source, 5);

    auto panel = makePanel();
    int clicks = 0;
    // Replaces the panel's own reaction to a click with a counter, so the test sees the decision
    // and not what would follow from it.
    panel->clickListener.onClick = [&clicks] { ++clicks; };
    auto& label = panel->sourceLabel;
    const auto press = [&panel, &label] (juce::Point<float> to, juce::ModifierKeys mods)
    {
        panel->clickListener.mouseDown (GuiTest::mouse (label, { 5, 5 }, { 5, 5 }, mods));
        panel->clickListener.mouseUp (GuiTest::mouse (label, to, { 5, 5 }, mods));
    };
    press ({ 5, 5 }, rightButton());
    // Press and release are 25 px apart, which makes it a drag and not a click.
    press ({ 30, 5 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (clicks, 0);
    // The release before this one must have cleared the pressed state, or this lone release would
    // count as a click.
    panel->clickListener.mouseUp (GuiTest::mouse (label, { 5, 5 }, { 5, 5 }));
    EXPECT_EQ (clicks, 0); // a release without a press
    press ({ 5, 5 }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ (clicks, 1);
}

// The label names the multisample for type 2 and the sample for the default type, and it must
// follow when content is swapped under an open panel.
TEST_F (OscPanelTest, NameLabelShowsTheLoadedContent)
{
    SampleData::Ptr sample (new SampleData());
    sample->name = "Glass";
    MultiData::Ptr multi (new MultiData());
    multi->name = "Keys";
    // Starts from the oscillator's present sources and replaces only two of them, so the rest of
    // its content stays in place.
    auto sources = processor->oscillatorContent().getPendingSources (0);
    sources.sample = sample;
    sources.multi = multi;
    processor->oscillatorContent().setOscSources (0, sources);

    auto panel = makePanel();
    EXPECT_EQ (panel->sourceLabel.getText(), "Glass");
    setParameter ("osc1Type", 2);
    EXPECT_EQ (panel->sourceLabel.getText(), "Keys");

    // New content arrives with a state apply, which the processor announces.
    sample = new SampleData();
    multi = new MultiData();
    multi->name = "Strings";
    sources.sample = sample;
    sources.multi = multi;
    processor->oscillatorContent().setOscSources (0, sources);
    // Setting the sources alone doesn't reach the label. The announcement comes next, and even
    // then the text changes only in the timer callback.
    EXPECT_EQ (panel->sourceLabel.getText(), "Keys");
    processor->patchState().announceChange();
    EXPECT_EQ (panel->sourceLabel.getText(), "Keys") << "not before the frame";
    panel->timerCallback();
    EXPECT_EQ (panel->sourceLabel.getText(), "Strings");

    // Both fields hold 0 to 1: the phase is shown in degrees up to 360, the crossfade as a
    // percentage without a sign.
    EXPECT_EQ (panel->phaseField.formatValue (1.0), juce::String (juce::CharPointer_UTF8 ("360\xc2\xb0")));
    EXPECT_EQ (panel->phaseField.formatValue (0.0), juce::String (juce::CharPointer_UTF8 ("0\xc2\xb0")));
    EXPECT_EQ (panel->loopXFadeField.formatValue (1.0), "100");
}

// Looks at pixels for what no child component shows: the title, the veil over a switched-off
// oscillator and the hint while a file is dragged over the panel.
TEST_F (OscPanelTest, PaintsTitleOffVeilAndDropHint)
{
    EXPECT_EQ (OscPanel::dropHintText (0), "Drop to load the wavetable");
    EXPECT_EQ (OscPanel::dropHintText (2), "Drop to load the multisample");
    EXPECT_EQ (OscPanel::dropHintText (3), "Drop to load the sample");

    for (int theme = 0; theme < 4; ++theme)
    {
        ScopedTheme scoped (theme);
        auto panel = makePanel (1);
        const auto image = GuiTest::paintToImage (*panel);
        int titleInk = 0;
        // Counts pixels in the title's area that differ clearly from a background pixel inside it,
        // at (41, 28). That works in light and dark themes alike, but the title must not cover
        // that pixel.
        for (int y = 8; y < 30; ++y)
            for (int x = 40; x < 80; ++x)
                titleInk += colourDistance (image.getPixelAt (x, y), image.getPixelAt (41, 28)) > 60 ? 1 : 0;
        EXPECT_GT (titleInk, 20) << "theme " << theme;
        // Saved next to the test program for a look by eye; no check reads the files.
        GuiTest::savePng (image, juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("osc-panel-t" + juce::String (theme) + ".png"));
    }

    auto panel = makePanel();
    // Draws only what goes over the children, onto a transparent image, so the alpha of a pixel
    // tells whether anything was painted there. Zero means nothing.
    const auto overlay = [&panel]
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        panel->paintOverChildren (g);
        return image;
    };
    EXPECT_EQ (overlay().getPixelAt (width / 2, 300).getAlpha(), 0);

    setParameter ("osc1On", 0);
    ASSERT_FALSE (panel->powerToggle.getToggleState());
    const auto veiled = overlay();
    const auto bottom = panel->powerToggle.getBottom();
    // The veil has to start below the power toggle so that the switch stays clear. The row at its
    // bottom edge is untouched, and 2 px lower the veil is there with an alpha of 0x94, or 148,
    // give or take 2.
    EXPECT_EQ (veiled.getPixelAt (width / 2, bottom).getAlpha(), 0);
    EXPECT_NEAR (veiled.getPixelAt (width / 2, bottom + 2).getAlpha(), 0x94, 2);
    EXPECT_NEAR (veiled.getPixelAt (width / 2, height - 20).getAlpha(), 0x94, 2);

    // Switched on again first, so that the veil can't be what makes the pixel opaque in the next
    // check.
    setParameter ("osc1On", 1);
    panel->fileDragOver = true;
    EXPECT_GT (overlay().getPixelAt (width / 2, 300).getAlpha(), 0);
}

TEST_F (OscPanelTest, PagePlacesThePanelsInTheTopRow)
{
    OscPage page (*processor);
    page.setBounds (0, 0, 1600, 786);
    // The space left for the panels is r = 1118, and d = 1106 / 3 = 368 after rounding down. The
    // third panel takes the remainder, 1118 - 736 - 12 = 370, so the row ends exactly at x 1224.
    const auto r = 1600 - 106 - 6 - 112 - 6 - 252, d = (r - 12) / 3;
    EXPECT_EQ (page.oscA.getBounds(), juce::Rectangle<int> (106, 0, d, 708));
    EXPECT_EQ (page.oscB.getBounds(), juce::Rectangle<int> (106 + d + 6, 0, d, 708));
    EXPECT_EQ (page.oscC.getBounds(), juce::Rectangle<int> (106 + 2 * d + 12, 0, r - 2 * d - 12, 708));
    EXPECT_EQ (page.oscC.getRight(), 1600 - 252 - 6 - 112 - 6);
    EXPECT_EQ (page.oscB.colour, juce::Colour (0xffa77bff));
    EXPECT_EQ (page.oscC.colour, juce::Colour (0xffff6fd8));
}

// Goes through a whole editor and sets the type from another thread, as a host may. The panel must
// pick the change up on the message thread.
TEST (OscPanelEditorTest, TypeChangeFromAnotherThreadAndModeSwitchReachThePanels)
{
    EditorFixture fixture ("osc-panel-end-to-end");
    auto& editor = fixture.open();
    auto& b = editor.oscPage.oscB;
    ASSERT_TRUE (b.advanced);
    EXPECT_FALSE (b.knobFor ("GrSize")->isVisible());

    std::thread host ([&fixture]
    {
        auto* type = fixture.processor.apvts.getParameter ("osc2Type");
        type->setValueNotifyingHost (type->convertTo0to1 (3.0f));
    });
    // The join makes sure the value is set before the loop runs. The loop then gets up to 50 ms to
    // bring the change to the controls.
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (b.typeBox.getSelectedId(), 4);
    EXPECT_TRUE (b.knobFor ("GrSize")->isVisible());
    EXPECT_TRUE (b.viewTab1.isVisible());
    EXPECT_FALSE (b.tableBox.isVisible());

    // One call on the editor must reach all three panels. Oscillator B is still Granular, so in
    // SIMPLE mode its grain controls go and the source label remains.
    editor.setAdvancedMode (false);
    for (auto* panel : editor.oscPage.panels())
        EXPECT_FALSE (panel->advanced);
    EXPECT_FALSE (b.knobFor ("GrSize")->isVisible());
    EXPECT_FALSE (b.viewTab1.isVisible());
    EXPECT_TRUE (b.sourceLabel.isVisible());
    EXPECT_FALSE (editor.oscPage.oscA.typeBox.isVisible());
}

TEST_F (OscPanelTest, ThemeChangeRelaysTheDisplayArea)
{
    ScopedTheme theme (1);
    auto panel = makePanel();
    EXPECT_TRUE (panel->frameArea.isEmpty());
    // Choosing the palette doesn't tell the panel; the look-and-feel change below does, and it has
    // to redo the layout as well as the colours. A repaint alone would leave the display at its
    // old, unframed bounds.
    selectThemePalette (3);
    panel->sendLookAndFeelChange();
    EXPECT_FALSE (panel->frameArea.isEmpty());
    EXPECT_EQ (panel->display.getBounds(), panel->screenArea);
    EXPECT_EQ (panel->sourceLabel.findColour (juce::Label::backgroundColourId), currentPalette.screen);
}

} // namespace oscPanelTest
