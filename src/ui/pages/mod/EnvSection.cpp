#include "ui/pages/mod/EnvSection.h"

#include "ui/look/PanelPainters.h"

EnvSection::EnvSection (TavrinAudioProcessor& p) : processor (p) {}

EnvSection::~EnvSection() = default;

void EnvSection::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xff5aa9ff), "ENVELOPES", 12);
}

void EnvSection::resized() {}
