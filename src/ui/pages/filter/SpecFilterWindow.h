#pragma once

#include "ui/pages/filter/CurveWindow.h"
#include "ui/pages/filter/SpecFilterEditor.h"

/**
    The floating window of one oscillator's spectral filter editor, "Spectral A Filter Edit"
    (B, C), 820 x 380 at first, resizable within 520 x 260 .. 2400 x 1200. The oscillator
    panel keeps one per oscillator (open). Message thread only; needs a display.
*/
class SpecFilterWindow : public CurveWindow
{
public:
    SpecFilterWindow (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour, juce::LookAndFeel* lookAndFeelToUse);
    ~SpecFilterWindow() override;

    /** [message] The open action of an oscillator panel: reloads the kept window's editor,
        or creates the window (with owner's look-and-feel) on the first request; then shows
        it in front without taking the keyboard focus. */
    static SpecFilterWindow& open (std::unique_ptr<SpecFilterWindow>& window, juce::Component& owner,
                                   TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);

    /** The window's title for an oscillator (0..2). */
    static juce::String titleFor (int oscIndex);

    SpecFilterEditor* editor = nullptr;
};
