/*
 * Paints the button face by hand: a faint plate while hovered or pressed, then the text, then a
 * line icon in the last 18 pixels. Nothing is stored between calls, so the look depends on size,
 * button text and the two flags alone.
 */
#include "ui/pages/oscmap/OscMapButton.h"
#include "ui/look/UiColours.h"

OscMapButton::OscMapButton() : juce::TextButton ("OSC MAP") {}

void OscMapButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const juce::Rectangle<int> area (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
    const auto white = juce::Colours::white;

    if (highlighted || down)
    {
        g.setColour (white.withAlpha (down ? 0.1f : 0.06f));
        g.fillRoundedRectangle (area.toFloat(), 3.0f);
    }

    g.setColour (white.withAlpha (highlighted ? 0.85f : 0.55f));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    // The text stops 2 pixels short of the icon: at width 100 it spans x 1 to 79 and the icon 81
    // to 99.
    g.drawText (getButtonText(), juce::Rectangle<int> (1, 1, juce::jmax (0, getWidth() - 22), area.getHeight()),
                juce::Justification::centredRight);

    const auto iconArea = area.toFloat().removeFromRight (18.0f);
    const auto t = iconArea.getCentreX() - 7.0f, v = iconArea.getCentreY() - 6.0f;
    const auto ink = white.withAlpha (highlighted ? 0.9f : 0.65f);

    juce::Path triangle;
    triangle.addTriangle (t + 7.0f, v, t + 12.0f, v + 12.0f, t + 2.0f, v + 12.0f);
    g.setColour (ink);
    g.strokePath (triangle, juce::PathStrokeType (1.3f));
    g.drawLine (t - 2.0f, v + 8.5f, t + 5.0f, v + 7.0f, 1.0f);
    g.setColour (juce::Colour (UiColours::oscMapGreen).withAlpha (highlighted ? 1.0f : 0.8f));
    g.drawLine (t + 9.0f, v + 7.0f, t + 16.0f, v + 9.5f, 1.2f);
}
