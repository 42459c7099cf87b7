#include "ui/pages/osc/BottomPanel.h"

BottomPanel::BottomPanel (TavrinAudioProcessor& p)
    : processor (p), sourceStrip (p), macroPanel (p), veloPanel (p), envSection (p), lfoSection (p, false), arpPanel (p)
{
    addAndMakeVisible (sourceStrip);
    addAndMakeVisible (macroPanel);
    addAndMakeVisible (veloPanel);
    addAndMakeVisible (envSection);
    addAndMakeVisible (lfoSection);
    addAndMakeVisible (resizerBar);
    addChildComponent (arpPanel);
}

BottomPanel::~BottomPanel() = default;

void BottomPanel::setArpShown (bool shown)
{
    arpShown = shown;
    sourceStrip.setArpLayout (shown);
    arpPanel.setVisible (shown);
    veloPanel.setVisible (! shown);
    envSection.setVisible (! shown);
    lfoSection.setVisible (! shown);
    resizerBar.setVisible (! shown);
    resized();
}

void BottomPanel::paint (juce::Graphics&) {}

void BottomPanel::resized()
{
    auto area = getLocalBounds();
    sourceStrip.setBounds (area.removeFromTop (34));
    area.removeFromTop (6);
    macroPanel.setBounds (area.removeFromLeft (250));
    area.removeFromLeft (6);
    arpPanel.setBounds (area);
    veloPanel.setBounds (area.removeFromLeft (200));
    area.removeFromLeft (6);
    auto env = area.removeFromLeft ((area.getWidth() - 6) / 2);
    envSection.setBounds (env);
    resizerBar.setBounds (area.removeFromLeft (6));
    lfoSection.setBounds (area);
}
