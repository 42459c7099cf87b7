#include "ui/pages/presets/PresetBrowser.h"

#include "ui/look/PanelPainters.h"

PresetBrowser::PresetBrowser (TavrinAudioProcessor& p) : processor (p) {}

PresetBrowser::~PresetBrowser() = default;

void PresetBrowser::paint (juce::Graphics& g)
{
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xff36e3d0), "PRESET BROWSER", 12);
}

void PresetBrowser::resized() {}
