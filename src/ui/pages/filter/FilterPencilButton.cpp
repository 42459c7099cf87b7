/*
 * Paints a button as a small screen with a pencil glyph that takes the button's colour while
 * highlighted or pressed and is translucent white otherwise.
 */
#include "ui/pages/filter/FilterPencilButton.h"

#include "ui/look/PanelPainters.h"

void FilterPencilButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Taking one pixel off leaves a half-pixel margin all round; jmax keeps the sizes from going
    // negative on an empty button.
    const auto w = (float) juce::jmax (getWidth() - 1, 0), h = (float) juce::jmax (getHeight() - 1, 0);
    drawScreen (g, { 0.5f, 0.5f, w, h }, 3.0f);

    g.setColour (highlighted || down ? colour : juce::Colours::white.withAlpha ((juce::uint8) 0xCC));
    g.fillPath (pencilShape ({ w / 2.0f + 0.5f, h / 2.0f + 0.5f }, 0.32f * juce::jmin (w, h)));
}

juce::Path FilterPencilButton::pencilShape (juce::Point<float> centre, float s)
{
    const auto cx = centre.x, cy = centre.y;
    juce::Path pencil;
    pencil.startNewSubPath (cx - s, cy + s);
    pencil.lineTo (cx - 0.55f * s, cy + 0.15f * s);
    pencil.lineTo (cx + 0.55f * s, cy - 0.95f * s);
    pencil.lineTo (cx + s, cy - 0.5f * s);
    pencil.lineTo (cx - 0.15f * s, cy + 0.55f * s);
    pencil.closeSubPath();
    return pencil;
}
