#pragma once

#include "ui/pages/filter/CurveWindow.h"
#include "ui/pages/filter/RemapEditor.h"

/**
    The floating window of a warp remap editor, "Osc A - Warp Remap" (B, C), 560 x 520 at
    first, resizable within 420 x 360 .. 1600 x 1400. The oscillator panel keeps one per
    oscillator (open); the FX rack keeps one per module and points its editor at an X-Shaper
    curve through curveSource and curveSink. Message thread only; needs a display.
*/
class RemapWindow : public CurveWindow
{
public:
    RemapWindow (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour, juce::LookAndFeel* lookAndFeelToUse);
    ~RemapWindow() override;

    /** [message] The remap action of an oscillator panel: reloads the kept window's editor,
        or creates the window (with owner's look-and-feel) on the first request; then shows
        it in front without taking the keyboard focus. */
    static RemapWindow& open (std::unique_ptr<RemapWindow>& window, juce::Component& owner,
                              TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);

    /** The window's title for an oscillator (0..2). */
    static juce::String titleFor (int oscIndex);

    RemapEditor* editor = nullptr;
};
