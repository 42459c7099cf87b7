#include "ui/TavrinAudioProcessorEditor.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/ThemeState.h"

TavrinAudioProcessorEditor::TavrinAudioProcessorEditor (TavrinAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    setLookAndFeel (&lookAndFeel);

    auto& state = processor.apvts.state;
    requestedView = state.getProperty ("uiView").toString();
    state.removeProperty ("uiView", nullptr);

    setSize (1000, 700);
}

TavrinAudioProcessorEditor::~TavrinAudioProcessorEditor()
{
    setLookAndFeel (nullptr);
}

void TavrinAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (currentPalette.background);
}

juce::AudioProcessorEditor* TavrinAudioProcessor::createEditor()
{
    return new TavrinAudioProcessorEditor (*this);
}
