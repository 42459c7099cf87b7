#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle drawn as one and a half cycles of a sine on a rounded face. The owner decides
    whether a click toggles it. */
class WaveIconButton : public juce::Button
{
public:
    WaveIconButton (const juce::String& name, juce::Colour colour);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** Face colour while toggled on. */
    juce::Colour colour;
};
