/*
 * Paints a hover or press background and then one of two fixed-size icons, centred in the button
 * whatever its size.
 */
#include "ui/pages/fx/GlyphButton.h"

GlyphButton::GlyphButton (int g) : juce::Button ({}), glyph (g) {}

void GlyphButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const juce::Rectangle<float> area { 2.0f, 2.0f, juce::jmax (0.0f, (float) getWidth() - 4.0f),
                                        juce::jmax (0.0f, (float) getHeight() - 4.0f) };
    if (highlighted || down)
    {
        // A press wins over a hover when both are set.
        g.setColour (juce::Colours::white.withAlpha (down ? 0.2f : 0.1f));
        g.fillRoundedRectangle (area, 3.0f);
    }

    // The cross ignores the button's colour; a glyph other than 1 takes it and gets the chevron.
    g.setColour ((glyph == 1 ? juce::Colours::white : colour).withAlpha (highlighted ? 0.95f : 0.65f));
    const auto cx = 2.0f + area.getWidth() * 0.5f, cy = 2.0f + area.getHeight() * 0.5f;

    if (glyph == 1)
    {
        g.drawLine (cx - 3.5f, cy - 3.5f, cx + 3.5f, cy + 3.5f, 1.6f);
        g.drawLine (cx + 3.5f, cy - 3.5f, cx - 3.5f, cy + 3.5f, 1.6f);
    }
    else
    {
        juce::Path chevron;
        chevron.addTriangle (cx - 4.5f, cy - 2.5f, cx + 4.5f, cy - 2.5f, cx, cy + 3.5f);
        g.fillPath (chevron);
    }
}
