/*
 * Checks the filter panel and its type menu: how filter types are grouped, how the controls follow
 * the parameters, and how the layout, dimming and band editor react. Changes enter either through
 * a control or through a parameter, as automation would, and the test then reads the other side.
 * Both filters keep their own set of controls at all times, and selecting a tab only decides which
 * set is visible. Type 115 recurs because it is the one that brings up the edit button.
 */
#include "ui/pages/filter/FilterPanel.h"
#include "ui/panels/PanelTestSupport.h"

#include "engine/filter/FilterTypeCatalogue.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/filter/FilterTypeMenu.h"

#include <set>

namespace filterPanelTest
{

namespace
{
    struct Fixture
    {
        Fixture() { panel.setSize (300, 360); }

        juce::RangedAudioParameter& p (const juce::String& id) { return *processor.apvts.getParameter (id); }
        // Takes the value in the parameter's own units, such as type 115, and converts it, since
        // setValueNotifyingHost expects 0 to 1. Notifying the host is what lets the panel hear of
        // the change.
        void setReal (const juce::String& id, float value) { p (id).setValueNotifyingHost (p (id).convertTo0to1 (value)); }

        // The panel refers to the processor, so the processor is declared first and destroyed
        // last.
        TavrinAudioProcessor processor;
        FilterPanel panel { processor };
    };

    /** Counts parameter writes. */
    struct WriteCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++writes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        int writes = 0;
    };
}

TEST (FilterTypeMenu, GroupsHoldEveryTypeOnceAndClamp)
{
    // A multiset keeps duplicates: a total of 119 together with one hit per type proves that no
    // type is missing or listed twice.
    std::multiset<int> seen;
    for (int g = 0; g < 5; ++g)
        for (const auto t : filterTypeGroup (g))
            seen.insert (t);
    ASSERT_EQ (seen.size(), 119u);
    for (int t = 0; t < 119; ++t)
        EXPECT_EQ (seen.count (t), 1u) << t;

    // Compares addresses, not contents: an index out of range must return the very group at the
    // nearest end, -3 the first and 9 the last.
    EXPECT_EQ (&filterTypeGroup (-3), &filterTypeGroup (0));
    EXPECT_EQ (&filterTypeGroup (9), &filterTypeGroup (4));
    EXPECT_EQ (filterTypeGroup (0).size(), 21u);
    EXPECT_EQ (filterTypeGroup (0)[4], 33);
    EXPECT_EQ (filterTypeGroupNames(), juce::StringArray ({ "Normal", "Multi", "Flanges", "Misc", "PF Filters" }));
    EXPECT_STREQ (filterVarLabel (117), "Exp FM");
    EXPECT_STREQ (filterVarLabel (115), "Morph");
    // 400 is no filter type; the label falls back to "Fat".
    EXPECT_STREQ (filterVarLabel (400), "Fat");
}

TEST (FilterPanel, TypeMenuListsEveryTypeOnceInItsGroup)
{
    Fixture f;
    std::multiset<int> ids;
    juce::StringArray groups;
    for (juce::PopupMenu::MenuItemIterator top (*f.panel.controls[1].typeBox.getRootMenu()); top.next();)
    {
        groups.add (top.getItem().text);
        ASSERT_NE (top.getItem().subMenu, nullptr);
        for (juce::PopupMenu::MenuItemIterator it (*top.getItem().subMenu); it.next();)
        {
            // Item ids are the type plus one, because a JUCE combo box reserves id 0 for no
            // selection. Type 115 therefore has id 116.
            ids.insert (it.getItem().itemID);
            EXPECT_EQ (it.getItem().text, FilterTypes::name (it.getItem().itemID - 1));
        }
    }
    EXPECT_EQ (groups, filterTypeGroupNames());
    ASSERT_EQ (ids.size(), 119u);
    for (int t = 0; t < 119; ++t)
        EXPECT_EQ (ids.count (t + 1), 1u) << t;
}

TEST (FilterPanel, DrawSvfShowsEditNfAndNarrowsTheTypeBox)
{
    Fixture f;
    auto& c = f.panel.controls[0];
    EXPECT_FALSE (c.editButton.isVisible());
    const auto wide = c.typeBox.getWidth();

    // The synchronous notification carries the choice through to the parameter before the next
    // line reads it.
    c.typeBox.setSelectedId (116, juce::sendNotificationSync);   // type 115
    EXPECT_EQ ((int) f.p ("f1Type").convertFrom0to1 (f.p ("f1Type").getValue()), 115);
    EXPECT_TRUE (c.editButton.isVisible());
    // The button is 28 px wide, and the box gives up 32 px to make room for it.
    EXPECT_EQ (c.typeBox.getWidth(), wide - 32);
    EXPECT_EQ (c.editButton.getBounds(), juce::Rectangle<int> (8, 38, 28, 24));
    EXPECT_EQ (c.knobs[3]->labelText, "Morph");

    c.typeBox.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_FALSE (c.editButton.isVisible());
    EXPECT_EQ (c.typeBox.getWidth(), wide);
    EXPECT_EQ (c.knobs[3]->labelText, "Fat");
}

TEST (FilterPanel, HiddenFilterFollowsAutomationAndTabsWriteNothing)
{
    Fixture f;
    // Filter 2 is not the selected tab. Its label and type box must follow the parameter anyway,
    // while its edit button stays hidden until the tab is chosen.
    f.setReal ("f2Type", 115.0f);
    auto& second = f.panel.controls[1];
    EXPECT_EQ (second.knobs[3]->labelText, "Morph");
    EXPECT_EQ (second.knobs[3]->label.getText(), "Morph");
    EXPECT_FALSE (second.editButton.isVisible());
    EXPECT_EQ (second.typeBox.getSelectedId(), 116);

    WriteCounter counter;
    f.processor.addListener (&counter);
    // Switches by a real tab click first, then directly there and back. Showing a filter's
    // controls must not write their values to the parameters, or merely looking at a tab would
    // count as an edit.
    f.panel.tabs[1].triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    f.panel.selectFilter (0);
    f.panel.selectFilter (1);
    // The counter is destroyed before the processor, so it has to be unregistered.
    f.processor.removeListener (&counter);
    EXPECT_EQ (counter.writes, 0);
    EXPECT_EQ (f.panel.selected, 1);
    EXPECT_TRUE (second.editButton.isVisible());
    EXPECT_FALSE (f.panel.controls[0].typeBox.isVisible());
    EXPECT_EQ (f.panel.response.filterIndex, 1);
}

TEST (FilterPanel, OutputMenusLabelsAndKnobWidths)
{
    Fixture f;
    EXPECT_EQ (f.panel.controls[0].outBox.getNumItems(), 6);
    // Index 5 is the last of the six entries and the one that routes filter 1 into filter 2;
    // filter 2's own menu has only five.
    EXPECT_EQ (f.panel.controls[0].outBox.getItemText (5), "Filter 2");
    EXPECT_EQ (f.panel.controls[1].outBox.getNumItems(), 5);

    // setLabel renames the caption and nothing else.
    auto& knob = *f.panel.controls[0].knobs[0];
    const auto value = knob.slider.getValue();
    knob.setLabel ("Freq");
    EXPECT_EQ (knob.label.getText(), "Freq");
    EXPECT_EQ (knob.slider.getValue(), value);
    EXPECT_EQ (knob.paramId, "f1Cutoff");

    // Knobs from different places in the set must agree on one width at both panel sizes, while
    // the bottom margin of 8 px and the top of the response view stay put.
    for (const auto& [width, expected] : { std::pair<int, int> { 300, 66 }, { 200, 46 } })
    {
        f.panel.setSize (width, 360);
        const auto& knobs = f.panel.controls[0].knobs;
        EXPECT_EQ (knobs[0]->getWidth(), expected) << width;
        EXPECT_EQ (knobs[3]->getWidth(), expected) << width;
        EXPECT_EQ (knobs[4]->getWidth(), expected) << width;
        EXPECT_EQ (knobs[6]->getBottom(), 360 - 8);
        EXPECT_EQ (f.panel.response.getY(), 96);
    }
}

TEST (FilterPanel, EditNfOpensOneEditorOverTheTopLevelComponent)
{
    Fixture f;
    juce::Component top;
    top.setSize (900, 600);
    top.addAndMakeVisible (f.panel);
    f.setReal ("f1Type", 115.0f);

    f.panel.controls[0].editButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    // The second click comes while the editor is already open and must not add another.
    f.panel.controls[0].editButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    int editors = 0;
    for (auto* child : top.getChildren())
        editors += dynamic_cast<DrawSvfEditor*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (editors, 1);
    ASSERT_NE (f.panel.drawEditor, nullptr);
    // Centred in the 900 x 600 parent: (900 - 720) / 2 = 90 and (600 - 380) / 2 = 110.
    EXPECT_EQ (f.panel.drawEditor->getBounds(), juce::Rectangle<int> (90, 110, 720, 380));
    top.removeChildComponent (&f.panel);
}

TEST (FilterPanel, PaintDimsBelowTheTopRowWhenOff)
{
    // Fixes the theme so that the pixels of the two snapshots can be compared.
    const ScopedTheme theme (0);
    Fixture f;
    f.setReal ("f1On", 1.0f);
    const auto on = f.panel.createComponentSnapshot (f.panel.getLocalBounds());
    f.setReal ("f1On", 0.0f);
    EXPECT_FALSE (f.panel.controls[0].onButton.getToggleState());
    const auto off = f.panel.createComponentSnapshot (f.panel.getLocalBounds());

    // Unchanged above y = 36 (but for the lamp), darker below.
    EXPECT_EQ (on.getPixelAt (150, 35), off.getPixelAt (150, 35));
    // The small offset also accepts equal brightness just below the edge; the sample at y = 200
    // must be strictly darker.
    EXPECT_LT (off.getPixelAt (150, 37).getBrightness(), on.getPixelAt (150, 37).getBrightness() + 1e-6f);
    EXPECT_LT (off.getPixelAt (40, 200).getBrightness(), on.getPixelAt (40, 200).getBrightness());

    // Declared after the fixture and so destroyed before it, which is why the panel drops it at
    // the end of the test.
    TavrinLookAndFeel lf;
    f.panel.setLookAndFeel (&lf);
    f.setReal ("f1On", 1.0f);
    f.setReal ("f2Type", 115.0f);
    f.panel.selectFilter (1);
    for (const auto& image : snapshotThemes (f.panel, "filter-panel-f2-drawsvf"))
        EXPECT_TRUE (hasContent (image));
    f.panel.selectFilter (0);
    f.setReal ("f1Type", 5.0f);
    for (const auto& image : snapshotThemes (f.panel, "filter-panel-f1-low24"))
        EXPECT_TRUE (hasContent (image));
    f.panel.setLookAndFeel (nullptr);
}

} // namespace filterPanelTest
