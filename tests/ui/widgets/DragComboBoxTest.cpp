#include "ui/widgets/DragComboBox.h"

#include "WidgetsTestKit.h"

#include <gtest/gtest.h>

namespace
{
struct HookedBox : DragComboBox
{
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
    dragTo (40, -200);
    EXPECT_EQ (box.getSelectedId(), 5);
    dragTo (40, 300); // far down: the first item
    EXPECT_EQ (box.getSelectedId(), 1);
    release (40, 300);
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
    EXPECT_EQ (box.selectableIds(), (std::vector<int> { 1, 7, 8, 3 }));

    box.setSelectedId (2, juce::dontSendNotification); // not selectable: the drag starts at 0
    press();
    dragTo (40, -8); // 18 px up
    EXPECT_EQ (box.getSelectedId(), 7);
    dragTo (40, -22); // 32 px up
    EXPECT_EQ (box.getSelectedId(), 8);
}

TEST_F (DragComboBoxFixture, DisabledBoxOrParentIgnoresDragsAndClicks)
{
    juce::Component parent;
    parent.addAndMakeVisible (box);
    parent.setEnabled (false);
    press();
    dragTo (40, -40);
    release (40, 10);
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.popups, 0);
}
