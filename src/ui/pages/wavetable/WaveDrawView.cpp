#include "ui/pages/wavetable/WaveDrawView.h"

#include "ui/look/PanelPainters.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

WaveDrawView::WaveDrawView (WavetableEditorPanel& owner) : panel (&owner) {}

void WaveDrawView::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat().reduced (0.5f), 4.0f);
    juce::ignoreUnused (panel);
}
