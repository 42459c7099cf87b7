#pragma once

#include "ui/pages/arp/ArpModHook.h"
#include "ui/pages/arp/ArpPanel.h"

/**
    A knob of the arpeggiator panel: the look-and-feel's rotary slider in the accent, dragged
    horizontally or vertically, with a modulation ring when the panel binds it to a
    destination. Its value text (pop-up, typed entry) is formatValue's.
*/
class ArpPanel::ArpKnob : public juce::Slider,
                          public ArpModHook
{
public:
    ArpKnob (double minimum, double maximum, double step, double value);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** formatValue's text, or the value rounded to an integer when it has none or gives "". */
    juce::String getTextFromValue (double value) override;

    /** A right click that no menu took. */
    std::function<void()> onRightClick;
    /** The text shown for a value (the paired field's). */
    std::function<juce::String (double)> formatValue;
};
