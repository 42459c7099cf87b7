/*
 * Draws one small icon in a single colour: the colour is set once, the area is reduced to its
 * centred square, and a switch on the kind builds the shape from fractions of that square's side.
 * Most shapes sit in a box inset by a fraction chosen per icon, while the gear works from the
 * square's centre. Positions scale with the side but line widths and a few offsets are fixed in
 * pixels, so proportions shift at small sizes. The helpers set no colour and rely on the one
 * already on the context.
 */
#include "ui/look/Icons.h"

#include "ui/look/PaintMath.h"

#include <cmath>

namespace
{
// Shared by the save outline and the turn arc. The list bars and the search ring repeat 1.6 as
// literals, so a new weight has to be changed there too.
const juce::PathStrokeType iconStroke (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

/** The icon's inner box: the frame square inset by the fraction f of its side. */
juce::Rectangle<float> innerBox (juce::Point<float> origin, float side, float f) noexcept
{
    return { origin.x + f * side, origin.y + f * side, (1.0f - 2.0f * f) * side, (1.0f - 2.0f * f) * side };
}

void drawTurnArrow (juce::Graphics& g, juce::Rectangle<float> B, bool redo)
{
    const auto b = B.getWidth();
    if (b > 0.0f)
    {
        // Angles run clockwise from twelve o'clock. Undo sweeps 3.6 radians from lower left over
        // the top to the right, and redo is its mirror image.
        juce::Path arc;
        arc.addCentredArc (B.getX() + b / 2.0f, B.getY() + b / 2.0f + 1.0f, 0.42f * b, 0.38f * b, 0.0f,
                           redo ? 2.2f : -2.2f, redo ? -1.4f : 1.4f, true);
        g.strokePath (arc, iconStroke);
    }

    // The arrowhead keeps its pixel size while the arc scales with the area.
    const auto y0 = B.getY() + 0.32f * b;
    juce::Path head;
    if (redo)
        head.addTriangle (B.getRight() - 1.0f, y0 - 4.0f, B.getRight() - 6.0f, y0 + 1.0f, B.getRight(), y0 + 4.0f);
    else
        head.addTriangle (B.getX() + 1.0f, y0 - 4.0f, B.getX() + 6.0f, y0 + 1.0f, B.getX(), y0 + 4.0f);
    g.fillPath (head);
}

void drawGear (juce::Graphics& g, juce::Point<float> c, float s)
{
    const auto R = 0.32f * s;
    juce::Path gear;
    for (int i = 0; i < 32; ++i)
    {
        // Each group of four points makes one tooth, low, high, high, low, so 32 points give eight
        // teeth. With s = 20 the tips lie at 6.4 and the valleys at about 4.6.
        const auto radius = (i % 4 == 1 || i % 4 == 2) ? R : 0.72f * R;
        const auto p = PaintMath::clockPoint (c, (float) i * juce::MathConstants<float>::twoPi / 32.0f, radius);
        if (i == 0)
            gear.startNewSubPath (p);
        else
            gear.lineTo (p);
    }
    gear.closeSubPath();
    gear.addEllipse (PaintMath::disc (c, 0.3f * R));
    // Even-odd filling turns the inner disc into a hole; non-zero winding could fill it, depending
    // on the two outlines' directions.
    gear.setUsingNonZeroWinding (false);
    g.fillPath (gear);
}
} // namespace

void drawIcon (juce::Graphics& g, int kind, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    area = PaintMath::nonNegative (area);
    const auto s = juce::jmin (area.getWidth(), area.getHeight());
    // A 30 x 20 area gives s = 20 and an origin 5 to the right of its left edge.
    const juce::Point<float> origin { area.getX() + (area.getWidth() - s) / 2.0f, area.getY() + (area.getHeight() - s) / 2.0f };

    // A stroke of a collapsed shape would still leave a dot from its round caps; with no
    // area only the fixed-size undo and redo arrowheads remain.
    const auto isTurn = kind == (int) IconKind::undo || kind == (int) IconKind::redo;
    if (s <= 0.0f && ! isTurn)
        return;

    switch (kind)
    {
        case (int) IconKind::save:
        {
            const auto B = innerBox (origin, s, 0.18f);
            const auto b = B.getWidth();
            juce::Path body;
            body.addRoundedRectangle (B, 1.5f);
            g.strokePath (body, iconStroke);
            g.fillRect (juce::Rectangle<float> (B.getX() + 0.22f * b, B.getY() + 1.0f, 0.56f * b, 0.32f * b));
            // The height leaves 2 pixels below the frame: b = 12.8 gives 1.76. Below b of about
            // 8.9 it would turn negative, hence the clamp to zero.
            g.drawRect (juce::Rectangle<float> (B.getX() + 0.18f * b, B.getY() + 0.55f * b + 2.0f, 0.64f * b, juce::jmax (0.0f, 0.45f * b - 4.0f)), 1.0f);
            break;
        }
        case (int) IconKind::list:
        {
            const auto B = innerBox (origin, s, 0.18f);
            // Dividing by 3.6 rather than 3 starts the last bar at 0.83 of the box, leaving room
            // for its thickness once the box is at least 9.6 high.
            for (int i = 0; i < 4; ++i)
                g.fillRect (juce::Rectangle<float> (B.getX(), B.getY() + (float) i * B.getWidth() / 3.6f, B.getWidth(), 1.6f));
            break;
        }
        case (int) IconKind::undo:
        case (int) IconKind::redo:
            drawTurnArrow (g, innerBox (origin, s, 0.22f), kind == (int) IconKind::redo);
            break;
        case (int) IconKind::previous:
        case (int) IconKind::next:
        case (int) IconKind::play:
        {
            const auto B = innerBox (origin, s, kind == (int) IconKind::play ? 0.3f : 0.32f);
            juce::Path tri;
            if (kind == (int) IconKind::previous)
                tri.addTriangle (B.getRight(), B.getY(), B.getRight(), B.getBottom(), B.getX(), B.getCentreY());
            else
                tri.addTriangle (B.getX(), B.getY(), B.getX(), B.getBottom(), B.getRight(), B.getCentreY());
            g.fillPath (tri);
            break;
        }
        case (int) IconKind::gear:
            drawGear (g, { origin.x + s / 2.0f, origin.y + s / 2.0f }, s);
            break;
        case (int) IconKind::search:
        {
            const auto B = innerBox (origin, s, 0.22f);
            const auto b = B.getWidth();
            g.drawEllipse (B.getX(), B.getY(), 0.62f * b, 0.62f * b, 1.6f);
            // The ring's centre line crosses the diagonal at about 0.53b, so a start at 0.55b
            // joins the handle to the ring without entering the lens.
            g.drawLine (B.getX() + 0.55f * b, B.getY() + 0.55f * b, B.getRight(), B.getBottom(), 2.0f);
            break;
        }
        default:
            break;
    }
}
