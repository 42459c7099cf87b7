#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "ui/look/UiColours.h"

/** The EDIT NF button of the filter panel, drawn as a pencil on a small screen. */
class FilterPencilButton : public juce::Button
{
public:
    FilterPencilButton() : juce::Button ("EDIT NF") {}
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The pencil glyph both editor buttons draw: centred on centre, reaching size from it. */
    static juce::Path pencilShape (juce::Point<float> centre, float size);

    juce::Colour colour { UiColours::white };
};
