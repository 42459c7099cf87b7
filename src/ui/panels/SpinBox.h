#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    A small integer number box: the value as text, a vertical drag changes it like a slider,
    and the arrow column at its right edge steps it by one interval per press (no auto-repeat).
    It is a juce::Slider that paints itself, so ranges, attachments, double-click reset and the
    mouse wheel keep the slider's behaviour. Message thread only.
*/
class SpinBox : public juce::Slider
{
public:
    /** accent colours the hover outline and the arrow being held. */
    explicit SpinBox (juce::Colour accent);

    /** Sets the drag sensitivity: 6 px per step over the range, clamped to 60 .. 300 px.
        Call again after the range changes. */
    void updateDragSensitivity();

    /** Steps the value by direction x interval, kept inside the range; notifies synchronously. */
    void stepValue (int direction);

    /** The pixels a drag over the whole range takes (what updateDragSensitivity sets). */
    int dragSensitivityPixels() const;

    /** The width of the arrow column at the right edge. */
    int arrowColumnWidth() const noexcept { return juce::jmin (getWidth(), 13); }

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** When set, gives the shown text of a value. */
    std::function<juce::String (double)> formatValue;
    /** When set, a right-button press calls it instead of acting on the box. */
    std::function<void (const juce::MouseEvent&)> onRightClick;

    juce::Colour accent;
    /** +1 while the up arrow is pressed, -1 while the down arrow is, else 0. */
    int arrowHeld = 0;

private:
    double step() const;

    /** True from a press handed to the slider until its release. */
    bool sliderPressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpinBox)
};
