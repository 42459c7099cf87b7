#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    One of the twelve tool buttons of the wavetable editor: a toggle in the tools' radio
    group that paints a small picture of its brush's shape. Owned by the panel; message
    thread.
*/
class BrushButton : public juce::Button
{
public:
    BrushButton (const juce::String& name, int brushIndex, juce::Colour accent);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    const int index;
    /** The oscillator's colour; the panel sets it when it switches oscillators. */
    juce::Colour accent;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrushButton)
};
