#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One of the three small tabs of an oscillator panel that choose what its display area
    shows: 0 the sample, 1 the grain window, 2 the zone envelope. It draws an icon of its
    view on a small screen, tinted in the panel's colour while on. The tabs of a panel share
    radio group 4242, so exactly one stays on once one has been chosen; the owner decides
    which are visible and acts on clicks. Message thread only.
*/
class ViewTab : public juce::Button
{
public:
    /** @param index   0 sample view, 1 grain window, 2 zone envelope (clamped)
        @param colour  the panel's colour */
    ViewTab (int index, juce::Colour colour);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The icon of a view, 21 points across the button's inner area; a button 11 pixels
        wide or less gives a vertical stroke at x = 5.5. */
    static juce::Path iconPath (int index, float width, float height);

    static constexpr int radioGroup = 4242;

    const int index;
    const juce::Colour colour;
};
