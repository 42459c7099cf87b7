#include "ui/pages/global/GlobalPage.h"

#include "ui/look/PanelPainters.h"

GlobalPage::GlobalPage (TavrinAudioProcessor& p) : processor (p) {}

GlobalPage::~GlobalPage() = default;

void GlobalPage::changeListenerCallback (juce::ChangeBroadcaster*) {}

void GlobalPage::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xffb98cff), "GLOBAL", 12);
}

void GlobalPage::resized() {}
