#include "ui/pages/keys/TavrinKeyboard.h"

TavrinKeyboard::TavrinKeyboard (TavrinAudioProcessor& p, juce::MidiKeyboardState& keyboardState)
    : juce::MidiKeyboardComponent (keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard), processor (p)
{
}

TavrinKeyboard::~TavrinKeyboard() = default;
