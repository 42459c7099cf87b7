#pragma once

#include "ui/pages/lab/TavrinLab.h"

#include <functional>

/**
    The Lab's flat value bar: a caption and read-out above a track. A click or drag anywhere
    sets the value from the mouse x; a double-click restores the default. Owners may set value
    directly (then repaint) without calling onChange. Message thread only.
*/
class TavrinLab::LabSlider : public juce::Component, public juce::SettableTooltipClient
{
public:
    LabSlider (const juce::String& name, juce::Colour colour, float initialValue, float defaultValue);

    /** Clamps to 0..1, repaints, then calls onChange (also when nothing changed). */
    void setValue (float v);

    /** The read-out: valueToText (value) when set, else the value in whole percent ("40%"). */
    juce::String readoutText() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    std::function<void (float)> onChange;
    /** Optional; formats the read-out (else the value in percent). */
    std::function<juce::String (float)> valueToText;

    juce::String name;
    juce::Colour colour;
    float value = 0.0f;
    float defaultValue = 0.0f;

private:
    void setFromX (float x);
};
