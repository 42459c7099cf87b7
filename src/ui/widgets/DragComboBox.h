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

    /** A change of the same look-and-feel (a theme change, a new parent) restyles the text
        label in place: its colours, place and font. A new look-and-feel goes through
        juce::ComboBox's, which makes a new label. In a window every child removed, added or
        moved asks the X server whether the window is minimised, a round trip each, and a
        theme change made each label twice (for the look-and-feel and for the colours). */
    void lookAndFeelChanged() override;
    /** Restyles the label as lookAndFeelChanged does. */
    void colourChanged() override;

    /** [message] In menu order, the ids of every enabled item with a non-zero id and no
        sub-menu, items inside sub-menus included. */
    std::vector<int> selectableIds();

    bool dragging = false;
    bool pressed = false;
    int startIndex = 0;

private:
    bool usable() const;
    juce::LookAndFeel* styledWith = nullptr;
};
