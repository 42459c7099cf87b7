#include "ui/pages/clip/ClipPage.h"

#include "ui/look/PanelPainters.h"

ClipPage::ClipPage (TavrinAudioProcessor& p, bool pattern)
    : processor (p), patternMode (pattern), pianoRoll (p, pattern)
{
    addAndMakeVisible (pianoRoll);
}

ClipPage::~ClipPage() = default;

void ClipPage::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (patternMode ? 0xffff6b4a : 0xff36e3d0),
                      patternMode ? "PATTERN" : "CLIPS", 12);
}

void ClipPage::resized()
{
    pianoRoll.setBounds (getLocalBounds().reduced (10).withTrimmedTop (20));
}
