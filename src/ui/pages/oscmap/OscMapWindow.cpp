#include "ui/pages/oscmap/OscMapWindow.h"

#include "ui/look/PanelPainters.h"

OscMapWindow::OscMapWindow (TavrinAudioProcessor& p) : processor (p) {}

OscMapWindow::~OscMapWindow() = default;

void OscMapWindow::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xff36e3d0), "OSC MAP", 12);
}

void OscMapWindow::resized() {}
