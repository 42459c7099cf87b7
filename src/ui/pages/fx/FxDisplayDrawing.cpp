#include "ui/pages/fx/FxDisplayDrawing.h"

#include "ui/look/HardwareSurfaces.h"
#include "ui/look/ThemeState.h"

#include <cmath>
#include <limits>

namespace
{
    /** The passes of a display curve: the four glowing ones in theme 3, else a faint halo
        3.2 x as wide and the curve itself. */
    void fxCurvePasses (juce::Graphics& g, juce::Colour colour, float width, const std::function<void (float)>& stroke)
    {
        if (currentTheme == 3)
        {
            glowPasses (g, colour, width, 1.0f, stroke);
            return;
        }
        g.setColour (colour.withAlpha ((juce::uint8) 41));
        stroke (3.2f * width);
        g.setColour (colour);
        stroke (width);
    }
}

void strokeFxCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    if (path.isEmpty() || g.getClipBounds().isEmpty())
        return;

    fxCurvePasses (g, colour, width, [&] (float w) {
        g.strokePath (path, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    });
}

void fillGraphStroke (juce::Graphics& g, const std::vector<juce::Point<float>>& points, float width)
{
    const auto clip = g.getClipBounds().toFloat();
    if (points.size() < 2 || clip.isEmpty())
        return;

    const auto scale = juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto column = 1.0f / scale; // one device pixel
    const auto r = 0.5f * width;
    const auto left = juce::jmax (points.front().x - r, clip.getX());
    const auto right = juce::jmin (points.back().x + r, clip.getRight());
    const auto firstColumn = (int) std::floor (left * scale);
    const auto lastColumn = (int) std::ceil (right * scale);

    size_t first = 0;
    for (int c = firstColumn; c < lastColumn; ++c)
    {
        // The round-jointed stroke is the union of discs of radius r along the graph: on the
        // column's centre line each segment covers from the lowest to the highest point of
        // (its height + or - the disc's half chord) over the part of it within r.
        const auto x = (float) c * column, centre = x + 0.5f * column;
        while (first + 2 < points.size() && points[first + 1].x < centre - r)
            ++first;

        auto top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
        for (auto i = first; i + 1 < points.size() && points[i].x <= centre + r; ++i)
        {
            const auto a = points[i], b = points[i + 1];
            const auto from = juce::jmax (a.x - centre, -r), to = juce::jmin (b.x - centre, r);
            if (from > to)
                continue;
            const auto slope = b.x > a.x ? (b.y - a.y) / (b.x - a.x) : 0.0f;
            const auto atCentre = b.x > a.x ? a.y + slope * (centre - a.x) : a.y;
            const auto lowY = b.x > a.x ? atCentre : juce::jmin (a.y, b.y);
            const auto highY = b.x > a.x ? atCentre : juce::jmax (a.y, b.y);
            const auto turn = slope * r / std::sqrt (1.0f + slope * slope);
            const auto dUp = juce::jlimit (from, to, -turn), dDown = juce::jlimit (from, to, turn);
            top = juce::jmin (top, lowY + slope * dUp - std::sqrt (juce::jmax (0.0f, r * r - dUp * dUp)));
            bottom = juce::jmax (bottom, highY + slope * dDown + std::sqrt (juce::jmax (0.0f, r * r - dDown * dDown)));
        }
        if (top < bottom)
            g.fillRect (juce::Rectangle<float> (x, top, column, bottom - top));
    }
}

void strokeFxGraph (juce::Graphics& g, const std::vector<juce::Point<float>>& points, juce::Colour colour, float width)
{
    if (points.size() < 2 || g.getClipBounds().isEmpty())
        return;

    fxCurvePasses (g, colour, width, [&] (float w) { fillGraphStroke (g, points, w); });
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
