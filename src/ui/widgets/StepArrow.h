#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A previous/next arrow button, drawn per theme. direction is a fraction of a full turn,
    clockwise from pointing right (0 right, 0.25 down, 0.5 left, 0.75 up). */
class StepArrow : public juce::Button
{
public:
    StepArrow (const juce::String& name, float direction, juce::Colour colour);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    float direction = 0.0f;
    juce::Colour colour;
};
