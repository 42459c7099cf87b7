#pragma once

#include "ui/FrameTimer.h"
#include "ui/pages/mod/EnvEditor.h"
#include "ui/pages/mod/ModTabs.h"
#include "ui/pages/mod/UnitSwitch.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class TavrinAudioProcessor;
class Knob;
class ModSourceChip;

/**
    The "ENVELOPES" section: numbered tabs that select, add and remove envelopes, the envelope
    graph, eight knobs for the selected envelope (times, sustain, curves), a BPM/ms switch
    whose click converts the four times between seconds and note lengths, and a chip that
    drags the envelope onto knobs. Selecting an envelope rebinds the switch, the knobs and the
    chip. Follows count changes and restores at the first frame after the patch's version
    moved (at once when shown again).
    Message thread only.
*/
class EnvSection : public juce::Component,
                   public FrameTimer
{
public:
    explicit EnvSection (TavrinAudioProcessor& processor, bool compact = true);
    ~EnvSection() override;

    /** Makes envelope index (0-based) the edited one and rebinds everything to it. */
    void select (int index);

    /** Converts the four times of envelope e into note lengths (toNoteLengths) or seconds at
        the current host tempo (at least 20 BPM). */
    void convertTimes (int e, bool toNoteLengths);

    /** Follows the envelope count when the patch's version moved. */
    void timerCallback() override;
    void visibilityChanged() override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;

    TavrinAudioProcessor& processor;
    const bool compact;
    int selected = 0;
    ModTabs tabs;
    EnvEditor editor;
    juce::OwnedArray<Knob> knobs;
    std::unique_ptr<ModSourceChip> chip;
    UnitSwitch bpmSwitch;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bpmAttachment;
    std::unique_ptr<juce::ParameterAttachment> bpmWatch;
    bool bpmMode = false;
    bool bpmBeforeClick = false;
    std::uint32_t seenPatchVersion = 0;

private:
    void rebuildKnobs (bool noteLengths);
    bool readBpmMode() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvSection)
};
