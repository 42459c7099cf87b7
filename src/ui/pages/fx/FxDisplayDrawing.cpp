#include "ui/pages/fx/FxDisplayDrawing.h"

#include "ui/look/HardwareSurfaces.h"
#include "ui/look/ThemeState.h"

#include <cmath>

void strokeFxCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    if (path.isEmpty() || g.getClipBounds().isEmpty())
        return;

    if (currentTheme == 3)
    {
        strokeGlowPath (g, path, colour, width, 1.0f);
        return;
    }

    const auto stroke = [] (float w) {
        return juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    };
    g.setColour (colour.withAlpha ((juce::uint8) 41));
    g.strokePath (path, stroke (3.2f * width));
    g.setColour (colour);
    g.strokePath (path, stroke (width));
}

float hashFinalise (std::uint32_t x) noexcept
{
    x ^= x >> 13;
    x *= 0x5BD1E995u;
    x ^= x >> 15;
    return (float) (x & 0x3FFu) / 1023.0f;
}

float hashUnit (std::uint32_t n) noexcept
{
    return hashFinalise (n * 0x9E3779B1u);
}

float highPassWeight4 (float f, float fc) noexcept
{
    const auto r = f / juce::jmax (fc, 1.0e-6f);
    const auto q = r * r * r * r;
    return q / (q + 1.0f);
}

float lowPassWeight4 (float f, float fc) noexcept
{
    const auto r = f / juce::jmax (fc, 1.0e-6f);
    const auto q = r * r * r * r;
    return 1.0f / (q + 1.0f);
}

juce::Colour towardWhite (juce::Colour c, float amount) noexcept
{
    const auto k = 1.0f - amount;
    const auto channel = [k] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) * k); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
