#include "ui/pages/mod/ModPage.h"

ModPage::ModPage (TavrinAudioProcessor& p)
    : processor (&p), matrixList (p), tavrinPanel (p), tavrinLab (p), lfoSection (p, true)
{
    addAndMakeVisible (matrixList);
    addAndMakeVisible (lfoSection);
    addAndMakeVisible (tavrinPanel);
    addAndMakeVisible (tavrinLab);
}

ModPage::~ModPage() = default;

void ModPage::paint (juce::Graphics&) {}

void ModPage::resized()
{
    auto area = getLocalBounds();
    auto left = area.removeFromLeft (area.getWidth() / 2);
    matrixList.setBounds (left.removeFromTop (left.getHeight() / 2));
    left.removeFromTop (8);
    lfoSection.setBounds (left);
    area.removeFromLeft (8);
    tavrinPanel.setBounds (area.removeFromTop (area.getHeight() / 2));
    area.removeFromTop (8);
    tavrinLab.setBounds (area);
}
