#include "ui/pages/lab/TavrinLab.h"

#include "ui/look/PanelPainters.h"

TavrinLab::TavrinLab (TavrinAudioProcessor& p) : processor (p)
{
    alwaysTick = true;
    startFrames();
}

TavrinLab::~TavrinLab() = default;

void TavrinLab::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xff36e3d0), "LAB", 12);
}

void TavrinLab::resized() {}

void TavrinLab::timerCallback() {}
