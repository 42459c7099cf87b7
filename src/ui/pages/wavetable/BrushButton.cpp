#include "ui/pages/wavetable/BrushButton.h"

#include "ui/look/PanelPainters.h"

BrushButton::BrushButton (const juce::String& name, int brushIndex, juce::Colour accentColour)
    : juce::Button (name), index (brushIndex), accent (accentColour)
{
}

void BrushButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    drawScreen (g, r, 3.0f);
    if (getToggleState() || highlighted || down)
    {
        g.setColour (accent.withAlpha (getToggleState() ? 0.9f : 0.4f));
        g.drawRoundedRectangle (r, 3.0f, 1.0f);
    }
}
