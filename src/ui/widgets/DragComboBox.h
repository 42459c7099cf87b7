#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A combo box whose selection steps by dragging up and down (one item per 14 px, upward
    toward later items, after a 4 px dead zone). A click without a drag opens the menu on
    release inside the box. */
class DragComboBox : public juce::ComboBox
{
public:
    DragComboBox();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** [message] In menu order, the ids of every enabled item with a non-zero id and no
        sub-menu, items inside sub-menus included. */
    std::vector<int> selectableIds();

    bool dragging = false;
    bool pressed = false;
    int startIndex = 0;

private:
    bool usable() const;
};
