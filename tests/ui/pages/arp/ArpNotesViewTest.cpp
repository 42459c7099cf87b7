/*
 * Feeds the note view with hand-written engine history and checks its clock smoothing, its choice
 * of bars and rows, and the pixels it paints. The tests write the processor's status directly, in
 * place of an audio callback, and move a manual frame clock instead of waiting. Times are in
 * seconds on the engine's time line.
 */
#include "ui/pages/arp/ArpNotesView.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace arpNotesViewTest
{

namespace
{
    struct NotesViewRig : ::testing::Test
    {
        NotesViewRig() { view.setBounds (0, 0, 209, 69); }

        /** Writes history entry i of the engine's status. */
        void note (int i, int number, double start, double length, int velocity = 100)
        {
            auto& e = status.ring[(size_t) i];
            e.note.store (number);
            e.velocity.store (velocity);
            e.start.store ((float) start);
            e.length.store ((float) length);
        }

        // Member order matters: the status reference and the view are both made from the
        // processor, so it has to be declared before them.
        const GuiTest::ManualFrameClock clock;
        TavrinAudioProcessor processor;
        ArpAdv::Status& status = processor.arpStatus();
        ArpPanel::NotesView view { processor };
    };
}

TEST_F (NotesViewRig, RunsOnTheWallClockAtMostATenthAhead)
{
    status.engineTime.store (10.0);
    EXPECT_DOUBLE_EQ (view.currentTime(), 10.0);
    GuiTest::ManualFrameClock::now() += 0.04;
    EXPECT_NEAR (view.currentTime(), 10.04, 1e-9);
    // The clock is now 1.04 s past the last engine time, so the 0.1 s limit holds the result at
    // 10.1.
    GuiTest::ManualFrameClock::now() += 1.0;
    EXPECT_NEAR (view.currentTime(), 10.1, 1e-9);
    status.engineTime.store (10.5);
    EXPECT_DOUBLE_EQ (view.currentTime(), 10.5) << "a new engine time restarts the smoothing";
}

TEST_F (NotesViewRig, TakesTheLastFourSecondsOneRowPerNote)
{
    // One note repeated, an old one and one that starts too late.
    for (int i = 0; i < 10; ++i)
        note (i, 48, 16.0 + 0.35 * i, 0.2);
    note (10, 90, 10.0, 1.0);    // ended 5 s before now
    note (11, 91, 20.2, 0.1);    // starts after now + 0.05
    const double now = 20.0;

    const auto bars = view.visibleBars (now);
    EXPECT_EQ (bars.size(), 10u);
    EXPECT_EQ (ArpPanel::NotesView::rowNotes (bars), std::vector<int> { 48 });

    // A note number of -1 takes an entry out of the history, so the next check sees the new notes
    // alone.
    for (int i = 0; i < 12; ++i)
        status.ring[(size_t) i].note.store (-1);
    // The pitches fall from 67 to 60 while time moves on, which shows that the rows are sorted by
    // pitch and not by start.
    for (int i = 0; i < 8; ++i)
        note (12 + i, 67 - i, 19.0 + 0.1 * i, 0.1);
    EXPECT_EQ (ArpPanel::NotesView::rowNotes (view.visibleBars (now)), (std::vector<int> { 60, 61, 62, 63, 64, 65, 66, 67 }));
}

TEST_F (NotesViewRig, PaintsTheOnlyNoteOnTheLowestOfSixRows)
{
    status.engineTime.store (20.0);
    for (int i = 0; i < 6; ++i)
        note (i, 48, 17.0 + 0.5 * i, 0.4, 127);

    const auto image = GuiTest::paintToImage (view);
    // The 209 x 69 view less a 4.5 pixel margin on each side leaves 200 x 60, so a row is 10
    // pixels high and one second 50 pixels wide. The newest bar lasts 0.4 s, or 20 pixels, and the
    // probe a few pixels from its left end falls inside it.
    const float H = 60.0f, rh = H / 6.0f;
    const auto isAccent = [] (juce::Colour c) { return c.getRed() > 120 && c.getBlue() > 180 && c.getGreen() < 150; };

    // The newest bar (started 0.5 s ago) spans x = 4.5 + W - 0.5 * W / 4 onwards.
    const int x = juce::roundToInt (4.5f + 200.0f - 0.5f * 50.0f) + 4;
    EXPECT_TRUE (isAccent (image.getPixelAt (x, juce::roundToInt (4.5f + H - rh / 2)))) << "lowest row";
    for (int row = 1; row < 6; ++row)
        EXPECT_FALSE (isAccent (image.getPixelAt (x, juce::roundToInt (4.5f + H - (row + 0.5f) * rh)))) << row;
}

} // namespace arpNotesViewTest
