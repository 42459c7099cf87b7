/*
 * Tests a single MatrixRow outside any list, together with the column layout that rows use. Edits
 * made through its controls have to reach the processor's slot at once, while updateFrom changes
 * only what the row shows. The row works on a slot index plus its own copy of the slot, so one
 * test moves the slots beneath it to see that it leaves a neighbour alone. The remaining tests
 * step its timer by hand to follow the output trail and read painted pixels to measure the bypass
 * shade.
 */
#include "plugin/racks/FxRackState.h"
#include "ui/pages/mod/MatrixRow.h"

#include "plugin/mod/ModMatrixState.h"
#include "plugin/params/DestinationNames.h"
#include "ui/pages/mod/MatrixTestSupport.h"

namespace matrixRowTest
{

namespace
{
    // rowFor appends a slot and builds the row for the last index, so a test that adds slots first
    // gets a row further down. No list owns the row, so later changes to the matrix reach it only
    // through updateFrom. The helper uses EXPECT_TRUE because GoogleTest's ASSERT macros cannot be
    // used in a function that returns a value.
    struct MatrixRowTest : MatrixFixture
    {
        /** Adds LFO 1 -> id at 0.3 and builds a row for it, 700 x 34. */
        std::unique_ptr<MatrixRow> rowFor (const char* id)
        {
            EXPECT_TRUE (processor().modMatrix().addSlot (0, dest (id), 0.3f));
            deliverChange();
            const auto index = (int) processor().modMatrix().slots().size() - 1;
            auto row = std::make_unique<MatrixRow> (processor(), index, processor().modMatrix().slots()[(size_t) index]);
            row->setBounds (0, 0, 700, 34);
            return row;
        }
    };
}

TEST (MatrixColumns, MinimumLayoutAndSharedExtraWidth)
{
    // 586 px is the narrowest layout. At 300 px the columns keep the same places instead of
    // shrinking.
    for (const auto width : { 300, 586 })
    {
        const auto m = matrixColumns (width);
        EXPECT_EQ (m.w[2], 48) << width;
        EXPECT_EQ (m.w[9], 32) << width;
        EXPECT_EQ (m.x[10], 538) << width;
        EXPECT_EQ (m.x[11], 564) << width;
    }

    const auto wide = matrixColumns (1000);
    // Only columns 2 and 9 grow. Of the 1000 - 586 = 414 px to spare, column 2 gets 248 (48 to
    // 296) and column 9 gets 166 (32 to 198), a split of about 60 to 40.
    EXPECT_EQ (wide.w[2], 296);
    EXPECT_EQ (wide.w[9], 198);
    EXPECT_EQ (wide.x[11] + wide.w[11], 1000) << "the last column ends at the right edge";
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ (wide.x[(size_t) c] + wide.w[(size_t) c] + 4, wide.x[(size_t) c + 1]) << "4 px gaps, column " << c;
}

TEST_F (MatrixRowTest, ANewRowShowsItsSlot)
{
    const auto row = rowFor ("osc1Pos");
    EXPECT_EQ (row->sourceBox.getText(), "LFO 1");
    EXPECT_EQ (row->destBox.getText(), destinationDisplayName (processor(), dest ("osc1Pos")));
    EXPECT_EQ (row->destBox.getSelectedId(), dest ("osc1Pos") + 1);
    EXPECT_EQ (row->auxBox.getText(), "-");
    // The amount is shown in whole percent, the output with one decimal.
    EXPECT_EQ (row->amountSlider.getTextFromValue (row->amountSlider.getValue()), "30%");
    EXPECT_EQ (row->outputSlider.getTextFromValue (row->outputSlider.getValue()), "100.0%");
    EXPECT_FALSE (row->polarityToggle.getToggleState());
    EXPECT_EQ (row->curveView.value, 0.0f);
}

TEST_F (MatrixRowTest, TextFunctionsAndDoubleClicks)
{
    const auto row = rowFor ("osc1Pos");
    // The text is read as percent with or without the sign, so 45 means 0.45 and not 45.
    EXPECT_NEAR (row->amountSlider.getValueFromText ("45"), 0.45, 1e-9);
    EXPECT_NEAR (row->amountSlider.getValueFromText ("45%"), 0.45, 1e-9);
    EXPECT_EQ (row->amountSlider.getTextFromValue (-1.0), "-100%");
    EXPECT_EQ (row->outputSlider.getTextFromValue (0.5), "50.0%");

    row->amountSlider.mouseDoubleClick (GuiTest::mouse (row->amountSlider, { 5, 5 }, { 5, 5 }, {}, 2));
    EXPECT_EQ (row->amountSlider.getTextFromValue (row->amountSlider.getValue()), "50%");
    EXPECT_FLOAT_EQ (processor().modMatrix().slots()[0].amount, 0.5f) << "published";

    // The output starts at its double-click value of 1.0, so it is moved away first. Otherwise a
    // double click that did nothing would pass.
    row->outputSlider.setValue (0.2, juce::sendNotificationSync);
    row->outputSlider.mouseDoubleClick (GuiTest::mouse (row->outputSlider, { 5, 5 }, { 5, 5 }, {}, 2));
    EXPECT_EQ (row->outputSlider.getTextFromValue (row->outputSlider.getValue()), "100.0%");
    EXPECT_FLOAT_EQ (processor().modMatrix().slots()[0].output, 1.0f);
}

TEST_F (MatrixRowTest, EditsGoStraightToTheProcessor)
{
    const auto row = rowFor ("osc1Pos");

    // Aux ids are the source plus 2, because id 1 is taken by the "-" entry that stands for no aux
    // source. Source 3 is therefore id 5.
    row->auxBox.setSelectedId (3 + 2, juce::sendNotificationSync);
    EXPECT_EQ (processor().modMatrix().slots()[0].aux, 3);
    row->auxBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor().modMatrix().slots()[0].aux, -1) << "\"-\" stores -1";

    // The source box has no such entry, so its ids are the source plus 1: id 16 stores 15.
    row->sourceBox.setSelectedId (16, juce::sendNotificationSync);
    EXPECT_EQ (processor().modMatrix().slots()[0].source, 15);

    row->polarityToggle.triggerClick();
    row->bypassToggle.triggerClick();
    row->invertToggle.triggerClick();
    // The three clicks are only posted by triggerClick, and this one run of the message loop
    // delivers them all.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (processor().modMatrix().slots()[0].bipolar);
    EXPECT_TRUE (processor().modMatrix().slots()[0].bypass);
    EXPECT_TRUE (processor().modMatrix().slots()[0].auxInv);

    // The curve views commit through their drags.
    GuiTest::drag (row->curveView, { 11, 11 }, { 11, 1 });
    // Dragging up by 10 px adds 0.1, which is 0.01 per pixel.
    EXPECT_NEAR (processor().modMatrix().slots()[0].curve, 0.1f, 1e-6f);
    EXPECT_EQ (processor().modMatrix().copySlots().size(), 1u);

    // A destination in a rack's sub-menu (the rack must hold the effect when the menu is built).
    ASSERT_EQ (processor().fxRackState().addFxUnit (1, 7, -1, 0).instance, 0);
    ASSERT_EQ (processor().fxRackState().addFxUnit (1, 7, -1, 0).instance, 1);
    const auto rowWithRack = std::make_unique<MatrixRow> (processor(), 0, processor().modMatrix().slots()[0]);
    const auto mix = dest ("fb1x1DlyMix");
    rowWithRack->destBox.setSelectedId (mix + 1, juce::sendNotificationSync);
    EXPECT_EQ (processor().modMatrix().slots()[0].dest, mix);
    EXPECT_EQ (rowWithRack->destBox.getText(), "Bus 1: Delay 2 Mix");
}

TEST_F (MatrixRowTest, UpdateFromPublishesNothing)
{
    const auto row = rowFor ("osc1Pos");
    // The changes go into a copy, so the processor's slot keeps its old values and any write by
    // updateFrom would show up below.
    auto changed = row->getSlot();
    changed.amount = 0.8f;
    changed.bypass = true;
    changed.aux = 32;
    row->updateFrom (changed);

    EXPECT_FLOAT_EQ (processor().modMatrix().slots()[0].amount, 0.3f);
    EXPECT_FALSE (processor().modMatrix().slots()[0].bypass);
    EXPECT_DOUBLE_EQ (row->amountSlider.getValue(), 0.8);
    EXPECT_TRUE (row->bypassToggle.getToggleState());
    // Aux 32 plus the offset of 2.
    EXPECT_EQ (row->auxBox.getSelectedId(), 34);
}

TEST_F (MatrixRowTest, ARowThatLostItsSlotWritesAndRemovesNothing)
{
    // Three slots; a row built for the middle one. A removal elsewhere shifts the list, so
    // index 1 now holds the third slot: the row must neither overwrite nor remove it.
    ASSERT_TRUE (processor().modMatrix().addSlot (1, dest ("osc2Pos"), 0.1f));
    const auto row = rowFor ("fltCutoff");
    ASSERT_TRUE (processor().modMatrix().addSlot (2, dest ("osc1Pan"), 0.2f));
    ASSERT_EQ (row->index, 1);

    // Slot 0 goes, so LFO 1 on fltCutoff moves from index 1 to 0 and source 2 on osc1Pan moves
    // from 2 to 1. No poll follows and the row is not told, so it still holds index 1 with its old
    // copy.
    processor().modMatrix().removeSlot (0);
    ASSERT_EQ (processor().modMatrix().slots().size(), 2u);

    row->amountSlider.setValue (0.9, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor().modMatrix().slots()[1].amount, 0.2f) << "the neighbour keeps its amount";
    EXPECT_EQ (processor().modMatrix().slots()[1].source, 2);

    row->removeButton.triggerClick();
    // Without this the click would still be waiting in the queue, and the count below would prove
    // nothing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (processor().modMatrix().slots().size(), 2u) << "nothing removed";

    // A row whose slot is still in place removes it.
    MatrixRow current (processor(), 1, processor().modMatrix().slots()[1]);
    // removeSlot is called directly here, so the slot is gone on return and no message loop is
    // needed.
    current.removeSlot();
    EXPECT_EQ (processor().modMatrix().slots().size(), 1u);
}

TEST_F (MatrixRowTest, TrailWritesFortyZerosAfterTheVoiceStopsThenIdles)
{
    const auto row = rowFor ("osc1Pos");
    GuiTest::ScriptedMonitor monitor (processor());

    GuiTest::tickTimer (*row, 5);
    EXPECT_EQ (row->outScope.writeIndex, 0) << "no voice: idle";

    monitor.voiceSounding (true);
    monitor.slot (0, 0.5f);
    // The trail gains one value per tick while the voice sounds, so three ticks move writeIndex
    // from 0 to 3.
    GuiTest::tickTimer (*row, 3);
    EXPECT_EQ (row->outScope.writeIndex, 3);
    EXPECT_EQ (row->trail[0], 0.5f);
    EXPECT_TRUE (row->active);

    monitor.voiceSounding (false);
    int zeros = 0;
    // A hundred ticks are well over the 40 expected, so the loop also shows that writing stops. A
    // tick counts only if it moved writeIndex, and what it wrote has to be zero.
    for (int i = 0; i < 100; ++i)
    {
        const auto before = row->outScope.writeIndex;
        row->timerCallback();
        if (row->outScope.writeIndex != before)
        {
            ++zeros;
            EXPECT_EQ (row->trail[0], 0.0f);
        }
    }
    EXPECT_EQ (zeros, 40);
    EXPECT_FALSE (row->active);

    // A bypassed row decays while the voice plays.
    monitor.voiceSounding (true);
    // One tick with the voice on makes the row active again, so that the bypass has something to
    // wind down.
    row->timerCallback();
    row->updateFrom ([&] { auto s = row->getSlot(); s.bypass = true; return s; }());
    GuiTest::tickTimer (*row, 40);
    EXPECT_FALSE (row->active);
}

TEST_F (MatrixRowTest, BypassShadeStopsBeforeTheBypassToggle)
{
    ScopedTheme theme (0);
    const auto row = rowFor ("osc1Pos");
    auto bypassed = row->getSlot();
    bypassed.bypass = true;
    row->updateFrom (bypassed);

    const auto image = GuiTest::paintToImage (*row);
    const auto w = row->getWidth();
    // Pixels are read at y 1, near the top edge, where alpha 0 means nothing was painted and 0x59,
    // about 35 %, is the shade alone.
    EXPECT_EQ (image.getPixelAt (5, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (6, 1).getAlpha(), 0x59);
    // With W = 700 the shade is 642 px wide and covers x 6 to 647, so 647 is its last pixel and
    // 648 is already clear.
    EXPECT_EQ (image.getPixelAt (w - 53, 1).getAlpha(), 0x59);
    EXPECT_EQ (image.getPixelAt (w - 52, 1).getAlpha(), 0) << "W - 58 wide, from x = 6";
}

} // namespace matrixRowTest
