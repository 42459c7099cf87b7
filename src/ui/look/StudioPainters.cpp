/*
 * Paints a slider slot and a rotary knob as stacks of mostly translucent fills, each laid over the
 * ones before it, so the order of the calls makes the look. The slot takes its base colour from
 * currentPalette, the knob its metal from StudioColours. Both leave their last colour or gradient
 * set on the caller's Graphics.
 */
#include "ui/look/StudioPainters.h"

#include "ui/look/PaintMath.h"
#include "ui/look/Textures.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

#include <cmath>

using PaintMath::alphaByte;
using PaintMath::clockPoint;
using PaintMath::disc;

void drawStudioSlot (juce::Graphics& g, juce::Rectangle<float> r, float corner)
{
    r = PaintMath::nonNegative (r);
    g.setColour (currentPalette.track);
    g.fillRoundedRectangle (r, corner);

    // The shadow fades out at half the slot's height or 6 px down, whichever is less: 4 px in a
    // slot 8 high, 6 px in one 100 high.
    g.setGradientFill (PaintMath::vertical (alphaByte (juce::Colours::black, 0x99), r.getY(), juce::Colour (UiColours::transparentBlack),
                                            r.getY() + juce::jmin (r.getHeight() / 2.0f, 6.0f)));
    g.fillRoundedRectangle (r, corner);

    // This lip is centred half a pixel below the slot, so it paints the row just outside r and
    // shows only if the caller's clip leaves room there.
    g.setColour (alphaByte (juce::Colours::white, 0x12));
    g.drawLine (r.getX() + corner, r.getBottom() + 0.5f, r.getRight() - corner, r.getBottom() + 0.5f, 1.0f);
}

void drawStudioKnob (juce::Graphics& g, juce::Point<float> c, float rho, float theta)
{
    drawDiscShadow (g, c, rho, 0.16f * rho + 1.0f);

    g.setGradientFill (PaintMath::vertical (StudioColours::knobBodyTop, c.y - rho, StudioColours::knobBodyBottom, c.y + rho, c.x));
    g.fillEllipse (disc (c, rho));

    if (rho >= 9.0f)
    {
        const auto n = rho > 16.0f ? 36 : 24;
        for (int i = 0; i < n; ++i)
        {
            // Adding theta turns the ridges with the pointer while the light stays put: alpha is
            // 0.12 for a ridge at twelve o'clock and 0.04 at six.
            const auto a = (float) i * juce::MathConstants<float>::twoPi / (float) n + theta;
            g.setColour (juce::Colours::white.withAlpha (0.04f + 0.08f * (0.5f + 0.5f * std::cos (a))));
            g.drawLine (juce::Line<float> (clockPoint (c, a, 0.84f * rho), clockPoint (c, a, 0.98f * rho)), 1.0f);
        }
    }

    g.setColour (alphaByte (juce::Colours::black, 0xb2));
    g.drawEllipse (disc (c, rho), 1.0f);

    // The cap stays inside the ridges, which start at 0.84 rho: for rho 20 it ends at 15.6 and
    // they run from 16.8 to 19.6.
    const auto H = rho >= 9.0f ? 0.78f * rho : 0.86f * rho;
    g.setGradientFill (juce::ColourGradient (StudioColours::knobCapLight, c.x - 0.7f * H, c.y - 0.9f * H,
                                             StudioColours::knobCapDark, c.x + 0.6f * H, c.y + H, false));
    g.fillEllipse (disc (c, H));

    g.setColour (alphaByte (juce::Colours::white, 0x09));
    for (const auto u : { 0.35f, 0.6f, 0.85f })
        g.drawEllipse (disc (c, u * H), 0.8f);

    juce::Path edge;
    edge.addCentredArc (c.x, c.y, H, H, 0.0f, -2.2f, 0.6f, true);
    g.setColour (alphaByte (juce::Colours::white, 0x38));
    g.strokePath (edge, juce::PathStrokeType (1.0f));

    g.setGradientFill (PaintMath::radial (alphaByte (juce::Colours::white, 0x2e), { c.x - 0.35f * H, c.y - 0.45f * H },
                                          juce::Colour (UiColours::transparentWhite), { c.x - 0.35f * H + 0.6f * H, c.y - 0.45f * H }));
    g.fillEllipse (c.x - 0.8f * H, c.y - 0.9f * H, 0.9f * H, 0.9f * H);

    const juce::Line<float> pointer (clockPoint (c, theta, 0.3f * H), clockPoint (c, theta, 0.9f * H));
    g.setColour (alphaByte (juce::Colours::black, 0x80));
    g.drawLine (juce::Line<float> (pointer.getStart().translated (0.0f, 1.0f), pointer.getEnd().translated (0.0f, 1.0f)), 2.4f);
    g.setColour (alphaByte (juce::Colours::white, 0xf2));
    g.drawLine (pointer, 2.0f);
}
