// The snapshot tool's views on an editor built in the test: the states its fixtures set
// and what the views that need no display open.

#include "snapshot/SnapshotViews.h"
#include "snapshot/TavrinPanelFixtures.h"
#include "ui/EditorTestSupport.h"
#include "ui/look/LayerCache.h"
#include "ui/pages/lab/DnaView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace snapshotViewsTest
{

TEST (SnapshotViews, ClonerViewsSetThePanelsState)
{
    struct Case
    {
        const char* view;
        bool sound;
        float score;
        const char* status;
    };
    const Case cases[] = { { "cloner-empty", false, 0.0f, "press CLONE" },
                           { "cloner-sound", true, 0.0f, "press CLONE" },
                           { "cloner-score50", true, 0.5f, "click to play  (1840 sounds tried)" },
                           { "cloner-score100", true, 1.0f, "click to play  (1840 sounds tried)" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.view);
        TavrinAudioProcessor p;
        TavrinPanel view (p);
        view.setBounds (0, 0, 640, 360);
        ASSERT_TRUE (TavrinPanelFixtures::isView (c.view));
        TavrinPanelFixtures::open (c.view, view);

        EXPECT_EQ (view.onButton.getButtonText(), "ON");
        EXPECT_EQ (view.hasSound(), c.sound);
        EXPECT_TRUE (view.sparkles.empty());
        EXPECT_FALSE (view.clone.isRunning());
        EXPECT_EQ (view.shownScore, c.score);
        EXPECT_EQ (view.statusText(), c.status);
        if (c.sound)
        {
            EXPECT_EQ (view.soundName, "Bell");
            EXPECT_TRUE (view.cloneButton.isEnabled());
            // Settled: the prisms stand at their resting distance.
            EXPECT_NEAR (view.prismCentre (1).x - view.prismCentre (0).x, 2.0f * 0.26f * view.stageArea().getWidth(), 0.5f);
        }
    }
    EXPECT_FALSE (TavrinPanelFixtures::isView ("dna-tree"));
}

TEST (SnapshotViews, ViewsWithoutAWindowOpenWhatTheyName)
{
    struct Case
    {
        const char* view;
        std::function<bool (TavrinAudioProcessorEditor&)> isOpen;
    };
    const Case cases[] = {
        { "browser", [] (TavrinAudioProcessorEditor& e) { return e.browserOpen; } },
        { "clip", [] (TavrinAudioProcessorEditor& e) { return e.clipPageShown; } },
        { "arp", [] (TavrinAudioProcessorEditor& e) { return e.bottomPanel.arpShown && ! e.patternPageShown; } },
        { "pattern", [] (TavrinAudioProcessorEditor& e) { return e.bottomPanel.arpShown && e.patternPageShown; } },
        { "lane4", [] (TavrinAudioProcessorEditor& e) { return e.globalPage.selectedLane == 4; } },
        { "oscmap-vel", [] (TavrinAudioProcessorEditor& e) { return e.oscMapWindow.isVisible() && e.oscMapWindow.velocityMode; } },
        { "lab-light-off", [] (TavrinAudioProcessorEditor& e) { return e.modPage.lab.getMode() == 1; } },
        { "dna-tree", [] (TavrinAudioProcessorEditor& e) { return e.modPage.lab.getDnaView().tree.nodes.size() == 41; } },
        { "cloner-score100", [] (TavrinAudioProcessorEditor& e) { return e.modPage.panel.shownScore == 1.0f; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.view);
        EditorFixture f ("snapshotviews");
        auto& editor = f.open();
        ASSERT_TRUE (SnapshotViews::isView (c.view));
        EXPECT_FALSE (c.isOpen (editor));
        SnapshotViews::open (c.view, editor);
        EXPECT_TRUE (c.isOpen (editor));
    }

    // Every view has a page, and names are unique.
    juce::StringArray names;
    for (const auto& view : SnapshotViews::all())
    {
        EXPECT_TRUE (juce::isPositiveAndBelow (view.page, 6)) << view.name;
        EXPECT_FALSE (names.contains (view.name)) << view.name;
        names.add (view.name);
    }
    EXPECT_FALSE (SnapshotViews::isView ("main"));
}

// A theme change while the preset browser is open: its fields and list header take the new
// theme's colours, so the window shows what an editor opened in that theme with the browser
// open paints.
TEST (SnapshotViews, TheOpenBrowserTakesAThemeChangeLikeAFreshEditor)
{
    const auto whole = [] (TavrinAudioProcessorEditor& editor)
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        return image;
    };

    juce::Image changed;
    {
        EditorFixture f ("browsertheme", 2);
        auto& editor = f.open();
        SnapshotViews::open ("browser", editor);
        whole (editor);
        editor.setTheme (0);
        editor.root.repaint();   // the whole window at once, not band by band
        changed = whole (editor);
    }
    LayerCache::clear();
    EditorFixture fresh ("browserfresh", 0);
    auto& editor = fresh.open();
    SnapshotViews::open ("browser", editor);
    const auto expected = whole (editor);

    // The edges of a few icons round differently drawn from kept layers than fresh: a
    // field or header left in the old theme's colour is tens of thousands of pixels.
    int off = 0;
    for (int y = 0; y < expected.getHeight(); ++y)
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const auto p = changed.getPixelAt (x, y), q = expected.getPixelAt (x, y);
            if (std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) }) > 2)
                ++off;
        }
    EXPECT_LT (off, 500);
}

} // namespace snapshotViewsTest
