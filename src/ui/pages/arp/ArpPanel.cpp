#include "ui/pages/arp/ArpPanel.h"

#include "ui/look/PanelPainters.h"

ArpPanel::ArpPanel (TavrinAudioProcessor& p) : processor (p) {}

ArpPanel::~ArpPanel() = default;

void ArpPanel::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xffff6b4a), "ARP ADV", 12);
}

void ArpPanel::resized() {}
