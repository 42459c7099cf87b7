#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A performance wheel drawn as a ribbed drum seen from the front. Dragging turns it (the
    whole range over max(40, 1.3 x height) pixels, five times as many with Shift); the ribs
    scroll and a coloured marker shows the position. Bipolar wheels run -1 .. 1, unipolar
    ones 0 .. 1. It knows nothing of MIDI: it reports user changes through onChange and the
    release through onRelease, and setValue mirrors an outside position without calling
    onChange. Message thread only.
*/
class Wheel3D : public juce::Component, public juce::SettableTooltipClient
{
public:
    Wheel3D (bool isBipolar, juce::Colour markerColour);

    /** Clamps to the range; stores and repaints only when the value changes. Never calls onChange. */
    void setValue (double newValue);
    double getValue() const noexcept { return value; }
    double lowerBound() const noexcept { return bipolar ? -1.0 : 0.0; }

    /** The marker's angle in radians for a value: 70 degrees up at the top of the range. */
    static double markerAngle (double value, bool bipolar) noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void (double)> onChange;
    std::function<void()> onRelease;

    const bool bipolar;
    const juce::Colour colour;
    double value = 0.0;
    double dragStartValue = 0.0;
    /** True from a press until its release; owners do not overwrite the wheel meanwhile. */
    bool dragging = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Wheel3D)
};
