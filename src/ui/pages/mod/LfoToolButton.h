#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A small square icon button of the LFO editor's bar and the LFO section: tools 0 edit
    points (a dot), 1 flat steps, 2 rising and 3 falling ramps; 10 closed path, 11 open path
    and 12 path pieces. Radio buttons toggle on click in the group of the LFO tools.
    Message thread only.
*/
class LfoToolButton : public juce::Button
{
public:
    /** The radio group the LFO tool buttons share. */
    static constexpr int radioGroup = 4410;

    LfoToolButton (int tool, bool radio);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    const int tool;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoToolButton)
};
