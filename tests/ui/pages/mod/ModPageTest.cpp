/*
 * Checks the modulation page in two ways. The first test sizes a bare page and compares the
 * panels' bounds and child order, including a low window and an empty one. The second opens the
 * whole editor, edits LFO 1 through the page's LFO section, and follows the edits to the bottom
 * panel's section and through a saved state into a new processor.
 */
#include "ui/pages/mod/ModPage.h"

#include "ModTestSupport.h"
#include "engine/EngineMonitor.h"
#include "engine/tables/TempoTables.h"
#include "ui/EditorTestSupport.h"

namespace modPageTest
{

TEST (ModPage, PlacesTheFourPanels)
{
    TavrinAudioProcessor processor;
    ModPage page (processor);
    page.setSize (1600, 800);
    // The right column takes 45 % of the width, 720 of 1600, with a 10 px gap to its left. The
    // list ends 8 px above the LFO section: 550 - 8 = 542.
    EXPECT_EQ (page.lfoSection.getBounds(), juce::Rectangle<int> (880, 550, 720, 250));
    EXPECT_EQ (page.list.getBounds(), juce::Rectangle<int> (880, 0, 720, 542));
    EXPECT_EQ (page.panel.getBounds(), juce::Rectangle<int> (0, 0, 870, 464));
    EXPECT_EQ (page.lab.getBounds(), juce::Rectangle<int> (0, 474, 870, 326));

    // Lower than about 676 px the LFO section takes 37 % of the height.
    page.setSize (1000, 600);
    // 37 % of 600 is 222, so the section starts at 600 - 222 = 378.
    EXPECT_EQ (page.lfoSection.getBounds(), juce::Rectangle<int> (550, 378, 450, 222));
    EXPECT_EQ (page.list.getHeight(), 378 - 8);

    // With no room the gaps must not leave a child with a size of its own.
    page.setSize (0, 0);
    for (auto* child : page.getChildren())
        EXPECT_TRUE (child->getBounds().isEmpty());

    juce::Component* const order[] { &page.list, &page.lfoSection, &page.panel, &page.lab };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (page.getChildComponent (i), order[i]);
    EXPECT_TRUE (page.lfoSection.compact);
}

TEST (ModPage, EditorRoundTripsTheLfoSectionsEdits)
{
    EditorFixture f ("modpage-lfo");
    f.processor.setLfoCount (1);
    auto& editor = f.open();
    auto& s = editor.modPage.lfoSection;
    f.processor.getEngineMonitor().tempo = 120.0f;

    // The section gets the press before the click and the release after it, both in the button's
    // coordinates. triggerClick only posts its message, so the messages have to run in between for
    // the click to land while the press is held.
    const auto click = [&s] (juce::Button& b)
    {
        const juce::Point<float> at (5.0f, 5.0f);
        s.mouseDown (panelMouse (b, at).getEventRelativeTo (&b));
        b.triggerClick();
        runMessages (20);
        s.mouseUp (panelMouse (b, at).getEventRelativeTo (&b));
    };

    click (s.unitSwitch);   // BPM -> Hz
    click (s.unitSwitch);   // and BPM again
    ASSERT_TRUE (s.rateBox.isVisible());
    const auto eighth = syncRateNames().indexOf ("1/8");
    s.rateBox.setSelectedId (eighth + 1, juce::sendNotificationSync);
    click (s.tripToggle);
    s.tabs.addButton.onClick();
    // Calling the timer directly gives the other section its next frame without waiting. It picks
    // up the new count of 2 but keeps its own tab selected.
    editor.bottomPanel.lfoSection.timerCallback();
    EXPECT_EQ (editor.bottomPanel.lfoSection.tabs.count, 2) << "the other section follows at its next frame";
    EXPECT_EQ (editor.bottomPanel.lfoSection.selected, 0);

    juce::MemoryBlock chunk;
    f.processor.getStateInformation (chunk);
    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    for (const auto* id : { "lfo1Sync", "lfo1Beat", "lfo1Trip" })
        EXPECT_EQ (realValue (restored, id), realValue (f.processor, id)) << id;
    // The parameter holds the rate's index in syncRateNames, while the box id was that index plus
    // 1.
    EXPECT_EQ (realValue (restored, "lfo1Beat"), (float) eighth);
    EXPECT_GT (realValue (restored, "lfo1Trip"), 0.5f);
    EXPECT_EQ (restored.apvts.state.getProperty ("lfoCount"), f.processor.apvts.state.getProperty ("lfoCount"));
    EXPECT_EQ (restored.getLfoCount(), 2);
}

} // namespace modPageTest
