/*
 * Draws a padlock toggle whose look follows the button's toggle state, which the base class flips
 * on a click. Painting takes the body from bodyArea and the shackle from shacklePath, and both
 * measure from the same 1 px inset, so the two parts scale together.
 */
#include "ui/pages/global/LockButton.h"

#include "ui/look/PanelPainters.h"

LockButton::LockButton (juce::Colour colour) : juce::Button ("lock"), lockColour (colour)
{
    setButtonText ("lock");
    setClickingTogglesState (true);
}

LockButton::~LockButton() = default;

juce::Rectangle<float> LockButton::bodyArea (float w, float h)
{
    const auto d = juce::jmax (0.0f, w - 2.0f), e = juce::jmax (0.0f, h - 2.0f);
    const auto bodyW = 0.46f * d, bodyH = 0.32f * e;
    return juce::Rectangle<float> (bodyW, bodyH).withCentre ({ d / 2.0f + 1.0f, e / 2.0f + 1.0f + 0.12f * e });
}

// At 22 x 22 the body is 9.2 x 6.4 with its top at y 10.2. The shackle rises 4.4 above that, and
// the open right leg ends at 8.2, 2 px clear of the body.
juce::Path LockButton::shacklePath (float w, float h, bool locked)
{
    const auto e = juce::jmax (0.0f, h - 2.0f);
    const auto body = bodyArea (w, h);
    const auto r = 0.31f * body.getWidth();
    const auto cx = body.getCentreX();
    const auto arcY = body.getY() - 0.22f * e + r;

    juce::Path p;
    p.startNewSubPath (cx - r, body.getY());
    p.lineTo (cx - r, arcY);
    p.addCentredArc (cx, arcY, r, r, 0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi);
    p.lineTo (cx + r, locked ? body.getY() : body.getY() - 0.1f * e);
    return p;
}

void LockButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto on = getToggleState();

    drawScreen (g, { 1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f) }, 3.0f);

    g.setColour (on ? lockColour : juce::Colours::white.withAlpha (highlighted ? 0.6f : 0.35f));
    g.fillRoundedRectangle (bodyArea (w, h), 1.5f);
    g.strokePath (shacklePath (w, h, on), juce::PathStrokeType (1.6f));
}
