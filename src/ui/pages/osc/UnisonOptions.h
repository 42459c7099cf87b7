#pragma once

#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/ValueField.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class TavrinAudioProcessor;

/**
    The content of the unison call-out box: MODE and STACK boxes, then rows of fields for
    detune, blend, width, range and the spreads that fit the oscillator's source type (read
    once, when the box is built). 330 wide, 36 + 30 per row high. Message thread only.
*/
class UnisonOptions : public juce::Component
{
public:
    UnisonOptions (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);
    ~UnisonOptions() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    /** The field labelled `label`, or null. */
    ValueField* field (const juce::String& label) const;

    TavrinAudioProcessor& processor;
    const int oscIndex;
    const juce::Colour colour;
    DragComboBox mode, stack;
    std::vector<std::unique_ptr<ValueField>> fields;
    std::vector<std::vector<ValueField*>> rows;

private:
    ValueField* addField (const juce::String& suffix, const juce::String& label, const juce::String& tooltip,
                          std::function<juce::String (double)> valueText);

    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> modeAttachment, stackAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnisonOptions)
};
