#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Typed value entry for every slider-based control of a window: a double-click opens a
    small text box in a call-out filled with the control's display text; Return applies what
    was typed, read against the units the control shows (dB, Hz/kHz, ms/s, L/C/R, "inf");
    Escape or losing the focus closes it unchanged. Ctrl+click resets a control to its
    default ("dcDefault"). Both only while the preference prefDblType2 is on.

    One listener per top-level window, added with addMouseListener (listener, true).
    Message thread only; no state of its own.
*/
class ValueEntryListener : public juce::MouseListener
{
public:
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** Opens the entry for the slider in a call-out box next to it; the entry goes when the
        slider does. */
    static void show (juce::Slider& slider);

    /** The slider a component belongs to: itself, or the slider whose text box it is. */
    static juce::Slider* findSlider (juce::Component* c);

    /** The text the control shows for v (its own formatter first). */
    static juce::String displayText (juce::Slider& s, double v);

    /** Reads typed text against the control; false leaves result untouched. */
    static bool parseTyped (juce::Slider& s, const juce::String& typed, double& result);

    /** A number with an optional sign, "inf", pan letter L/C/R; the rest is the suffix. */
    static bool splitNumber (const juce::String& text, double& number, juce::String& suffix);

    /** 0 plain, 1 frequency, 2 time, 3 decibels, 4 pan. */
    static int unitKind (const juce::String& text);

    /** Scales x to Hz (kind 1) or seconds (kind 2) by its suffix, or by the reference text
        when no suffix was typed. */
    static double toBaseUnit (int kind, double x, const juce::String& suffix, const juce::String& reference);

    /** Removes the listener from the component it was added to, when that still exists. */
    static void detach (juce::WeakReference<juce::Component>& listenedTo, ValueEntryListener& listener);
};
