#include "ui/pages/lab/TavrinPanel.h"

#include "ui/look/PanelPainters.h"

TavrinPanel::TavrinPanel (TavrinAudioProcessor& p) : processor (p) {}

TavrinPanel::~TavrinPanel() = default;

void TavrinPanel::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xffb98cff), "SOUND CLONER", 12);
}

void TavrinPanel::resized() {}
