#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Knob;
class ModSourceChip;
class TavrinAudioProcessor;

/**
    The eight macros of the patch as compact knobs in two rows of four, each with a chip under
    it. A macro knob sets its parameter and is also a modulation source: dragging its caption
    or its chip onto another knob makes the macro modulate that knob. Message thread only.
*/
class MacroPanel : public juce::Component
{
public:
    explicit MacroPanel (TavrinAudioProcessor& processor);
    ~MacroPanel() override;

    /** The modulation source of macro i (0 .. 7): 36 .. 39, then 42 .. 45. */
    static constexpr int macroSource (int i) noexcept { return i < 4 ? 36 + i : 38 + i; }

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::OwnedArray<Knob> knobs;
    juce::OwnedArray<ModSourceChip> chips;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroPanel)
};
