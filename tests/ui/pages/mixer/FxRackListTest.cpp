/*
 * Exercises the mixer's list of one rack's effects against a real processor: the rows it shows,
 * how they scroll, and what a click on a row or its bypass button does. The list takes up rack
 * changes in timerCallback(), so tests write a layout and then build a list or call that method by
 * hand as the next frame. Row clicks come back through the callback given at construction, which
 * counts them, while bypass travels through the effect's parameter.
 */
#include "plugin/racks/FxRackState.h"
#include "ui/pages/mixer/FxRackList.h"

#include "fx/FxParamId.h"
#include "ui/pages/mixer/MixerTestSupport.h"

#include <thread>

namespace fxRackListTest
{

namespace
{
    struct FxRackListTest : MixerFixture
    {
        std::unique_ptr<FxRackList> makeList (int rack, int w = 117, int h = 150)
        {
            auto list = std::make_unique<FxRackList> (processor(), rack, juce::Colour (0xff6fa8dc), [this] { ++clicks; });
            list->setBounds (0, 0, w, h);
            return list;
        }

        // Two leading spaces stand for a nested row, so one flat comparison checks order, names
        // and nesting together.
        static juce::StringArray texts (const FxRackList& list)
        {
            juce::StringArray out;
            for (const auto& row : list.rows)
                out.add ((row->nested ? "  " : "") + row->text);
            return out;
        }

        int clicks = 0;
        ScopedTheme theme { 3 };
    };
}

TEST_F (FxRackListTest, RowsFollowTheRackWithSplitterLanesIndented)
{
    auto list = makeList (1);
    EXPECT_TRUE (list->rows.empty());
    EXPECT_FALSE (list->viewport.getVerticalScrollBar().isVisible());
    (void) GuiTest::paintToImage (*list);

    setRack (1, "SpLH:0{Dly:0|Rev:0};Eq:1");
    list->timerCallback();
    EXPECT_EQ (texts (*list), juce::StringArray ("SPLITTER L/H", "  DELAY", "  REVERB", "EQUALIZER"));
    EXPECT_EQ (list->rows[1]->getTooltip(), "Click: open the BUS 1 effects rack");
    // Without a scroll bar a row takes 113 of the list's 117 px. Rows stack every 22 px, so the
    // fourth starts at 3 x 22 = 66.
    EXPECT_EQ (list->rows[0]->getBounds(), juce::Rectangle<int> (0, 0, 113, 22));
    EXPECT_EQ (list->rows[3]->getY(), 66);

    // Another rack's change rebuilds this list too, from its own rack.
    setRack (2, "Dist:0");
    list->timerCallback();
    EXPECT_EQ (texts (*list).size(), 4);
}

// A host restores on a thread of its own: the list hears it at its next frame from the racks'
// version, with no message delivered, and a frame with nothing new keeps its rows.
TEST_F (FxRackListTest, AHostRestoreOnItsOwnThreadReachesTheListAtItsNextFrame)
{
    setRack (0, "Dly:0;Rev:0");
    juce::MemoryBlock chunk;
    processor().getStateInformation (chunk);
    // The rack changes after its state is captured, so restored rows can be told from the present
    // one.
    setRack (0, "Eq:0");

    auto list = makeList (0);
    ASSERT_EQ (texts (*list), juce::StringArray ("EQUALIZER"));
    // Comparing the row's address catches a rebuild that ends in the same text, which texts()
    // would miss.
    const auto* firstRow = list->rows[0].get();
    list->timerCallback();
    EXPECT_EQ (list->rows[0].get(), firstRow) << "nothing changed: no rebuild";

    std::thread host ([&] { processor().setStateInformation (chunk.getData(), (int) chunk.getSize()); });
    // Joining first means the restore has finished before the list is read: the old row below is
    // due to the polling, not to thread timing.
    host.join();
    EXPECT_EQ (texts (*list), juce::StringArray ("EQUALIZER")) << "not before the frame";

    list->timerCallback();
    EXPECT_EQ (texts (*list), juce::StringArray ("DELAY", "REVERB"));
}

TEST_F (FxRackListTest, TwelveRowsScrollInAShortListAndKeepTheirPlace)
{
    setRack (0, "Dist:0;Flt:0;Eq:0;Chor:0;Flan:0;Phas:0;Dim:0;Dly:0;Rev:0;Comp:0;Lim:0;Util:0");
    auto list = makeList (0, 117, 150);
    ASSERT_EQ (list->rows.size(), 12u);
    EXPECT_TRUE (list->viewport.getVerticalScrollBar().isVisible());
    EXPECT_EQ (list->viewport.getScrollBarThickness(), 6);
    // Twelve rows need 264 px and the list has 150. Each row then gives up 7 px, one more than the
    // bar's thickness.
    EXPECT_EQ (list->rows[0]->getWidth(), 113 - 7);
    EXPECT_EQ (list->content.getHeight(), 12 * 22);

    list->viewport.setViewPosition (0, 60);
    ASSERT_EQ (list->viewport.getViewPositionY(), 60);
    ASSERT_GE (processor().fxRackState().addFxUnit (0, 16, -1, 0).type, 0);
    list->timerCallback();
    EXPECT_EQ (list->rows.size(), 13u);
    EXPECT_EQ (list->viewport.getViewPositionY(), 60);
}

TEST_F (FxRackListTest, BypassSwitchesTheEffectAndFollowsIt)
{
    setRack (2, "Rev:1");
    auto list = makeList (2);
    ASSERT_EQ (list->rows.size(), 1u);
    auto& row = *list->rows[0];
    // Type 8, rack 2, instance 1: the same reverb that "Rev:1" put in the rack.
    const auto onId = Fx::paramId (8, "On", 2, 1);
    touched.insert (onId);
    set (onId, 1.0f);
    ASSERT_TRUE (row.bypass.isVisible());
    EXPECT_TRUE (row.isActive());
    const auto textArea = juce::Rectangle<int> (5, 4, 60, 14);
    const auto bright = GuiTest::paintToImage (row);

    row.bypass.triggerClick();
    // triggerClick() only posts the click, so the message loop must run before the parameter is
    // read.
    settle();
    EXPECT_EQ (get (onId), 0.0f);
    EXPECT_FALSE (row.isActive());
    EXPECT_TRUE (differIn (bright, GuiTest::paintToImage (row), textArea));

    // Switched on elsewhere (the FX page), the row follows.
    set (onId, 1.0f);
    EXPECT_TRUE (row.bypass.getToggleState());
    EXPECT_FALSE (differIn (bright, GuiTest::paintToImage (row), textArea));
}

TEST_F (FxRackListTest, RowClickOpensTheRackUnlessDragged)
{
    setRack (1, "Chor:0;Dly:0");
    auto list = makeList (1);
    auto& row = *list->rows[1];
    EXPECT_EQ (row.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    const juce::Point<float> at (20.0f, 10.0f);
    row.mouseDown (GuiTest::mouse (row, at, at));
    row.mouseUp (GuiTest::mouse (row, at, at));
    EXPECT_EQ (clicks, 1);

    GuiTest::drag (row, at, at + juce::Point<float> (0.0f, 30.0f));
    EXPECT_EQ (clicks, 1);

    // With no callback set, a plain release must still be harmless and leave the count alone.
    list->onClick = nullptr;
    row.mouseUp (GuiTest::mouse (row, at, at));
    EXPECT_EQ (clicks, 1);
}

} // namespace fxRackListTest
