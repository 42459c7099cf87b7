#include "ui/pages/mod/LfoEditor.h"

#include "ui/look/PanelPainters.h"

LfoEditor::LfoEditor (TavrinAudioProcessor& p) : processor (p) {}

LfoEditor::~LfoEditor() = default;

void LfoEditor::reload()
{
    ++reloadCount;
    repaint();
}

void LfoEditor::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat(), 4.0f);
}
