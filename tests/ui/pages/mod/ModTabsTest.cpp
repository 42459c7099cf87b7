/*
 * Checks a strip of numbered source tabs with its add and remove buttons: the count limits, the
 * toggle states, the layout and the choice between a click and a drag. A small fixture owns the
 * strip and records what its two callbacks report. The tests fill the strip with setCount, drive
 * it by button handlers or synthetic mouse events, then read the recorded arrays or the strip's
 * own members.
 */
#include "ui/pages/mod/DragTabButton.h"
#include "ui/pages/mod/ModTabs.h"
#include "ui/panels/PanelTestSupport.h"

namespace modTabsTest
{

namespace
{
    struct Tabs
    {
        // firstSource also picks the label: 0 gives "LFO", other values "ENV". With the default
        // 15, tab i is dragged as source 15 + i.
        explicit Tabs (int firstSource = 15) : tabs (firstSource == 0 ? "LFO" : "ENV", juce::Colour (0xff7ee06b), 15, true, firstSource)
        {
            tabs.setSize (600, 20);
            tabs.onSelect = [this] (int i) { selects.add (i); };
            tabs.onCountChange = [this] (int n) { requests.add (n); };
        }
        // The cast result is dereferenced at once, so call setCount first and keep i below that
        // count.
        DragTabButton& tab (int i) { return *dynamic_cast<DragTabButton*> (tabs.tabs[i]); }

        ModTabs tabs;
        juce::Array<int> selects, requests;
    };

    /** Presses tab at from, drags by dx, releases; returns the source the drag carried (-1 none). */
    int dragTab (DragTabButton& tab, juce::Point<float> from, float dx)
    {
        // Stays -1 unless the tab calls startDrag, so -1 means the movement counted as a click.
        int carried = -1;
        tab.startDrag = [&carried] (juce::Component*, int s) { carried = s; };
        const auto to = from.translated (dx, 0.0f);
        // juce::Button declares its mouse handlers protected while Component has them public, so
        // the calls go through the base and reach the tab's overrides by virtual dispatch.
        auto& c = static_cast<juce::Component&> (tab);
        c.mouseDown (panelMouse (tab, from, from));
        c.mouseDrag (panelMouse (tab, to, from));
        c.mouseUp (panelMouse (tab, to, from));
        return carried;
    }
}

TEST (ModTabs, AddAndRemoveStopAtTheLimits)
{
    Tabs t;
    t.tabs.setCount (15, 0);
    EXPECT_FALSE (t.tabs.addButton.isEnabled());
    EXPECT_TRUE (t.tabs.removeButton.isEnabled());
    // Calling onClick directly bypasses the disabled state, so this shows that the handler itself
    // refuses to go past 15.
    t.tabs.addButton.onClick();
    EXPECT_TRUE (t.requests.isEmpty());

    t.tabs.setCount (1, 0);
    EXPECT_TRUE (t.tabs.addButton.isEnabled());
    EXPECT_FALSE (t.tabs.removeButton.isEnabled());
    t.tabs.removeButton.onClick();
    EXPECT_TRUE (t.requests.isEmpty());
    t.tabs.addButton.onClick();
    EXPECT_EQ (t.requests, juce::Array<int> ({ 2 }));
    EXPECT_EQ (t.tabs.count, 1); // the owner changes the count, not the strip
    EXPECT_EQ (t.tabs.addButton.getTooltip(), "Add one more (up to 15)");
}

TEST (ModTabs, SameCountOnlyMovesTheToggle)
{
    Tabs t;
    t.tabs.setCount (4, 1);
    // Kept to compare addresses: a setCount with an unchanged count must leave the tab objects in
    // place.
    auto* first = t.tabs.tabs[0];
    t.tabs.setCount (4, 3);
    EXPECT_EQ (t.tabs.tabs[0], first);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (t.tabs.tabs[i]->getToggleState(), i == 3) << i;

    // Index 4 is one past the last tab, which leaves all four off. Neither this nor the earlier
    // setCount calls may report a selection.
    t.tabs.setCount (4, 4);
    for (auto* tab : t.tabs.tabs)
        EXPECT_FALSE (tab->getToggleState());
    EXPECT_TRUE (t.selects.isEmpty());
}

TEST (ModTabs, TabsAreCappedAt40PixelsAndShrinkWhenNarrow)
{
    Tabs t;
    t.tabs.setCount (4, 0);
    // A slot is at most 40 px wide and the tab is inset by 1 px on both sides, so tab 3 starts at
    // 3 * 40 + 1 = 121.
    EXPECT_EQ (t.tabs.tabs[0]->getBounds(), juce::Rectangle<int> (1, 0, 38, 20));
    EXPECT_EQ (t.tabs.tabs[3]->getBounds(), juce::Rectangle<int> (121, 0, 38, 20));
    EXPECT_EQ (t.tabs.removeButton.getBounds(), juce::Rectangle<int> (573, 0, 26, 20));
    EXPECT_EQ (t.tabs.addButton.getBounds(), juce::Rectangle<int> (543, 0, 28, 20));

    t.tabs.setSize (158, 20); // 158 - 28 - 30 - 6 = 94 px for 4 tabs
    // 94 / 4 gives 23 whole pixels per slot, less the two inset pixels.
    EXPECT_EQ (t.tabs.tabs[0]->getWidth(), 23 - 2);
    EXPECT_EQ (t.tabs.tabs[2]->getTooltip(), "ENV 3  -  click to edit, drag onto a knob to modulate");
    EXPECT_EQ (t.tabs.tabs[2]->getButtonText(), "3");
}

TEST (ModTabs, SixPixelsClickSevenStartADrag)
{
    Tabs t;
    t.tabs.setCount (4, 0);
    auto& tab = t.tab (2);
    EXPECT_EQ (dragTab (tab, { 10.0f, 10.0f }, 6.0f), -1);
    EXPECT_FALSE (tab.dragging);
    tab.triggerClick(); // the click the release hands to the button (a real mouse is needed for it)
    // triggerClick posts a message instead of clicking at once, so the message loop has to run
    // before the result can be read.
    runMessages (10);
    EXPECT_TRUE (tab.getToggleState());
    EXPECT_EQ (t.selects, juce::Array<int> ({ 2 }));

    auto& other = t.tab (1);
    EXPECT_EQ (dragTab (other, { 10.0f, 10.0f }, 7.0f), 15 + 1);
    // A drag must not select its tab, and the button must return to its normal state instead of
    // staying pressed.
    EXPECT_FALSE (other.getToggleState());
    EXPECT_FALSE (other.dragging);
    EXPECT_EQ (other.getState(), juce::Button::buttonNormal);
    EXPECT_EQ (t.selects, juce::Array<int> ({ 2 }));
}

TEST (ModTabs, LfoTabsCarryTheOutputOfThePressedHalf)
{
    Tabs t (0);
    bool xy = true;
    t.tabs.hasXY = [&xy] (int) { return xy; };
    t.tabs.setCount (5, 0);
    auto& tab = t.tab (3);
    // The press point decides, not the release: 5 + 20 = 25 ends in the right half of the 38 px
    // tab but still carries 46 + 3, and 30 - 20 = 10 ends in the left half but carries 61 + 3.
    // Without XY the plain index 3 is carried.
    EXPECT_EQ (dragTab (tab, { 5.0f, 10.0f }, 20.0f), 46 + 3);
    EXPECT_EQ (dragTab (tab, { 30.0f, 10.0f }, -20.0f), 61 + 3);
    xy = false;
    EXPECT_EQ (dragTab (tab, { 5.0f, 10.0f }, 20.0f), 3);
}

} // namespace modTabsTest
