#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A small tick box with an upper-case label on its right, for the switches of an effect
    module. Toggles on click; the module binds it to a switch parameter. Painted without the
    look-and-feel, at 35 % alpha when it or a parent is disabled. Message thread only.

    It keeps its own drawing rather than a CheckBoxLook: its box grows with the button's
    height instead of having a fixed size, a ring is drawn around the box while on, and the
    whole check dims when disabled.
*/
class FxCheck : public juce::Button
{
public:
    FxCheck (const juce::String& label, juce::Colour colour);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The tick's colour. */
    juce::Colour colour;
};
