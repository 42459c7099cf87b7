#pragma once

#include "ui/look/UiColours.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The close button of the editor's floating windows, made by the look-and-feel for the
    title bar. A cross in the title bar's text colour (at 90 % while idle) on the bar's own
    colour, so it stands out in every theme; under the mouse a red square with the cross in
    full text colour. Message thread only.
*/
class WindowCloseButton : public juce::Button
{
public:
    WindowCloseButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The title bar's colour and its text colour as the window's look-and-feel draws them;
        the V4 dark scheme's colours when the button has no window or no V4 look-and-feel. */
    juce::Colour barColour() const;
    juce::Colour textColour() const;

    /** The colour of the cross: the text colour at 90 % idle, full while highlighted. */
    static juce::Colour crossColour (juce::Colour text, bool highlighted);

    /** The red behind the cross while the mouse is over the button. */
    static constexpr juce::uint32 hoverRed = UiColours::closeHoverRed;
};
