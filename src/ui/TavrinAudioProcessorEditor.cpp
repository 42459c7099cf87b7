#include "ui/TavrinAudioProcessorEditor.h"

#include "plugin/TavrinAudioProcessor.h"

TavrinAudioProcessorEditor::TavrinAudioProcessorEditor (TavrinAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setSize (1000, 700);
}

TavrinAudioProcessorEditor::~TavrinAudioProcessorEditor() = default;

void TavrinAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1b1d22));
}

juce::AudioProcessorEditor* TavrinAudioProcessor::createEditor()
{
    return new TavrinAudioProcessorEditor (*this);
}
