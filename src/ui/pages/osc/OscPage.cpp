#include "ui/pages/osc/OscPage.h"

OscPage::OscPage (TavrinAudioProcessor& p)
    : processor (p),
      oscA (p, 0, OscPanel::colourFor (0)),
      oscB (p, 1, OscPanel::colourFor (1)),
      oscC (p, 2, OscPanel::colourFor (2))
{
    for (auto* panel : panels())
        addAndMakeVisible (panel);
}

OscPage::~OscPage() = default;

void OscPage::paint (juce::Graphics&) {}

void OscPage::resized()
{
    // The top row: SUB (100), gap, the three panels, gap, NOISE (112), gap, filter (252).
    auto top = getLocalBounds().withHeight (juce::jmax (0, getHeight() - 78));
    top.removeFromLeft (100);
    top.removeFromLeft (6);
    top.removeFromRight (252);
    top.removeFromRight (6);
    top.removeFromRight (112);
    top.removeFromRight (6);

    const auto r = top.getWidth();
    const auto d = juce::jmax (0, (r - 12) / 3);
    oscA.setBounds (top.removeFromLeft (juce::jmin (r, d)));
    top.removeFromLeft (6);
    oscB.setBounds (top.removeFromLeft (d));
    top.removeFromLeft (6);
    oscC.setBounds (top);
}
