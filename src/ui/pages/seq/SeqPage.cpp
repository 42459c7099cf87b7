#include "ui/pages/seq/SeqPage.h"

#include "ui/look/PanelPainters.h"

SeqPage::SeqPage (TavrinAudioProcessor& p) : processor (p) {}

SeqPage::~SeqPage() = default;

void SeqPage::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xff36e3d0), "STEP SEQUENCER", 12);
}

void SeqPage::resized() {}
