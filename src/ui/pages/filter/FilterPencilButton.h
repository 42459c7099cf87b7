#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The EDIT NF button of the filter panel, drawn as a pencil on a small screen. */
class FilterPencilButton : public juce::Button
{
public:
    FilterPencilButton() : juce::Button ("EDIT NF") {}
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    juce::Colour colour { 0xFFFFFFFF };
};
