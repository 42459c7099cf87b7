#include "ui/pages/mod/LfoSection.h"

#include "ui/look/PanelPainters.h"
#include "ui/look/PanelOcclusion.h"

LfoSection::LfoSection (TavrinAudioProcessor& p, bool onModPage)
    : processor (p), modPage (onModPage), editor (p)
{
    PanelOcclusion::markSectionPanel (*this);
    addAndMakeVisible (editor);
}

LfoSection::~LfoSection() = default;

void LfoSection::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xffff9f43), "LFO", 12);
}

void LfoSection::resized()
{
    editor.setBounds (getLocalBounds().reduced (10).withTrimmedTop (20));
}
