/*
 * Turns a press on a combo box into a stepped change of selection or, if the pointer hardly moved,
 * an opened menu. mouseDown notes where the selection stands among the selectable ids, mouseDrag
 * measures from that fixed start, and mouseUp decides about the menu from the flags the other two
 * left. A separate path restyles the text label after look-and-feel and colour changes.
 */
#include "ui/widgets/DragComboBox.h"

#include <algorithm>
#include <cmath>

DragComboBox::DragComboBox()
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void DragComboBox::lookAndFeelChanged()
{
    juce::Label* shownLabel = nullptr;
    for (auto* child : getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (child))
            shownLabel = l;
    // The first call lands here too, since styledWith starts as null. The pointer is only
    // compared, never dereferenced.
    if (&getLookAndFeel() != styledWith || shownLabel == nullptr)
    {
        styledWith = &getLookAndFeel();
        return juce::ComboBox::lookAndFeelChanged();
    }

    // The colours juce::ComboBox gives the label it makes.
    repaint();
    shownLabel->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    shownLabel->setColour (juce::Label::textColourId, findColour (juce::ComboBox::textColourId));
    shownLabel->setColour (juce::TextEditor::textColourId, findColour (juce::ComboBox::textColourId));
    shownLabel->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    shownLabel->setColour (juce::TextEditor::highlightColourId, findColour (juce::TextEditor::highlightColourId));
    shownLabel->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    resized();
}

void DragComboBox::colourChanged()
{
    lookAndFeelChanged();
}

std::vector<int> DragComboBox::selectableIds()
{
    std::vector<int> ids;
    if (auto* menu = getRootMenu())
        for (juce::PopupMenu::MenuItemIterator it (*menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (item.itemID != 0 && item.isEnabled && item.subMenu == nullptr)
                ids.push_back (item.itemID);
        }
    return ids;
}

bool DragComboBox::usable() const
{
    return isEnabled() && (getParentComponent() == nullptr || getParentComponent()->isEnabled());
}

void DragComboBox::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    dragging = false;
    const auto ids = selectableIds();
    const auto found = std::find (ids.begin(), ids.end(), getSelectedId());
    // A selection that is not in the list counts as index 0.
    startIndex = found == ids.end() ? 0 : (int) (found - ids.begin());
}

void DragComboBox::mouseDrag (const juce::MouseEvent& e)
{
    if (! usable())
        return;
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    if (dragging || std::abs (dy) > 4)
        dragging = true;

    const auto ids = selectableIds();
    if (ids.empty())
        return;
    // Counted from the press, not from the last event, so returning to the start restores the
    // first item. Division truncates toward zero: from index 3, 13 px up stays at 3 and 28 px up
    // gives 5.
    const int index = juce::jlimit (0, (int) ids.size() - 1, startIndex - dy / 14);
    if (ids[(size_t) index] != getSelectedId())
        setSelectedId (ids[(size_t) index], juce::sendNotificationSync);
}

void DragComboBox::mouseUp (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    const bool inside = p.x >= 0 && p.x < getWidth() && p.y >= 0 && p.y < getHeight();
    // Must be worked out before the flags are cleared below.
    const bool open = pressed && ! dragging && usable() && inside;
    pressed = false;
    dragging = false;
    if (open)
        showPopup();
}
