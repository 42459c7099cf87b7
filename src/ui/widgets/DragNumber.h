#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** [any] Pixels for a whole range dragged: six per step, limited to 60..400. */
int dragNumberSensitivity (double minimum, double maximum, double interval);

/**
    A free-standing number on a small dark screen, changed by dragging up and down. Not bound
    to a parameter: owners read it and react through the juce::Slider interface. Typed entry
    reads formatValue and parseText. Message thread only.
*/
class DragNumber : public juce::Slider
{
public:
    DragNumber (const juce::String& label, juce::Colour accent, double minimum, double maximum, double interval,
                double initial, std::function<juce::String (double)> formatter);
    ~DragNumber() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The shown text: formatValue's, else the value rounded to an integer. */
    juce::String valueText() const;

    std::function<bool (const juce::String&, double&)> parseText;
    juce::String label;
    juce::Colour accent;
    std::function<juce::String (double)> formatValue;
    /** 0 none, 1 three horizontal bars, other values three vertical bars. */
    int gripStyle = 0;
};
