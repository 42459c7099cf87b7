/*
 * Turns the sizes of controls and surfaces into the measurements their painters share, with limits
 * that keep small or odd sizes drawable.
 */
#include "ui/look/RetroGeometry.h"

#include <cmath>

namespace RetroGeometry
{
KeyCap keyCap (juce::Rectangle<float> r, bool on, bool down) noexcept
{
    const auto h = juce::jmax (0.0f, r.getHeight());
    KeyCap k;
    k.corner = juce::jmin (0.28f * h, 4.0f);
    k.depth = juce::jlimit (1.5f, 3.5f, 0.14f * h);
    // The height the face still stands above the bottom edge, so a larger press means a higher
    // face. At a height of 20 the depth is 2.8, and faceTop is 0 below the top at rest, 1.54 when
    // on and 2.3 when down.
    k.press = down ? 0.5f : on ? 0.45f * k.depth : k.depth;
    k.faceHeight = juce::jmax (0.0f, h - k.depth);
    k.faceTop = r.getY() + k.depth - k.press;
    return k;
}

float keyCapLedMargin (float width) noexcept
{
    return width > 16.0f ? juce::jmin (0.2f * width, 8.0f) : 0.0f;
}

Knob knob (float outerRadius) noexcept
{
    Knob k;
    k.ringRadius = outerRadius - 3.0f;
    // The cast drops the fraction: an outer radius of 20 gives a ring of 17 and 12 lamps.
    k.ledCount = juce::jlimit (9, 25, (int) (0.75f * k.ringRadius));
    k.ledRadius = juce::jlimit (1.0f, 2.1f, 0.085f * k.ringRadius);
    k.bodyRadius = juce::jmax (outerRadius - 7.0f, 3.0f);
    const auto v = k.bodyRadius;
    k.knurlLines = v >= 8.0f ? (v > 15.0f ? 40 : 28) : 0;
    k.capRadius = (v >= 8.0f ? 0.74f : 0.84f) * v;
    return k;
}

bool knobLedLit (float a, float zeroAngle, float angle) noexcept
{
    const auto lo = juce::jmin (angle, zeroAngle);
    const auto hi = juce::jmax (angle, zeroAngle);
    // A span of 0.01 or less lights nothing; otherwise 0.02 of slack keeps rounding from dropping
    // a lamp at either end.
    return hi - lo > 0.01f && a >= lo - 0.02f && a <= hi + 0.02f;
}

int screenScanLineCount (float height) noexcept
{
    // The negated test also catches a height that is not a number.
    if (! (height > 14.0f) || ! std::isfinite (height))
        return 0;
    // One line every 3 pixels from offset 1 while the line starts inside the screen.
    return (int) juce::jmin (1.0e6f, std::ceil ((height - 1.0f) / 3.0f));
}

bool screenHasReflection (float height) noexcept { return height > 26.0f; }

bool panelHasScrews (float width, float height) noexcept { return width >= 140.0f && height >= 70.0f; }

float panelScrewAngle (int i, float x, float y) noexcept
{
    const auto ix = (int) x;
    const auto iy = (int) y;
    return (float) ((7 * ix + 3 * iy + 5 * i) % 5) * 1.3f + 0.4f;
}

juce::Rectangle<float> namePlate (juce::Rectangle<float> area, int titleX, float titleWidth) noexcept
{
    return { area.getX() + (float) titleX - 4.0f, area.getY() + 9.0f, juce::jmax (0.0f, titleWidth + 24.0f), 19.0f };
}

float faderCapMarkEnd (juce::Rectangle<float> cap) noexcept
{
    return cap.getX() + 3.0f + juce::jmax (0.0f, cap.getWidth() / 2.0f - 6.0f);
}
} // namespace RetroGeometry
