#include "ui/pages/wavetable/FrameStrip.h"

#include "ui/look/PanelPainters.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

FrameStrip::FrameStrip (WavetableEditorPanel& owner) : panel (&owner)
{
    setOpaque (false);
}

void FrameStrip::ensureVisible (int index)
{
    firstVisible = juce::jlimit (0, juce::jmax (0, (int) panel->frames.size() - 1), index);
    repaint();
}

void FrameStrip::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat().reduced (0.5f), 4.0f);
}
