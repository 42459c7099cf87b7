#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/look/UiColours.h"

/** A button that draws one vector icon (drawIcon) on the look-and-feel's button face. The
    name doubles as the tooltip. Used for undo and redo in the editor's header. */
class IconButton : public juce::Button
{
public:
    IconButton (int iconKind, const juce::String& name);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** Icon colour while highlighted. */
    juce::Colour colour { UiColours::accent };
    int iconKind = 0;

    /** [any] The icon's colour for the given state in the current theme. */
    static juce::Colour iconColour (int theme, bool enabled, bool toggled, bool highlighted, juce::Colour accent);
};
