/*
 * Checks the clip page's geometry in its two modes by laying it out at fixed sizes and comparing
 * the resulting rectangles with numbers worked out from the page's width and height. Each rig owns
 * a processor and a page built on it, and setBounds triggers the layout that the expectations
 * read. The splitter tests also follow the lane height from a drag into the processor's state and
 * back into a newly built page. The last test renders to an image and compares pixel brightness,
 * so no window is opened.
 */
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/clip/ClipPageWidgets.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/EditorTestSupport.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/StepArrow.h"

#include <gtest/gtest.h>

namespace clipPageLayoutTest
{

namespace
{
    using R = juce::Rectangle<int>;

    // The processor must be declared before the page: members are built in declaration order and
    // destroyed in reverse, so the page finds a live processor during its whole life.
    struct LayoutRig
    {
        LayoutRig (bool pattern, int w, int h) : page (processor, pattern) { page.setBounds (0, 0, w, h); }

        TavrinAudioProcessor processor;
        ClipPage page;
    };

    int storedLaneHeight (TavrinAudioProcessor& p, const char* key)
    {
        // A height that was never stored reads as -1, which no laid-out height can equal, so a
        // missing write fails the comparison.
        return (int) p.apvts.state.getProperty (key, -1);
    }
}

//==============================================================================
TEST (ClipPageLayout, ClipModeBoxesControlsAndSlots)
{
    // The two sizes take different branches: the short page cuts the note gate check, and the
    // narrower one leaves a remainder when the slot strip is divided by twelve.
    for (const auto& [W, H] : { std::pair { 1600, 700 }, std::pair { 1211, 900 } })
    {
        LayoutRig rig (false, W, H);
        auto& page = rig.page;
        // The right part starts at x 208 and ends 6 px before the page's edge, so 214 px are not
        // its own: 1386 wide at 1600, 997 at 1211.
        const auto Wr = W - 214;
        EXPECT_EQ (page.globalBox, R (6, 34, 196, 100));
        EXPECT_EQ (page.recordBox, R (6, H - 80, 196, 74));
        EXPECT_EQ (page.playBox, R (6, H - 238, 196, 152));
        // Only this box grows with the page. Its bottom lies at H - 244, 6 px above the play box,
        // whose height is fixed like that of the global and record boxes.
        EXPECT_EQ (page.clipSettingsBox, R (6, 140, 196, H - 384));
        EXPECT_EQ (page.labelRects[6], R (14, 358, 14, 24));
        EXPECT_EQ (page.labelRects[0], R (14, 192, 82, 22));
        EXPECT_EQ (page.labelRects[7], R (14, 390, 82, 22));

        EXPECT_EQ (page.showMacrosCheck->getBounds(), R (12, 8, 184, 20));
        EXPECT_EQ (page.moduleButton->getBounds(), R (178, 35, 20, 16));
        EXPECT_EQ (page.bankNext->getBounds(), R (177, 56, 17, 22));
        EXPECT_EQ (page.bankPrev->getBounds(), R (160, 56, 17, 22));
        EXPECT_EQ (page.bankBox->getBounds(), R (14, 56, 143, 22));
        EXPECT_EQ (page.triggerSwitch->getBounds(), R (14, 88, 108, 24));
        EXPECT_EQ (page.editAllToggle->getBounds(), R (142, 88, 46, 24));
        EXPECT_EQ (page.clipBox->getBounds(), R (14, 162, 143, 22));
        EXPECT_EQ (page.lengthField->getBounds(), R (96, 192, 98, 22));
        EXPECT_EQ (page.timeBox->getBounds(), R (96, 304, 98, 20));
        EXPECT_EQ (page.bpmCheck->getBounds(), R (28, 358, 68, 24));
        EXPECT_EQ (page.tripToggle->getBounds(), R (98, 358, 45, 24));
        EXPECT_EQ (page.dotToggle->getBounds(), R (147, 358, 45, 24));
        EXPECT_EQ (page.retrigCheck->getBounds(), R (14, 418, 90, 18));
        EXPECT_EQ (page.veloTrigCheck->getBounds(), R (104, 418, 90, 18));
        // The settings box ends at H - 244 and the check starts at 440: on a 700 px page 16 px are
        // left, on a 900 px page the full 18 fit.
        EXPECT_EQ (page.noteGateCheck->getBounds(), R (14, 440, 100, juce::jmin (18, H - 244 - 440))); // cut by the box on a short page
        EXPECT_EQ (page.playButton->getBounds(), R (34, H - 216, 140, 24));
        // Two columns of 90 px and two rows of 50 px: k = 3 lands at x 104, y H - 138.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (page.playKnobs[(size_t) k]->getBounds(), R (14 + 90 * (k % 2), H - 188 + 50 * (k / 2), 90, 50)) << k;
        EXPECT_EQ (page.recordToggle->getBounds(), R (12, H - 74, 120, 28));
        EXPECT_EQ (page.commitToggle->getBounds(), R (136, H - 74, 28, 28));
        EXPECT_EQ (page.undoToggle->getBounds(), R (168, H - 74, 28, 28));
        EXPECT_EQ (page.recordModeSwitch->getBounds(), R (12, H - 40, 144, 26));
        EXPECT_EQ (page.metronomeToggle->getBounds(), R (162, H - 40, 34, 26));

        const auto bx = 208 + Wr - 150, by = H - 82;
        EXPECT_EQ (page.midiOutArea, R (bx, by, 150, 76));
        EXPECT_EQ (page.midiOutBox->getBounds(), R (bx + 63, by + 52, 82, 20));
        EXPECT_EQ (page.notesView->getBounds(), R (bx + 5, by + 4, 140, 45));
        EXPECT_EQ (page.slotStrip, R (208, by, Wr - 150, 76));
        // Integer division: 1236 / 12 is exactly 103 on the wide page, while 847 / 12 gives 70
        // with 7 left over. Slots 0 to 10 are one pixel wider than their step and so overlap the
        // next slot; slot 11 takes the remainder, 847 - 770 = 77.
        const auto s = (Wr - 150) / 12;
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ (page.slotBounds (i), R (208 + i * s, by, s + 1, 76)) << i;
        EXPECT_EQ (page.slotBounds (11), R (208 + 11 * s, by, (Wr - 150) - 11 * s, 76));

        // Roll, splitter and lanes share the area between the top and the slot strip.
        const auto A = H - 86 - 6;
        EXPECT_EQ (page.laneArea, A);
        const auto L = A / 5 >= 91 ? A / 5 : 90;
        EXPECT_EQ (page.laneViewArea, R (208, 6 + A - L, Wr, L));
        EXPECT_EQ (page.splitter, R (208, 6 + A - L - 7, Wr, 7));
        EXPECT_EQ (page.pianoRoll.getBounds(), R (208, 6, Wr, A - L - 7));

        // SHOW MACROS moves the roll down by 66 px and shows the knobs.
        const auto rollTop = page.pianoRoll.getY();
        page.setShowMacros (true);
        EXPECT_EQ (page.pianoRoll.getY(), rollTop + 66);
        EXPECT_EQ (page.macroStrip, R (208, 6, Wr, 62));
        EXPECT_TRUE (page.macroKnobs[0]->isVisible());
        // Each of the eight cells is split between knob and chip. At 1600: c = 173, X = 165, Y =
        // 64 (capped), K = 101, q = 50. At 1211: c = 124, X = 116, Y = 58, K = 58, q = 29, so the
        // cap on Y is not reached.
        const auto c = Wr / 8, X = c - 8, Y = juce::jmin (X / 2, 64), K = X - Y, q = juce::jmin (K / 2, 64);
        EXPECT_EQ (page.macroKnobs[2]->getBounds(), R (208 + 2 * c + 4, 8, K, 58));
        EXPECT_EQ (page.macroChips[2]->getBounds(), R (208 + 2 * c + c - Y - 4 + (Y - q) / 2, 29, q, 16));
        page.setShowMacros (false);
        EXPECT_EQ (page.pianoRoll.getY(), rollTop);
        EXPECT_FALSE (page.macroKnobs[0]->isVisible());
    }
}

TEST (ClipPageLayout, PatternModeColumnAndLanes)
{
    LayoutRig rig (true, 1400, 640);
    auto& page = rig.page;
    EXPECT_EQ (page.settingsPanel, R (6, 6, 196, 628));
    EXPECT_EQ (page.closeButton->getBounds(), R (180, 9, 18, 15));
    EXPECT_EQ (page.patternBox->getBounds(), R (14, 32, 143, 22));
    EXPECT_EQ (page.patternNext->getBounds(), R (177, 32, 17, 22));
    const int ys[] = { 68, 101, 130, 165, 202, 231, 258 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (page.labelRects[(size_t) i].getY(), ys[i]) << i;
    EXPECT_EQ (page.rangeField->getBounds(), R (96, 258, 98, 20));
    EXPECT_EQ (page.stepModeBox->getBounds(), R (96, 165, 98, 22));

    // The pattern page gives a quarter of its area to the lanes, not a fifth: 628 / 4 = 157. That
    // puts the splitter at y 470, where the roll of 464 px starting at 6 ends.
    const auto L = (640 - 12) / 4;
    EXPECT_EQ (page.laneViewArea, R (208, 640 - 6 - L, 1400 - 214, L));
    EXPECT_EQ (page.splitter, R (208, 640 - 13 - L, 1400 - 214, 7));
    EXPECT_EQ (page.pianoRoll.getBounds(), R (208, 6, 1400 - 214, 640 - 19 - L));
    EXPECT_TRUE (page.macroStrip.isEmpty());
    EXPECT_TRUE (page.slotStrip.isEmpty());
}

TEST (ClipPageLayout, TinyPagesGiveNoNegativeSizes)
{
    for (const bool pattern : { false, true })
    {
        for (const auto& [w, h] : { std::pair { 100, 100 }, std::pair { 0, 0 }, std::pair { 300, 40 } })
        {
            LayoutRig rig (pattern, w, h);
            // Clip mode is tried with the macro strip open, since that takes further height away
            // from a roll that has hardly any.
            rig.page.setShowMacros (! pattern);
            for (auto* child : rig.page.getChildren())
            {
                EXPECT_GE (child->getWidth(), 0);
                EXPECT_GE (child->getHeight(), 0);
            }
            for (const auto& r : { rig.page.globalBox, rig.page.clipSettingsBox, rig.page.playBox, rig.page.recordBox,
                                   rig.page.splitter, rig.page.laneViewArea, rig.page.slotStrip, rig.page.midiOutArea })
            {
                EXPECT_GE (r.getWidth(), 0);
                EXPECT_GE (r.getHeight(), 0);
            }
            // An image needs at least one pixel each way, so the 0 by 0 page is painted into a 1
            // by 1 image.
            juce::Image image (juce::Image::ARGB, juce::jmax (w, 1), juce::jmax (h, 1), true);
            juce::Graphics g (image);
            rig.page.paintEntireComponent (g, false);
        }
    }
}

//==============================================================================
TEST (ClipPageLayout, SplitterDefaultsClampsDragsAndStoresTheHeight)
{
    {
        // A stored 30 shows lanes 60 high.
        TavrinAudioProcessor processor;
        // Stored before the page exists, so that its first layout already finds the value.
        processor.apvts.state.setProperty ("clipLaneH", 30, nullptr);
        ClipPage page (processor, false);
        page.setBounds (0, 0, 1600, 700);
        EXPECT_EQ (page.laneViewArea.getHeight(), 60);
    }

    // A small page: A / 5 below 91 gives 90.
    {
        // Here A is 500 - 92 = 408 and a fifth of it 81, under the limit.
        LayoutRig rig (false, 1200, 500);
        EXPECT_EQ (rig.page.laneViewArea.getHeight(), 90);
    }

    LayoutRig rig (false, 1600, 900);
    auto& page = rig.page;
    const auto A = page.laneArea;
    EXPECT_EQ (page.laneViewArea.getHeight(), A / 5);

    // The press has to land inside the splitter, because that is what makes mouseDown record the
    // current lane height in dragAnchor.
    const auto press = page.splitter.getCentre();
    page.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), press.toFloat(), {}, 0.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, &page, &page, juce::Time::getCurrentTime(), press.toFloat(),
                                      juce::Time::getCurrentTime(), 1, false));
    ASSERT_EQ (page.dragAnchor, A / 5);
    page.dragSplitter (-50); // up: taller lanes
    EXPECT_EQ (page.laneViewArea.getHeight(), A / 5 + 50);
    EXPECT_EQ (storedLaneHeight (rig.processor, "clipLaneH"), A / 5 + 50);
    EXPECT_EQ (page.splitter.getBottom(), page.laneViewArea.getY());
    // The offset is taken from the anchor and then limited: upwards the lanes stop 160 px short of
    // the area (808 - 160 = 648 here), downwards at 60.
    page.dragSplitter (-5000);
    EXPECT_EQ (page.laneViewArea.getHeight(), A - 160);
    page.dragSplitter (5000);
    EXPECT_EQ (page.laneViewArea.getHeight(), 60);

    // A press outside the splitter drags nothing.
    page.dragAnchor = -1;
    page.dragSplitter (-30);
    EXPECT_EQ (page.laneViewArea.getHeight(), 60);

    // The pattern page stops 120 px short of its area.
    LayoutRig pattern (true, 1400, 640);
    // Setting the anchor directly stands for a press. The limit is 628 - 120 = 508, stored under
    // the pattern page's own key.
    pattern.page.dragAnchor = pattern.page.laneHeight;
    pattern.page.dragSplitter (-5000);
    EXPECT_EQ (pattern.page.laneViewArea.getHeight(), 640 - 12 - 120);
    EXPECT_EQ (storedLaneHeight (pattern.processor, "arpPatLaneH"), 640 - 12 - 120);

    // The height survives a state round trip.
    page.dragAnchor = 60;
    // Anchor 60 and 77 px upwards give 137, a height that neither the default nor a limit would
    // produce, so it can only come from the stored state.
    page.dragSplitter (-77);
    juce::MemoryBlock chunk;
    rig.processor.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (storedLaneHeight (restored, "clipLaneH"), 137);
    ClipPage again (restored, false);
    again.setBounds (0, 0, 1600, 900);
    EXPECT_EQ (again.laneViewArea.getHeight(), 137);
}

TEST (ClipPageLayout, PaintsCaptionsSplitterAndMacroStrip)
{
    LayoutRig rig (false, 1600, 700);
    rig.page.setShowMacros (true);
    ScopedTheme theme (0);
    juce::Image image (juce::Image::ARGB, 1600, 700, true);
    {
        // The inner block ends the Graphics object before pixels are read from the image.
        juce::Graphics g (image);
        rig.page.paintEntireComponent (g, false);
    }
    const auto grip = rig.page.splitter.getCentre();
    // A point 60 px left of the grip, on the same row, gives the plain splitter's brightness as
    // the reference.
    const auto band = image.getPixelAt (grip.x - 60, grip.y);
    EXPECT_GT (image.getPixelAt (grip.x, grip.y).getBrightness(), band.getBrightness() + 0.1f);
    // The arrows right of the grip.
    EXPECT_GT (image.getPixelAt (grip.x + 33, grip.y - 2).getBrightness(), band.getBrightness() + 0.05f);
    // A separator of the macro strip.
    const auto strip = rig.page.macroStrip;
    // The first separator lies one eighth into the strip, 208 + 173 = 381. The point 3 px further
    // right is the background it must outshine.
    const auto sx = strip.getX() + strip.getWidth() / 8;
    EXPECT_GT (image.getPixelAt (sx, strip.getCentreY() + 20).getBrightness(),
               image.getPixelAt (sx + 3, strip.getCentreY() + 20).getBrightness());
}

} // namespace clipPageLayoutTest
