/*
 * Checks the twelve slot cells at the bottom of the arpeggiator panel: their layout, mouse
 * handling, texts, pattern miniature and playing marks. Mouse events go straight to a cell, and
 * the result is read from the slot bank, where a small badge zone changes the transpose and the
 * rest of the cell selects and launches. Texts and miniature are asked from the cell right after
 * the bank changes, while the panel's other widgets need a timer callback first. The painting test
 * sets the processor's status values and a manual clock instead of playing.
 */
#include "ui/pages/arp/ArpSlotCell.h"

#include "ArpCatchers.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "support/GuiTestSupport.h"
#include "ui/pages/arp/ArpMenuBox.h"

#include <gtest/gtest.h>

namespace arpSlotCellTest
{

namespace
{
    /** Counts the wheel events that reach it from the panel below. */
    struct WheelCatcher : juce::Component
    {
        // A component that does not handle a wheel event passes it to its parent, so an event
        // refused by cell and panel ends up here.
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    };

    // Puts the panel inside a parent so that refused wheel events have somewhere to go. The
    // catchers are declared first and so outlive the processor and the panel; the panel goes
    // before the parent and the processor it refers to.
    struct SlotCellRig : ::testing::Test
    {
        SlotCellRig()
        {
            parent.setBounds (0, 0, 1180, 200);
            panel.setBounds (0, 0, 1180, 200);
            parent.addAndMakeVisible (panel);
        }

        ArpPanel::SlotCell& cell (int i) { return *panel.slotCells[i]; }

        /** A point of the transpose badge of a cell. */
        juce::Point<float> badge (int i) { return { 10.0f, (float) cell (i).getHeight() - 25.0f }; }

        juce::MouseWheelDetails wheel (float dy) const
        {
            // Zero-initialised, so the vertical delta is the one input a cell can react to.
            juce::MouseWheelDetails d {};
            d.deltaY = dy;
            return d;
        }

        // Stores without a tick, so a test that reads one of the panel's own widgets has to call
        // timerCallback itself.
        void setSlot (int i, const std::function<void (ArpAdv::SlotParams&)>& edit)
        {
            auto s = processor.arpSlotBank().slot (i);
            edit (s);
            processor.arpSlotBank().setSlotParams (i, s);
        }

        const ArpCatchers catchers;
        TavrinAudioProcessor processor;
        WheelCatcher parent;
        ArpPanel panel { processor };
    };
}

TEST_F (SlotCellRig, CellsFillTheSlotRow)
{
    ASSERT_EQ (panel.slotCells.size(), 12);
    EXPECT_EQ (cell (0).getBounds(), juce::Rectangle<int> (8, 106, 79, 88));
    EXPECT_EQ (cell (1).getX(), cell (0).getRight() - 1) << "neighbours overlap by a pixel";
    // Names count from 1, so index 11 is Arp 12. Just the first 13 characters are compared, which
    // leaves the rest of the tooltip free to change.
    EXPECT_EQ (cell (11).getTooltip().substring (0, 13), "Arp 12: click");
}

TEST_F (SlotCellRig, ClickSelectsAndTheBadgeTransposes)
{
    // Slot 4 gets another shape than the default, so the shape box shows whether the panel
    // followed the selection.
    setSlot (4, [] (auto& s) { s.shape = 1; });
    // Press and release at the same point make a plain click.
    GuiTest::drag (cell (4), { 40, 40 }, { 40, 40 });
    EXPECT_EQ (processor.arpSlotBank().selectedSlot(), 4);
    EXPECT_EQ (processor.arpSlotBank().requestedSlot(), 4) << "and launched";
    panel.timerCallback();
    EXPECT_EQ (panel.shapeBox->text, "Down");

    // A press on the badge selects nothing; 70 px up is +10, and the drag stops at +-24.
    const auto b = badge (6);
    // Seven pixels make one step: 70 / 7 = 10.
    GuiTest::drag (cell (6), b, b.translated (0, -70));
    EXPECT_EQ (processor.arpSlotBank().selectedSlot(), 4);
    EXPECT_EQ (processor.arpSlotBank().slot (6).transp, 10);
    EXPECT_EQ (processor.arpSlotBank().bankName(), "Init*");
    // From 10, 400 px up would add 57 steps, so the result is held at 24. The next drag, 700 px
    // down, would take off 100 and is held at -24.
    GuiTest::drag (cell (6), b, b.translated (0, -400));
    EXPECT_EQ (processor.arpSlotBank().slot (6).transp, 24);
    GuiTest::drag (cell (6), b, b.translated (0, 700));
    EXPECT_EQ (processor.arpSlotBank().slot (6).transp, -24);
    EXPECT_FALSE (cell (6).draggingTranspose);

    // Edges of the zone: x 0 and y h - 15 are outside.
    for (const juce::Point<float> outside : { juce::Point<float> (0, b.y), juce::Point<float> (35, b.y), { 10, 73 }, { 10, 53 } })
    {
        // On the badge this drag would raise the value from -24 to -14, so an unchanged value
        // shows that the point lies outside the zone.
        GuiTest::drag (cell (6), outside, outside.translated (0, -70));
        EXPECT_EQ (processor.arpSlotBank().slot (6).transp, -24) << outside.toString();
    }
    // The presses outside the badge counted as clicks on the cell and selected it, unlike the
    // badge drags before them.
    EXPECT_EQ (processor.arpSlotBank().selectedSlot(), 6);

    cell (6).mouseDoubleClick (GuiTest::mouse (cell (6), b, b, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (processor.arpSlotBank().slot (6).transp, 0);
    EXPECT_EQ (processor.arpSlotBank().slot (4).transp, 0) << "one slot only";
}

TEST_F (SlotCellRig, WheelStepsTheBadgeElseReachesTheParent)
{
    // EDIT ALL is on to show that the badge ignores it: slot 3 must stay at 0 while slot 2 is
    // stepped.
    processor.arpSlotBank().setEditAll (true);
    const auto b = badge (2);
    cell (2).mouseWheelMove (GuiTest::mouse (cell (2), b, b), wheel (0.2f));
    cell (2).mouseWheelMove (GuiTest::mouse (cell (2), b, b), wheel (0.2f));
    EXPECT_EQ (processor.arpSlotBank().slot (2).transp, 2);
    // The sign of the delta gives the direction and its size does not matter: 0.2 twice added 1
    // each, and -0.1 takes off 1.
    cell (2).mouseWheelMove (GuiTest::mouse (cell (2), b, b), wheel (-0.1f));
    EXPECT_EQ (processor.arpSlotBank().slot (2).transp, 1);
    EXPECT_EQ (processor.arpSlotBank().slot (3).transp, 0);
    EXPECT_EQ (parent.wheels, 0);

    // This point is on the cell but off the badge, so the event climbs through the panel to the
    // parent and the transpose stays as it is.
    cell (2).mouseWheelMove (GuiTest::mouse (cell (2), { 40, 30 }, { 40, 30 }), wheel (0.2f));
    EXPECT_EQ (parent.wheels, 1);
    EXPECT_EQ (processor.arpSlotBank().slot (2).transp, 1);

    // At the upper limit a further step up must not go past 24.
    setSlot (2, [] (auto& s) { s.transp = 24; });
    cell (2).mouseWheelMove (GuiTest::mouse (cell (2), b, b), wheel (0.2f));
    EXPECT_EQ (processor.arpSlotBank().slot (2).transp, 24);
}

TEST_F (SlotCellRig, RightClickOpensTheSlotMenuEvenOnTheBadge)
{
    for (const auto p : { juce::Point<float> (40, 30), badge (9) })
    {
        // Cleared on each pass, or the second point would pass on the menu caught for the first.
        catchers.state().menu.reset();
        cell (9).mouseDown (GuiTest::mouse (cell (9), p, p, juce::ModifierKeys::rightButtonModifier));
        ASSERT_TRUE (catchers.state().menu.has_value());
        EXPECT_EQ (catchers.state().menu->target, &cell (9));
        EXPECT_NE (findMenuItem (catchers.state().menu->menu, "Rename..."), nullptr);
        // A right press on the badge opens the menu without starting a transpose drag, which would
        // otherwise follow the mouse.
        EXPECT_FALSE (cell (9).draggingTranspose);
    }
    EXPECT_EQ (processor.arpSlotBank().selectedSlot(), 0);
}

TEST_F (SlotCellRig, TextsFollowModeRateAndNames)
{
    // One row of the table: the edit, stored name and display switch as input, then the texts
    // expected. With miniature set, the title is not compared.
    struct Case
    {
        std::function<void (ArpAdv::SlotParams&)> edit;
        juce::String name;
        bool showNames;
        juce::String title, rate;
        bool miniature;
    };
    // Builds an edit for a pattern slot. The rate is captured by value because the returned
    // function outlives this call.
    const auto pattern = [] (int rate) { return [rate] (ArpAdv::SlotParams& s) { s.shape = ArpAdv::patternMode; s.rate = rate; }; };
    const int quarterBar = ArpAdv::nearestRate (0.25, false, false);
    // A stored name wins when names are shown and it is not empty; otherwise a pattern in BPM
    // gives way to the miniature. In BPM a pattern shows its rate as a factor, and in HZ the step
    // time is shown for either kind: 1000 / 4 = 250 ms.
    const Case cases[] {
        { pattern (ArpAdv::defaultRate), "Lead", true, "Lead", "1x", false },
        { pattern (quarterBar), "Lead", true, "Lead", "1/4x", false },
        { pattern (ArpAdv::defaultRate), "Lead", false, "Pattern", "1x", true },
        { pattern (ArpAdv::defaultRate), "", true, "Pattern", "1x", true },
        { [] (auto& s) { s.bpm = false; s.hz = 4.0f; }, "", true, "Up", "250 ms", false },
        { [] (auto& s) { s.shape = 2; s.rate = ArpAdv::defaultRate; }, "", false, "Up/Down", "1/16", false },
        { [] (auto& s) { s.shape = ArpAdv::patternMode; s.bpm = false; s.hz = 4.0f; }, "Free", true, "Free", "250 ms", false },
    };
    ASSERT_EQ (ArpAdv::rateName (quarterBar), "1/4");

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& c = cases[i];
        // Starts from default settings on each pass, so no case inherits an edit from the one
        // before.
        auto s = ArpAdv::SlotParams {};
        c.edit (s);
        processor.arpSlotBank().setSlotParams (3, s);
        processor.arpSlotBank().renameSlot (3, c.name);
        processor.arpSlotBank().setShowNames (c.showNames);
        EXPECT_EQ (cell (3).showsMiniature(), c.miniature) << i;
        if (! c.miniature)
        {
            EXPECT_EQ (cell (3).titleText(), c.title) << i;
        }
        EXPECT_EQ (cell (3).rateText(), c.rate) << i;
    }
}

TEST_F (SlotCellRig, MiniatureDrawsStepNotesOnly)
{
    setSlot (5, [] (auto& s) { s.shape = ArpAdv::patternMode; });
    // The pattern is 4.0 long, which is why the note starting at 4.0 further down falls outside
    // the drawn part.
    auto pattern = ArpAdv::makePattern ("Rows", 4.0);
    pattern.addNote (ArpAdv::strumRow, 0.0, 1.0, 100.0f);
    pattern.addNote (ArpAdv::accentRow, 1.0, 2.0, 100.0f);
    processor.arpSlotBank().setPattern (5, pattern, true);
    EXPECT_TRUE (cell (5).miniatureDots().empty()) << "no note in 36..82: the middle says Pattern";

    pattern.addNote (60, 0.0, 0.5, 100.0f);
    pattern.addNote (64, 2.0, 2.5, 100.0f);
    pattern.addNote (70, 4.0, 4.5, 100.0f); // at the clip's end: not drawn
    processor.arpSlotBank().setPattern (5, pattern, true);
    const auto dots = cell (5).miniatureDots();
    ASSERT_EQ (dots.size(), 2u);
    EXPECT_FLOAT_EQ (dots[0].getX(), 5.0f);
    EXPECT_GT (dots[1].getX(), dots[0].getX());
    EXPECT_LT (dots[1].getY(), dots[0].getY()) << "higher notes higher up";
    EXPECT_FLOAT_EQ (dots[0].getWidth(), 3.5f);
    // rows = 70 - 60 + 1 = 11 over the middle less 6: 60 sits half a row above the bottom.
    const float H = 88.0f - 16 - 16 - 4 - 6;
    // H is 46, so one of the 11 rows is about 4.18 high and the centre of note 60 lies at 21 + 46
    // - 2.09 = 64.91. Note 70 counts towards the rows although it has no dot.
    EXPECT_NEAR (dots[0].getCentreY(), 16 + 5 + H - 0.5f / 11.0f * H, 1e-3);
}

TEST_F (SlotCellRig, QueuedOutlineBlinksOnTheInjectedClock)
{
    const GuiTest::ManualFrameClock clock;
    auto& c = cell (8);
    const int bandTop = c.getHeight() - 16;
    // Paints the cell anew on each call and samples the top line of the 16 px band at its bottom,
    // where the outline runs, a quarter of the way across.
    const auto brightness = [&] { return GuiTest::paintToImage (c).getPixelAt (c.getWidth() / 4, bandTop).getBrightness(); };

    // Marks the cell as queued directly in the status values, so nothing has to play.
    processor.arpStatus().pendingSlot.store (8);
    GuiTest::ManualFrameClock::now() = 1000.0;          // phase 0: on
    const float on = brightness();
    GuiTest::ManualFrameClock::now() = 1000.25;         // 250 ms later: off
    const float off = brightness();
    GuiTest::ManualFrameClock::now() = 1000.5;
    // The blink repeats after 500 ms: on at 0, off at 250 and on again at 500, with the same
    // brightness as at the start.
    EXPECT_FLOAT_EQ (brightness(), on);
    EXPECT_GT (on, 0.8f);
    EXPECT_LT (off, 0.3f);

    // Playing: the band fills with the accent.
    processor.arpStatus().pendingSlot.store (-1);
    // The queued mark was removed first, so the fill is sampled with no blinking outline in play.
    processor.arpStatus().currentSlot.store (8);
    processor.arpStatus().playing.store (true);
    const auto image = GuiTest::paintToImage (c);
    EXPECT_EQ (image.getPixelAt (c.getWidth() / 4, c.getHeight() - 8).withAlpha (1.0f), juce::Colour (0xffb46bff));
    processor.arpStatus().playing.store (false);
}

TEST (ArpSlotCellRate, TheRateStaysClearOfTheBadge)
{
    // A cell line (4, 60, iw, 20) with the badge (3, h - 32, 30, 15) beside it.
    const juce::Rectangle<int> badge (3, 58, 30, 15);
    struct Case
    {
        int iw;
        float textWidth;
        bool visibleBadge;
        int expectedLeft;
    };
    // The line starts at x 4 and the badge ends at 33. At width 120 the text spans 54 to 74 and is
    // clear. At width 60 it would span 24 to 44 and hit the badge, so the area starts at 35. At
    // width 20 the line ends at 24, before 35, so the left edge stops there and the area is empty.
    const Case cases[] = {
        { 120, 20.0f, true, 4 },   // a wide cell: centred in its line, far right of the badge
        { 60, 20.0f, true, 35 },   // a narrow cell: right of the badge
        { 60, 20.0f, false, 4 },   // no badge: centred in its line
        { 20, 20.0f, true, 24 },   // no room right of the badge: an empty area, nothing drawn
    };
    for (const auto& c : cases)
    {
        const juce::Rectangle<int> line (4, 60, c.iw, 20);
        // An empty rectangle stands for a hidden badge.
        const auto area = ArpPanel::SlotCell::rateTextArea (line, c.textWidth, c.visibleBadge ? badge : juce::Rectangle<int>());
        EXPECT_EQ (area.getX(), c.expectedLeft) << c.iw;
        // The right edge stays that of the line in each case; making room for the badge moves the
        // left edge alone.
        EXPECT_EQ (area.getRight(), line.getRight()) << c.iw;
        if (c.visibleBadge && ! area.isEmpty())
        {
            EXPECT_GE ((float) area.getCentreX() - c.textWidth / 2.0f + 0.5f, (float) juce::jmin (area.getX(), badge.getRight()))
                << "the centred text starts clear of the badge, " << c.iw;
        }
    }
}

} // namespace arpSlotCellTest
