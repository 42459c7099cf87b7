/*
 * Paints a toggle button with a screen background, an accent fill and outline while it is on, and
 * a small curve sampled from BrushShapes::picture for its brush index. The accent is read on each
 * paint, so a new colour shows at the next repaint.
 */
#include "ui/pages/wavetable/BrushButton.h"

#include "ui/look/PanelPainters.h"
#include "ui/pages/wavetable/BrushShapes.h"

BrushButton::BrushButton (const juce::String& name, int brushIndex, juce::Colour accentColour)
    : juce::Button (name), index (brushIndex), accent (accentColour)
{
}

void BrushButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const juce::Rectangle<float> face (1.0f, 1.0f, juce::jmax (0.0f, W - 2.0f), juce::jmax (0.0f, H - 2.0f));
    drawScreen (g, face, 3.0f);

    if (getToggleState())
    {
        g.setColour (accent.withAlpha ((juce::uint8) 51));
        g.fillRoundedRectangle (face, 3.0f);
        g.setColour (accent);
        g.drawRoundedRectangle (face, 3.0f, 1.0f);
    }

    const auto l = juce::jmax (0.0f, W - 18.0f);
    const auto h = juce::jmax (0.0f, H - 16.0f);
    const auto m = h * 0.5f + 8.0f;
    // The fixed seed gives the Noise brush the same picture on every repaint; a fresh seed would
    // make it flicker under the mouse.
    juce::Random noise (3);
    juce::Path picture;
    for (int i = 0; i <= 24; ++i)
    {
        const auto o = (float) i / 24.0f;
        const auto r = index == 11 ? (float) noise.nextDouble() : 0.0f;
        // A picture value of 1 lands 8 px below the top edge and -1 lands 8 px above the bottom:
        // with H = 40, h is 24 and m is 20, so y runs from 8 to 32.
        const juce::Point<float> p (l * o + 9.0f, m - h * BrushShapes::picture (index, o, r) * 0.5f);
        if (i == 0)
            picture.startNewSubPath (p);
        else
            picture.lineTo (p);
    }

    g.setColour (getToggleState() ? accent : juce::Colours::white.withAlpha (highlighted ? 0.85f : 0.6f));
    g.strokePath (picture, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
