#pragma once

#include "ui/pages/lab/TavrinLab.h"

/**
    The Lab's button: a chamfered outline filled with a glowing vertical gradient in its
    colour, brighter when hovered or toggled on, at 35 % of its alphas while disabled.
    Message thread only.
*/
class TavrinLab::LabButton : public juce::Button
{
public:
    LabButton (const juce::String& buttonText, juce::Colour colour, bool clickingTogglesState);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The button's colour; owners may change it and repaint. */
    juce::Colour colour;
};
