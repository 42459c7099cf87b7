#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle drawn as a note symbol: kind 0 the triplet ("TRIP"), kind 1 the dotted note
    ("DOT"). Clicking toggles it; disabled, the symbol fades to 40 %. Message thread only. */
class NoteToggle : public juce::Button
{
public:
    NoteToggle (int kind, juce::Colour colour);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    const int kind;
    juce::Colour colour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoteToggle)
};
