/*
 * Draws the toggle by hand so that its envelope glyph and digit scale with whatever size the strip
 * gives it.
 */
#include "ui/pages/mixer/EnvIconButton.h"

#include "ui/look/ThemeState.h"

EnvIconButton::EnvIconButton (juce::Colour stripColour) : juce::Button ("env1"), colour (stripColour) {}

void EnvIconButton::paintButton (juce::Graphics& g, bool mouseOver, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto on = getToggleState();
    // Inset by half a pixel so that the 1 px outline lies fully inside the button instead of being
    // clipped at its edge.
    const auto body = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    g.setColour (on ? colour.withAlpha (0.25f) : currentPalette.control.withAlpha (0.8f));
    g.fillRoundedRectangle (body, 4.0f);

    const auto line = on ? colour : juce::Colours::white.withAlpha (mouseOver ? 0.5f : 0.3f);
    g.setColour (line);
    g.drawRoundedRectangle (body, 4.0f, 1.0f);

    // Attack, decay, sustain, release, scaled to what is left of the button after its margins.
    const auto t = juce::jmax (0.0f, w - 19.0f), b = juce::jmax (0.0f, h - 11.0f);
    // At 40 x 22 px, t is 21 and b is 11: the glyph runs from x 5.5 to 26.5, 2 px short of the
    // digit at 28.5.
    juce::Path glyph;
    glyph.startNewSubPath (5.5f, 5.5f + b);
    glyph.lineTo (5.5f + 0.18f * t, 5.5f);
    glyph.lineTo (5.5f + 0.45f * t, 5.5f + 0.45f * b);
    glyph.lineTo (5.5f + 0.75f * t, 5.5f + 0.45f * b);
    glyph.lineTo (5.5f + t, 5.5f + b);
    g.strokePath (glyph, juce::PathStrokeType (1.4f));

    g.setFont (juce::Font (9.0f, juce::Font::bold));
    g.drawText ("1", juce::Rectangle<float> (w - 11.5f, 1.5f, 11.0f, juce::jmax (0.0f, h - 2.0f)), juce::Justification::topLeft, false);
}
