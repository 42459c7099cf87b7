/*
 * Draws a three-bladed symbol inside a ring from paths built around the origin in multiples of the
 * radius, which one shared transform then turns and moves into place.
 */
#include "ui/pages/osc/RadiationIcon.h"

void drawRadiationIcon (juce::Graphics& g, juce::Point<float> centre, float radius, float rotation,
                        juce::Colour colour, juce::Colour glow)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto r = radius;
    const auto glowing = ! glow.isTransparent();

    juce::Path blades;
    for (int i = 0; i < 3; ++i)
    {
        // JUCE measures these angles clockwise from the top, so the blades centre on 180, 300 and
        // 60 degrees, each 60 wide.
        const auto middle = pi + (float) i * 2.0f * pi / 3.0f;
        blades.addPieSegment (-r, -r, 2.0f * r, 2.0f * r, middle - pi / 6.0f, middle + pi / 6.0f, 0.3f);
    }

    juce::Path ring;
    ring.addEllipse (-1.32f * r, -1.32f * r, 2.64f * r, 2.64f * r);
    ring.addEllipse (-1.2f * r, -1.2f * r, 2.4f * r, 2.4f * r);
    // Even-odd filling makes the inner ellipse a hole; non-zero winding would fill a solid disc.
    ring.setUsingNonZeroWinding (false);

    juce::Path dot;
    dot.addEllipse (-0.2f * r, -0.2f * r, 0.4f * r, 0.4f * r);
    // Without a glow the dot shares the blades' colour and fill call.
    if (! glowing)
        blades.addPath (dot);

    const auto place = juce::AffineTransform::rotation (rotation).translated (centre);
    g.setColour (colour);
    g.fillPath (blades, place);
    g.fillPath (ring, place);

    if (glowing)
    {
        g.setColour (glow);
        g.fillPath (dot, place);
        g.setColour (colour.withMultipliedAlpha (0.6f));
        g.strokePath (dot, juce::PathStrokeType (juce::jmax (0.04f * r, 0.8f)), place);
    }
}
