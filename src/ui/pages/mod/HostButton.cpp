/*
 * Paints a toggle as two overlapping rounded links, turned by 45 degrees on a rounded plate,
 * taking plate and link colours from the toggle state that the base class flips on a click.
 */
#include "ui/pages/mod/HostButton.h"
#include "ui/look/UiColours.h"

HostButton::HostButton (juce::Colour c) : juce::Button ("host"), colour (c)
{
    setClickingTogglesState (true);
}

void HostButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // The half pixel inset puts the 1 px outline on whole pixels instead of blurring it over two.
    // jmax keeps the size from going negative while the button has no area.
    const juce::Rectangle<float> f (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0));
    const auto on = getToggleState();
    g.setColour (on ? colour.withAlpha (highlighted ? 0.85f : 0.7f) : juce::Colour (UiColours::well));
    g.fillRoundedRectangle (f, 4.0f);
    g.setColour (juce::Colour (UiColours::whiteAt38));
    g.drawRoundedRectangle (f, 4.0f, 1.0f);

    const auto W = f.getWidth(), H = f.getHeight();
    // Link sizes follow the shorter side: at 20 x 20, t is 5.7 and each link 10.8 long, the two
    // overlapping by 0.7 t about the centre.
    const auto t = juce::jmin (W, H) * 0.3f;
    const auto cx = W * 0.5f + 0.5f, cy = H * 0.5f + 0.5f;
    juce::Path link;
    link.addRoundedRectangle (cx - t * 1.55f, cy - t * 0.48f, t * 1.9f, t * 0.96f, t * 0.48f);
    link.addRoundedRectangle (cx - t * 0.35f, cy - t * 0.48f, t * 1.9f, t * 0.96f, t * 0.48f);
    link.applyTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::pi / 4.0f, cx, cy));

    g.setColour (on ? juce::Colour (UiColours::black) : juce::Colours::white.withAlpha (highlighted ? 0.8f : 0.55f));
    g.strokePath (link, juce::PathStrokeType (juce::jmax (t * 0.32f, 1.4f), juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
