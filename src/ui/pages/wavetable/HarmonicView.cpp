#include "ui/pages/wavetable/HarmonicView.h"

#include "ui/look/PanelPainters.h"
#include "ui/pages/wavetable/WavetableEditorPanel.h"

HarmonicView::HarmonicView (WavetableEditorPanel& owner) : panel (&owner) {}

void HarmonicView::refresh()
{
    ++refreshCount;
    const auto& frames = panel->frames;
    if (frames.empty())
        return;
    const auto& frame = frames[(size_t) juce::jlimit (0, (int) frames.size() - 1, panel->currentFrame)];
    panel->fft.analyse (frame.data(), (int) frame.size(), spectrum);
    repaint();
}

void HarmonicView::setZoom (int newZoom)
{
    zoom = juce::jlimit (1, 16, newZoom);
    repaint();
}

void HarmonicView::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat().reduced (0.5f), 4.0f);
}
