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

    /** A change of the same look-and-feel (a theme change) restyles the value box in place,
        with the colours a box made afresh would take. A new look-and-feel, slider style or
        text box style, or a slider without a box, goes through juce::Slider's, which makes a
        new box. In a window every child removed, added or moved asks the X server whether the
        window is minimised, a round trip each: made afresh, the boxes of a page's knobs took
        most of a theme change's time. */
    void lookAndFeelChanged() override;

    /** Moved under a parent with another look-and-feel (a knob added to the editor): JUCE
        sends no look-and-feel change for that, so the box the old look-and-feel made would
        stay until the first theme change, which would then make every box of the page anew
        while it shows. The box is made for the new look-and-feel here, before it shows. */
    void parentHierarchyChanged() override;

    /** Lays the slider out, then lets the value box squeeze a long text into its width. */
    void resized() override;

private:
    /** What the value box was last made for: a change of any of it makes a new one. */
    struct BoxStyle
    {
        juce::LookAndFeel* lookAndFeel = nullptr;
        SliderStyle style {};
        TextEntryBoxPosition position {};
        bool editable = false;
        int width = 0, height = 0;
        bool operator== (const BoxStyle&) const = default;
    };
    BoxStyle madeFor;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SnapSlider)
};
