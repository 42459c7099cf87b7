#include "ui/pages/mixer/MixerPage.h"

#include "ui/look/PanelPainters.h"

MixerPage::MixerPage (TavrinAudioProcessor& p) : processor (p) {}

MixerPage::~MixerPage() = default;

void MixerPage::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xffa77bff), "MIXER", 12);
}

void MixerPage::resized() {}
