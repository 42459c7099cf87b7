/*
 * Checks where the panel puts its parts at several sizes and samples pixels of what it paints in
 * different themes. Layout is read from the child components' bounds after setBounds, with no
 * window involved, while the paint tests draw into an image. The theme is a global, so tests that
 * change it hold a guard that puts the old value back for the tests that follow.
 */
#include "ui/pages/arp/ArpPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "support/GuiTestSupport.h"
#include "ui/look/ThemeState.h"
#include "ui/pages/arp/ArpCheck.h"
#include "ui/pages/arp/ArpNotesView.h"
#include "ui/pages/arp/ArpSlotCell.h"

#include <gtest/gtest.h>

namespace arpPanelLayoutTest
{

namespace
{
    struct ScopedTheme
    {
        explicit ScopedTheme (int theme) { currentTheme = theme; }
        ~ScopedTheme() { currentTheme = saved; }
        // This initialiser runs before the constructor's body, so it holds the old theme and not
        // the new one.
        int saved = currentTheme;
    };

    /** Only the panel's own paint (no children), into an opaque image. */
    juce::Image paintPanelOnly (ArpPanel& panel)
    {
        juce::Image image (juce::Image::RGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paint (g);
        return image;
    }
}

TEST (ArpPanelLayout, SlotRowSectionsAndMidiOutFollowTheSize)
{
    struct Case
    {
        int w, h, rowH, sectionH, cellW;
    };
    // The cell width is (W - 236) / 12 rounded down, at most rowH + 4 and not below 0. For 1180
    // this is 944 / 12 = 78, and at height 100 the limit 44 + 4 = 48 takes over. For 600 it is 364
    // / 12 = 30.
    const Case cases[] {
        { 1180, 200, 88, 94, 78 },     // cells (W - 236) / 12
        { 1180, 100, 44, 38, 48 },     // capped at rowH + 4
        { 2400, 200, 88, 94, 92 },     // a wide panel: the notes view widens
        { 600, 160, 74, 68, 30 },
        { 10, 10, 0, 0, 0 },
    };

    TavrinAudioProcessor processor;
    ArpPanel panel (processor);
    for (const auto& c : cases)
    {
        panel.setBounds (0, 0, c.w, c.h);
        const auto at = juce::String (c.w) + " x " + juce::String (c.h);
        EXPECT_EQ (panel.cellArea.getHeight(), c.rowH) << at;
        EXPECT_EQ (panel.sections[0].getHeight(), c.sectionH) << at;
        // The slot row sits 6 pixels above the bottom edge; at height 200 its top is 200 - 6 - 88
        // = 106.
        EXPECT_EQ (panel.cellArea.getY(), c.h - 6 - c.rowH) << at;
        EXPECT_EQ (panel.cellArea.getWidth(), juce::jmin (juce::jmax (0, c.w - 16), 12 * c.cellW)) << at;
        // Cells are placed cellW apart but are one pixel wider, so neighbours share an edge. The
        // last one starts at 8 + 11 * cellW, after the 8 pixel margin on the left.
        EXPECT_EQ (panel.slotCells[0]->getWidth(), c.cellW + 1) << at;
        EXPECT_EQ (panel.slotCells[11]->getX(), 8 + 11 * c.cellW) << at;

        const auto box = panel.midiOutBox.getBounds();
        EXPECT_LE (box.getWidth(), 130) << at;
        EXPECT_LE (box.getHeight(), 20) << at;
        // With no height left for the row, as at 10 x 10, the right-hand column has no meaningful
        // place and just the size limits above are checked.
        if (c.rowH > 0)
        {
            EXPECT_EQ (box.getRight(), c.w - 14) << at;
            EXPECT_EQ (box.getBottom(), c.h - 6 - 4) << at;
            EXPECT_EQ (panel.notesView->getRight(), c.w - 14) << at;
            EXPECT_EQ (panel.notesView->getBottom(), box.getY() - 4) << at;
            EXPECT_EQ (panel.notesView->getY(), panel.cellArea.getY() + 4) << at;
        }
    }
}

TEST (ArpPanelLayout, RulesLeaveGapsForTheHeadingsAndRetroRedBrightensThem)
{
    TavrinAudioProcessor processor;
    ArpPanel panel (processor);
    panel.setBounds (0, 0, 1180, 200);

    const auto ruleAt = [] (const juce::Image& image, int x, int y)
    {
        // A rule is brighter than the background just above it.
        return image.getPixelAt (x, y).getBrightness() > image.getPixelAt (x, y - 2).getBrightness() + 0.02f;
    };

    const ScopedTheme theme (0);
    const auto image = paintPanelOnly (panel);
    const auto sixth = panel.sections[5];
    const int mid = sixth.getX() + sixth.getWidth() / 2, y = sixth.getY() + 8;
    // The gap for the heading reaches 48 pixels to either side of the middle. The probes lie 2
    // pixels inside and outside both ends, so a gap that is too wide, too narrow or off centre
    // fails.
    EXPECT_TRUE (ruleAt (image, mid - 48 - 2, y));
    EXPECT_FALSE (ruleAt (image, mid - 48 + 2, y));
    EXPECT_FALSE (ruleAt (image, mid + 48 - 2, y));
    EXPECT_TRUE (ruleAt (image, mid + 48 + 2, y));

    // Headings: the brightest pixel of the "GLOBAL" title.
    const auto brightest = [&panel] (const juce::Image& im)
    {
        // Scans a box 50 pixels wide and 16 high around the title, so the result does not hang on
        // the exact place of a letter.
        const auto s = panel.sections[0];
        float best = 0.0f;
        for (int py = s.getY(); py < s.getY() + 16; ++py)
            for (int px = s.getCentreX() - 25; px < s.getCentreX() + 25; ++px)
                best = juce::jmax (best, im.getPixelAt (px, py).getBrightness());
        return best;
    };
    const float plain = brightest (image);
    // Set directly while the guard above is alive; the guard still restores the theme that was
    // current before the test.
    currentTheme = 2;
    const float retro = brightest (paintPanelOnly (panel));
    EXPECT_GT (retro, plain + 0.1f);
}

TEST (ArpPanelLayout, PaintsEveryThemeWithTheSlotRow)
{
    TavrinAudioProcessor processor;
    // The bank is loaded from its own saved copy to give it another name.
    processor.arpSlotBank().loadBank (processor.arpSlotBank().saveBank(), "Basics");
    processor.arpSlotBank().setShowNames (true);
    processor.arpSlotBank().renameSlot (0, "Walk Up");
    // slotParams are changed on a copy and written back, which leaves the slot's other settings as
    // they were.
    auto s = processor.arpSlotBank().slot (1);
    s.transp = 7;
    processor.arpSlotBank().setSlotParams (1, s);
    processor.arpSlotBank().selectSlot (2);
    ArpPanel panel (processor);

    for (const int scale : { 100, 150 })
    {
        // The two scales give 1180 x 200 and 1770 x 300, so with four themes the panel is painted
        // eight times.
        panel.setBounds (0, 0, 1180 * scale / 100, 200 * scale / 100);
        for (int theme = 0; theme < 4; ++theme)
        {
            const ScopedTheme t (theme);
            const auto image = GuiTest::paintToImage (panel);
            const auto cell = panel.slotCells[2]->getBounds();
            // Samples the left edge of the selected cell halfway down, away from its corners. Hue
            // alone is compared, so the outline may be lighter or darker from theme to theme.
            EXPECT_NEAR (image.getPixelAt (cell.getX(), cell.getCentreY()).getHue(), juce::Colour (0xffb46bff).getHue(), 0.03)
                << "the selected cell's outline, theme " << theme;
            // Images are saved for viewing by eye if the variable names a folder, with names such
            // as arp-slots-t0-100.png. Without it the test writes no files.
            if (const auto dir = juce::SystemStats::getEnvironmentVariable ("TAVRIN_TEST_PNG", {}); dir.isNotEmpty())
                GuiTest::savePng (image, juce::File (dir).getChildFile ("arp-slots-t" + juce::String (theme) + "-"
                                                                         + juce::String (scale) + ".png"));
        }
    }
}

} // namespace arpPanelLayoutTest
