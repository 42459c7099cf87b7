#include "ui/pages/osc/OscPage.h"

OscPage::OscPage (TavrinAudioProcessor& p)
    : processor (p), oscA (p, 0), oscB (p, 1), oscC (p, 2)
{
    for (auto* panel : panels())
        addAndMakeVisible (panel);
}

OscPage::~OscPage() = default;

void OscPage::paint (juce::Graphics&) {}

void OscPage::resized()
{
    auto area = getLocalBounds();
    const auto w = (area.getWidth() - 16) / 3;
    for (auto* panel : panels())
    {
        panel->setBounds (area.removeFromLeft (w));
        area.removeFromLeft (8);
    }
}
