#include "ui/pages/osc/OscPanel.h"

#include "ui/look/PanelPainters.h"

OscPanel::OscPanel (TavrinAudioProcessor& p, int index) : processor (p), oscIndex (index) {}

OscPanel::~OscPanel() = default;

void OscPanel::updateVisibility()
{
    resized();
}

void OscPanel::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xff36e3d0),
                      juce::String ("OSC ") + juce::String::charToString ((juce::juce_wchar) ('A' + oscIndex)), 12);
}

void OscPanel::resized() {}
