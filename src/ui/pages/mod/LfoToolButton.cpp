/*
 * Draws small tool icons from vector shapes, scaled to the button's size. The tool number fixed at
 * construction selects the icon, and the toggle state held by juce::Button selects the colours.
 * The helpers draw in whatever colour is current, so paintButton has to set the icon colour after
 * filling the background and before the switch.
 */
#include "ui/pages/mod/LfoToolButton.h"

#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

#include <algorithm>
#include <cmath>

namespace
{
    const juce::Colour lfoToolButtonAccent (UiColours::modOrange);

    void dot (juce::Graphics& g, juce::Point<float> centre, float diameter)
    {
        g.fillEllipse (centre.x - diameter / 2.0f, centre.y - diameter / 2.0f, diameter, diameter);
    }

    /** A point on a circle round centre, angles clockwise from twelve o'clock. */
    juce::Point<float> onCircle (juce::Point<float> centre, float r, float angle)
    {
        // Sine goes to x and negated cosine to y because screen y grows downwards: angle 0 is the
        // top, a quarter turn the right.
        return { centre.x + std::sin (angle) * r, centre.y - std::cos (angle) * r };
    }

    void drawBrackets (juce::Graphics& g, float w, float h, juce::Point<float> c)
    {
        // The smaller of the two limits keeps the brackets inside wide and narrow buttons alike:
        // 30 by 20 gives min (9.6, 10) = 9.6.
        const auto e = std::min (0.32f * w, 0.5f * h);
        const auto top = c.y - e / 2.0f, bottom = top + e, arm = 0.75f * e;
        // The sign mirrors one bracket into the other; the open sides face each other across the
        // centre.
        for (const auto side : { -1.0f, 1.0f })
        {
            const auto inner = c.x + side * 0.22f * e;
            const auto outer = inner + side * arm;
            juce::Path bracket;
            bracket.startNewSubPath (inner, top);
            bracket.lineTo (outer, top);
            bracket.lineTo (outer, bottom);
            bracket.lineTo (inner, bottom);
            g.strokePath (bracket, juce::PathStrokeType (1.4f));
            for (const auto& corner : { juce::Point<float> (inner, top), juce::Point<float> (outer, top),
                                        juce::Point<float> (outer, bottom), juce::Point<float> (inner, bottom) })
                dot (g, corner, 2.6f);
        }
    }
}

LfoToolButton::LfoToolButton (int t, bool radio) : juce::Button ("tool"), tool (t)
{
    if (radio)
    {
        // Both calls are needed: the first makes a click change the state, the second switches off
        // the other buttons of the group under the same parent.
        setClickingTogglesState (true);
        setRadioGroupId (radioGroup);
    }
}

void LfoToolButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    // Leaves 1 px free on every side, and stops at 0 for a button smaller than that.
    const auto w = (float) std::max (0, getWidth() - 2), h = (float) std::max (0, getHeight() - 2);
    const juce::Point<float> c (1.0f + w / 2.0f, 1.0f + h / 2.0f);
    const auto on = getToggleState();

    g.setColour (on ? lfoToolButtonAccent.withAlpha ((juce::uint8) 64) : highlighted ? currentPalette.control.brighter (0.1f) : currentPalette.control);
    g.fillRoundedRectangle (1.0f, 1.0f, w, h, 4.0f);

    g.setColour (on ? lfoToolButtonAccent : juce::Colours::white.withAlpha ((juce::uint8) 153));
    const juce::Rectangle<float> box (1.0f + 0.25f * w, 1.0f + 0.3f * h, 0.5f * w, 0.4f * h);
    const auto r = 0.3f * std::min (w, h);
    switch (tool)
    {
        case 0:
            dot (g, c, 6.0f);
            break;
        case 1:
            g.drawLine (box.getX(), box.getCentreY(), box.getRight(), box.getCentreY(), 2.0f);
            break;
        case 2:
            g.drawLine (juce::Line<float> (box.getBottomLeft(), box.getTopRight()), 2.0f);
            break;
        case 10:
            g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.6f);
            dot (g, onCircle (c, r, -0.8f), 4.0f);
            break;
        case 11:
        {
            juce::Path arc;
            // Angles run clockwise from the top, so the gap lies between -0.2 and 0.9 radians. The
            // dot below sits on the starting end.
            arc.addCentredArc (c.x, c.y, r, r, 0.0f, 0.9f, juce::MathConstants<float>::twoPi - 0.2f, true);
            g.strokePath (arc, juce::PathStrokeType (1.6f));
            dot (g, onCircle (c, r, 0.9f), 4.0f);
            break;
        }
        case 12:
            drawBrackets (g, w, h, c);
            break;
        // Tool 3, the falling ramp, is drawn here, as is any number without a case.
        default:
            g.drawLine (juce::Line<float> (box.getTopLeft(), box.getBottomRight()), 2.0f);
            break;
    }
}
