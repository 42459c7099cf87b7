#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The knob's slider: a juce::Slider whose snapping can be replaced by a function (the LFO
    rate knob snaps to musical values). Message thread only. */
class SnapSlider : public juce::Slider
{
public:
    SnapSlider() = default;

    /** Receives the attempted value, the slider's current value and whether the user is
        dragging; returns the value to use. Empty: no snapping. */
    std::function<double (double attempted, double current, bool dragging)> snapFunction;

    double snapValue (double attemptedValue, DragMode dragMode) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapSlider)
};
