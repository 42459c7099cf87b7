#pragma once

#include "ui/look/UiColours.h"
#include "ui/pages/seq/StepGrid.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class TavrinAudioProcessor;
class Knob;
class ModSourceChip;

/**
    Page 4, SEQ: the basic arpeggiator / step sequencer. The top section binds the mode,
    rate and direction boxes and the Gate, Swing, Steps and Octaves knobs to their
    parameters and offers the "Seq Mod" source as a chip, with Reset and Randomize for the
    steps; the lower section is the step grid. Message thread only.
*/
class SeqPage : public juce::Component
{
public:
    explicit SeqPage (TavrinAudioProcessor& processor);
    ~SeqPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Every step back to on, pitch 0, velocity 0.7 and mod i / 15; stored in the patch. */
    void resetSteps();
    /** Random steps: mod 0..1, velocity 0.5..1, a pitch of 0, 3, 5, 7, 10, 12, -2 or -5,
        on three times in four; stored in the patch. */
    void randomizeSteps();

    /** The modulation source the MOD lane drives ("Seq Mod"). */
    static constexpr int seqModSource = 41;
    static constexpr juce::uint32 colour = UiColours::accent;

    TavrinAudioProcessor& processor;

    juce::ComboBox modeBox, rateBox, directionBox;
    std::unique_ptr<ModSourceChip> modChip;
    juce::TextButton resetButton { "Reset" }, randomizeButton { "Randomize" };
    StepGrid grid;
    std::vector<std::unique_ptr<Knob>> knobs;

    /** Layout rectangles (resized). */
    juce::Rectangle<int> topArea, stepsArea;

private:
    using ComboAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    std::unique_ptr<ComboAttachment> modeAttachment, rateAttachment, directionAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SeqPage)
};
