/*
 * Drives a DragComboBox with hand-made mouse events to separate its two gestures: a press that
 * barely moves opens the menu on release, while a vertical drag steps through the selectable
 * items. The fixture's press, dragTo and release share one press point, and each drag is measured
 * from there, not from the previous move. A last test swaps the theme under a live box and checks
 * that its label is recoloured, not rebuilt.
 */
#include "ui/widgets/DragComboBox.h"

#include "WidgetsTestKit.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/look/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace dragComboBoxTest
{

namespace
{
struct HookedBox : DragComboBox
{
    // Counting calls instead of opening a real menu lets a test tell a click from a drag without
    // any popup on screen.
    void showPopup() override { ++popups; }
    int popups = 0;
};

struct DragComboBoxFixture : ::testing::Test
{
    void SetUp() override
    {
        box.setBounds (0, 0, 80, 20);
        for (int id = 1; id <= 5; ++id)
            box.addItem ("Item " + juce::String (id), id);
        box.setSelectedId (1, juce::dontSendNotification);
    }

    void press() { box.mouseDown (mouseEventOn (box, { 40, 10 }, juce::ModifierKeys::leftButtonModifier, { 40, 10 })); }
    // The last argument stays at the press point, so y = -10 means 20 px up from y = 10.
    void dragTo (float x, float y) { box.mouseDrag (mouseEventOn (box, { x, y }, juce::ModifierKeys::leftButtonModifier, { 40, 10 })); }
    void release (float x, float y) { box.mouseUp (mouseEventOn (box, { x, y }, {}, { 40, 10 })); }

    HookedBox box;
};
} // namespace

TEST_F (DragComboBoxFixture, SmallMovesStillOpenTheMenuLargerOnesDoNot)
{
    press();
    dragTo (40, 14); // 4 px
    release (40, 14);
    EXPECT_EQ (box.popups, 1);

    press();
    dragTo (40, 15); // 5 px
    release (40, 15);
    EXPECT_EQ (box.popups, 1);
    EXPECT_EQ (box.getSelectedId(), 1);

    press();
    // The box is 80 px wide, so x = 100 lies beyond its right edge; a release there cancels the
    // click even though no drag was sent.
    release (100, 10); // outside
    EXPECT_EQ (box.popups, 1);
}

TEST_F (DragComboBoxFixture, DraggingUpStepsOnePerFourteenPixels)
{
    int changes = 0;
    box.onChange = [&] { ++changes; };
    press();
    dragTo (40, -10); // 20 px up
    EXPECT_EQ (box.getSelectedId(), 2);
    // 210 px up would be 15 steps; the selection stops at the last item instead of wrapping.
    dragTo (40, -200);
    EXPECT_EQ (box.getSelectedId(), 5);
    dragTo (40, 300); // far down: the first item
    EXPECT_EQ (box.getSelectedId(), 1);
    release (40, 300);
    // One notification per drag event that changed the item (1 to 2, 2 to 5, 5 to 1), however many
    // items it skipped.
    EXPECT_EQ (changes, 3);
    EXPECT_EQ (box.popups, 0);
}

TEST_F (DragComboBoxFixture, SteppingSkipsWhatCannotBeChosenAndEntersSubMenus)
{
    box.clear (juce::dontSendNotification);
    auto* menu = box.getRootMenu();
    menu->addItem (1, "one");
    menu->addItem (2, "disabled", false);
    menu->addSeparator();
    menu->addSectionHeader ("heading");
    juce::PopupMenu sub;
    sub.addItem (7, "seven");
    sub.addItem (8, "eight");
    menu->addSubMenu ("more", sub, true, juce::Image(), false, 99);
    menu->addItem (3, "three");
    // Menu order decides, not id order: the sub-menu's items stand where the sub-menu does, and
    // its own id 99 is left out.
    EXPECT_EQ (box.selectableIds(), (std::vector<int> { 1, 7, 8, 3 }));

    box.setSelectedId (2, juce::dontSendNotification); // not selectable: the drag starts at 0
    press();
    // One whole step of 14 px from position 0 (id 1) lands on position 1, which is id 7.
    dragTo (40, -8); // 18 px up
    EXPECT_EQ (box.getSelectedId(), 7);
    dragTo (40, -22); // 32 px up
    EXPECT_EQ (box.getSelectedId(), 8);
}

TEST_F (DragComboBoxFixture, DisabledBoxOrParentIgnoresDragsAndClicks)
{
    juce::Component parent;
    parent.addAndMakeVisible (box);
    // Only the parent is disabled; the box has to notice through its inherited enabled state.
    parent.setEnabled (false);
    press();
    dragTo (40, -40);
    release (40, 10);
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.popups, 0);
}

// A theme change restyles the text label in place, in the new theme's colours.
TEST (DragComboBox, AThemeChangeRestylesTheLabelInPlace)
{
    const ScopedTheme restore (0);
    TavrinLookAndFeel lf;
    DragComboBox box;
    box.setLookAndFeel (&lf);
    box.setBounds (0, 0, 120, 24);
    box.addItem ("One", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    const auto labelIn = [] (juce::Component& c) -> juce::Label* {
        for (auto* child : c.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                return l;
        return nullptr;
    };
    auto* label = labelIn (box);
    ASSERT_NE (label, nullptr);
    // A rebuilt label could be given the old address, so the pointer check alone proves little;
    // the mark would be lost with the old object.
    label->getProperties().set ("marked", true);

    const auto text = label->findColour (juce::Label::textColourId);
    selectThemePalette (2);
    lf.applyTheme();
    box.sendLookAndFeelChange();
    ASSERT_EQ (labelIn (box), label);
    EXPECT_TRUE (label->getProperties().contains ("marked"));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), box.findColour (juce::ComboBox::textColourId));
    EXPECT_NE (label->findColour (juce::Label::textColourId), text);
    EXPECT_EQ (label->getText(), "One");
    box.setLookAndFeel (nullptr);
}

} // namespace dragComboBoxTest
