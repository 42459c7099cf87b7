#pragma once

#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TavrinAudioProcessor;

/**
    The small picture of an oscillator's spectral filter inside the oscillator panel: the
    curve as it sounds, moved by CUT and pulled towards the middle by MIX, over a centre line,
    with "FILTER" under it. Double-click opens the large editor; the right-click menu opens
    it, switches the filter off or applies a preset.

    Keeps no copy of the curve: every frame draws the processor's current one, so preset
    loads, automation and edits elsewhere show at once. The oscillator panel creates, places
    and owns it and sets the two callbacks. Message thread only.
*/
class SpecFilterMini : public juce::Component, public juce::SettableTooltipClient, public FrameTimer
{
public:
    SpecFilterMini (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);
    ~SpecFilterMini() override;

    /** Shows the large editor (the owner creates it on first use). */
    std::function<void()> onOpenEditor;
    /** Called after the menu changed the curve, so an open editor can reload. */
    std::function<void()> onCurveChanged;

    /** [message] The right-click menu: item 1 opens the editor, 2 "Off (flat)" (enabled only
        while the filter is active), then the "Presets" sub-menu with items 101..113. */
    static juce::PopupMenu buildMenu (bool filterActive);

    /** [message] Carries out a result of the menu; 0 and unknown ids do nothing. */
    void handleMenuResult (int result);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    TavrinAudioProcessor& processor;
    const int oscIndex;
    const juce::Colour colour;

private:
    juce::String cutParameterId, mixParameterId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpecFilterMini)
};
