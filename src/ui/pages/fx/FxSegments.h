#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    A vertical stack of segments that picks the value of a choice parameter with one click:
    segment k stands for choice k. Shows its items as text, or in icon mode as the filter
    shapes of an equalizer band (shelf, peak, and a high-pass for the low band or a low-pass
    for the high band, told apart by an "H" in the third item).

    Reads the parameter on every paint; the owning effect module repaints it when the
    parameter changes. A click is one host gesture. Message thread only.
*/
class FxSegments : public juce::Component
{
public:
    FxSegments (TavrinAudioProcessor& processor, const juce::String& paramId, const juce::StringArray& items,
                juce::Colour colour, bool iconMode);

    /** The segment a y position (pixels, component coordinates) falls in, 0..items - 1;
        0 when there are no items. */
    int segmentAt (int y) const noexcept;

    /** The lit segment: the parameter's value truncated; -1 when it is outside the items. */
    int selectedSegment() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    TavrinAudioProcessor& processor;
    const juce::String paramId;
    const juce::StringArray items;
    const juce::Colour colour;
    const bool iconMode;

private:
    void paintIcon (juce::Graphics&, juce::Rectangle<float> segment, int index, juce::Colour ink) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxSegments)
};
