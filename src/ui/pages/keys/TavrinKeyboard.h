#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

class TavrinAudioProcessor;

/**
    The on-screen keyboard: a horizontal MIDI keyboard on the processor's keyboard state, with
    its own key-repaint timer. The editor sets its range, key width and colours. Placeholder:
    the stock keyboard. Message thread only.
*/
class TavrinKeyboard : public juce::MidiKeyboardComponent
{
public:
    TavrinKeyboard (TavrinAudioProcessor& processor, juce::MidiKeyboardState& keyboardState);
    ~TavrinKeyboard() override;

    TavrinAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavrinKeyboard)
};
