/*
 * Drives a MatrixList against a real processor and checks that its rows keep step with the
 * modulation slots. Slots are changed through the list's buttons, through the controls of a row or
 * directly in the matrix. A poll by deliverChange then lets the list catch up, either by updating
 * rows in place or by building new ones. The tests tell the two apart with safe pointers to rows,
 * which become null when a row is deleted. The fixture empties the shared processor's slots before
 * each test, so slot indices start at 0.
 */
#include "ui/pages/mod/MatrixList.h"

#include "plugin/mod/ModMatrixState.h"
#include "ui/pages/mod/MatrixTestSupport.h"

namespace matrixListTest
{

namespace
{
    struct MatrixListTest : MatrixFixture
    {
        std::unique_ptr<MatrixList> makeList (int w = 800, int h = 300)
        {
            auto list = std::make_unique<MatrixList> (processor());
            list->setBounds (0, 0, w, h);
            return list;
        }

        // triggerClick only posts a message, so the message loop has to run before the click takes
        // effect. The poll afterwards brings the rows up to date.
        void press (MatrixList& list)
        {
            list.addButton.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
            deliverChange();
        }

        // Turns each slot's destination index back into its id, in slot order, so the tests can
        // compare names instead of positions in the destination table.
        juce::StringArray slotDests()
        {
            juce::StringArray ids;
            for (const auto& s : processor().modMatrix().slots())
                ids.add (processor().modMatrix().destinations()[(size_t) s.dest].id);
            return ids;
        }
    };

    /** True when some pixel in area is brighter than the panel behind the text. */
    bool hasBrightPixel (const juce::Image& image, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.25f)
                    return true;
        return false;
    }
}

TEST_F (MatrixListTest, AddCyclesThroughTheCandidatesThenStops)
{
    auto list = makeList();
    EXPECT_EQ (list->rows.size(), 0);

    // There are five candidates, so the sixth press finds them all used by LFO 1 and adds nothing.
    for (int i = 0; i < 6; ++i)
        press (*list);

    EXPECT_EQ (slotDests(), (juce::StringArray { "osc1Pos", "fltCutoff", "osc2Pos", "osc1Fine", "osc1Pan" }));
    for (const auto& s : processor().modMatrix().slots())
    {
        EXPECT_EQ (s.source, 0);
        EXPECT_FLOAT_EQ (s.amount, 0.3f);
        EXPECT_FALSE (s.bipolar);
        EXPECT_EQ (s.aux, -1);
        EXPECT_EQ (s.output, 1.0f);
    }
    ASSERT_EQ (list->rows.size(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (list->rows[i]->index, i);
        // Rows are stacked without gaps: row 2 starts at 34 * 2 = 68. The width is the viewport's
        // 776 less 10.
        EXPECT_EQ (list->rows[i]->getBounds(), juce::Rectangle<int> (0, 34 * i, 766, 34));
    }
}

TEST_F (MatrixListTest, AddSkipsOnlyWhatLfoOneAlreadyModulatesAndNothingWhenFull)
{
    // Slot 0 has source 3 on the first candidate and slot 1 has LFO 1 on the second. The first
    // addSlot therefore still takes osc1Pos, and the next one passes over osc1Pos and fltCutoff to
    // reach osc2Pos.
    ASSERT_TRUE (processor().modMatrix().addSlot (3, dest ("osc1Pos"), 0.5f));
    ASSERT_TRUE (processor().modMatrix().addSlot (0, dest ("fltCutoff"), 0.5f));
    auto list = makeList();
    list->addSlot();
    EXPECT_EQ (slotDests()[2], "osc1Pos") << "another source on osc1Pos does not count";
    list->addSlot();
    EXPECT_EQ (slotDests()[3], "osc2Pos");

    // The filler slots use source 1, so they use up none of LFO 1's candidates. osc1Fine and
    // osc1Pan are still open when the matrix reaches 32 slots, which leaves the limit as the
    // reason that addSlot does nothing.
    for (int j = 0; processor().modMatrix().slots().size() < 32; ++j)
        (void) processor().modMatrix().addSlot (1, j, 0.1f);
    list->addSlot();
    EXPECT_EQ (processor().modMatrix().slots().size(), 32u);
}

TEST_F (MatrixListTest, CatchesUpInPlaceOrByRebuild)
{
    for (const auto* id : { "osc1Pos", "fltCutoff", "osc2Pos" })
        ASSERT_TRUE (processor().modMatrix().addSlot (0, dest (id), 0.3f));
    auto list = makeList();
    deliverChange();
    ASSERT_EQ (list->rows.size(), 3);
    // A plain pointer could not prove a rebuild, since a new row might get the old one's address.
    // The safe pointer becomes null as soon as its row is deleted.
    juce::Component::SafePointer<MatrixRow> first (list->rows[0]);

    // Amount changes of a millionth or less are ignored; larger ones update in place.
    processor().modMatrix().setSlotAmount (1, processor().modMatrix().slots()[1].amount + 0.0000005f);
    deliverChange();
    // The change of 0.0000005 is about 17 float steps at 0.3, while EXPECT_FLOAT_EQ allows four,
    // so a row that had taken the new amount would fail here.
    EXPECT_FLOAT_EQ (list->rows[1]->getSlot().amount, 0.3f);
    EXPECT_NE (list->rows[1]->getSlot().amount, processor().modMatrix().slots()[1].amount);

    // Two slots change before a single poll, and both rows have to catch up from it.
    processor().modMatrix().setSlotAmount (1, 0.7f);
    auto second = processor().modMatrix().slots()[2];
    second.auxCurve = 0.25f;
    processor().modMatrix().setSlot (2, second);
    deliverChange();
    EXPECT_EQ (first.getComponent(), list->rows[0]) << "no rebuild";
    EXPECT_FLOAT_EQ (list->rows[1]->getSlot().amount, 0.7f);
    EXPECT_DOUBLE_EQ (list->rows[1]->amountSlider.getValue(), 0.7);
    EXPECT_EQ (list->rows[2]->auxCurveView.value, 0.25f);

    // A source change rebuilds; so does a new LFO count.
    second.source = 5;
    processor().modMatrix().setSlot (2, second);
    deliverChange();
    EXPECT_EQ (first.getComponent(), nullptr) << "rebuilt";
    // Sources count from 0, so source 5 reads as LFO 6.
    EXPECT_EQ (list->rows[2]->sourceBox.getText(), "LFO 6");

    // The old pointer is null after the rebuild, so it has to be aimed at the new row before the
    // next check.
    first = list->rows[0];
    processor().setLfoCount (6);
    deliverChange();
    EXPECT_EQ (first.getComponent(), nullptr) << "rebuilt";
    EXPECT_EQ (list->builtLfoCount, 6);

    // Removing the middle slot leaves rows 0 and 1.
    list->rows[1]->removeButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    deliverChange();
    ASSERT_EQ (list->rows.size(), 2);
    // The former slot 2 moved down to 1, and its row has to carry the new index, because a row
    // addresses its slot by index.
    EXPECT_EQ (list->rows[1]->index, 1);
    EXPECT_EQ (list->rows[1]->getSlot().source, 5);
}

TEST_F (MatrixListTest, ARowsOwnEditUpdatesNothing)
{
    ASSERT_TRUE (processor().modMatrix().addSlot (0, dest ("osc1Pos"), 0.3f));
    // The row for a slot that already exists is there as soon as the list is made, without a poll.
    auto list = makeList();
    juce::Component::SafePointer<MatrixRow> row (list->rows[0]);
    row->amountSlider.setValue (0.6, juce::sendNotificationSync);
    // Item ids are the destination index plus 1, because a JUCE combo box keeps id 0 for no
    // selection.
    row->destBox.setSelectedId (dest ("osc2Pos") + 1, juce::sendNotificationSync);
    deliverChange();
    EXPECT_EQ (row.getComponent(), list->rows[0]) << "the row's copy matches: no rebuild";
}

TEST_F (MatrixListTest, LayoutAndScrolling)
{
    auto list = makeList (800, 300);
    EXPECT_EQ (list->addButton.getBounds(), juce::Rectangle<int> (718, 12, 70, 24));
    // Margins are 12 px and the rows start at y 60: 800 - 2 * 12 = 776 wide and 300 - 60 - 12 =
    // 228 high.
    EXPECT_EQ (list->viewport.getBounds(), juce::Rectangle<int> (12, 60, 776, 228));
    EXPECT_EQ (list->rowHolder.getHeight(), 228);

    for (int j = 0; j < 10; ++j)
        ASSERT_TRUE (processor().modMatrix().addSlot (0, j, 0.1f));
    deliverChange();
    // Ten rows need 10 * 34 = 340 px, more than the 228 visible, so the holder outgrows the
    // viewport and the scroll bar appears.
    EXPECT_EQ (list->rowHolder.getBounds(), juce::Rectangle<int> (0, 0, 766, 340));
    EXPECT_TRUE (list->viewport.getVerticalScrollBar().isVisible());

    // At 10 px the margins alone exceed the size, so widths and heights have to stop at 0 instead
    // of turning negative. Painting has to cope with that as well.
    auto tiny = makeList (10, 10);
    EXPECT_EQ (tiny->viewport.getHeight(), 0);
    EXPECT_EQ (tiny->rowHolder.getWidth(), 0);
    (void) GuiTest::paintToImage (*tiny);
}

TEST_F (MatrixListTest, EmptyListShowsItsHint)
{
    // hasBrightPixel compares with a fixed brightness, so the theme is pinned to keep the colours
    // known.
    ScopedTheme theme (0);
    auto list = makeList (800, 300);
    const juce::Rectangle<int> hint (200, 80, 400, 20);
    EXPECT_TRUE (hasBrightPixel (GuiTest::paintToImage (*list), hint));
    EXPECT_TRUE (hasBrightPixel (GuiTest::paintToImage (*list), { 30, 44, 60, 12 })) << "SOURCE head";

    ASSERT_TRUE (processor().modMatrix().addSlot (0, dest ("osc1Pos"), 0.3f));
    deliverChange();
    EXPECT_FALSE (hasBrightPixel (GuiTest::paintToImage (*list), { 200, 100, 400, 20 })) << "no hint under the rows";
}

} // namespace matrixListTest
