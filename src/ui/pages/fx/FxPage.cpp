#include "ui/pages/fx/FxPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/PanelPainters.h"

FxPage::FxPage (TavrinAudioProcessor& p) : processor (p) {}

FxPage::~FxPage() = default;

void FxPage::selectRack (int rack)
{
    processor.apvts.state.setProperty ("fxRack", juce::jlimit (0, 2, rack), nullptr);
    repaint();
}

void FxPage::paint (juce::Graphics& g)
{
    static const char* const names[] = { "FX: MAIN", "FX: BUS 1", "FX: BUS 2" };
    const auto rack = juce::jlimit (0, 2, (int) processor.apvts.state.getProperty ("fxRack", 0));
    drawSectionPanel (g, getLocalBounds(), juce::Colour (0xffff6b4a), names[rack], 12);
}

void FxPage::resized() {}
