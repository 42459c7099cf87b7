#include "ui/pages/fx/FxDisplayDrawing.h"

#include "ui/look/HardwareSurfaces.h"
#include "ui/look/ThemeState.h"

#include <cmath>
#include <limits>

namespace
{
    /** The passes of a display curve: the four glowing ones in theme 3, else a faint halo
        3.2 x as wide and the curve itself. */
    void fxCurvePasses (juce::Colour colour, float width, const std::function<void (float, juce::Colour)>& stroke)
    {
        if (currentTheme == Theme::studioHardware2)
        {
            glowPasses (colour, width, 1.0f, stroke);
            return;
        }
        stroke (3.2f * width, colour.withAlpha ((juce::uint8) 41));
        stroke (width, colour);
    }
}

void strokeFxCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    if (path.isEmpty() || g.getClipBounds().isEmpty())
        return;

    fxCurvePasses (colour, width, [&] (float w, juce::Colour c) {
        g.setColour (c);
        g.strokePath (path, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    });
}

namespace
{
    /** A graph's segments with their slopes worked out once, filled as round-jointed strokes
        of any width. */
    class GraphStroke
    {
    public:
        explicit GraphStroke (const std::vector<juce::Point<float>>& p) : points (p), segments (p.size() > 1 ? p.size() - 1 : 0)
        {
            for (size_t i = 0; i < segments.size(); ++i)
            {
                const auto a = points[i], b = points[i + 1];
                auto& s = segments[i];
                if (b.x > a.x)
                {
                    s.slope = (b.y - a.y) / (b.x - a.x);
                    s.secant = std::sqrt (1.0f + s.slope * s.slope);
                    s.sine = s.slope / s.secant;
                }
            }
        }

        /** The stroke is the union of discs of radius r along the graph. On a column's centre
            line the highest point covered is the least of each vertex's disc top and, for each
            segment whose tangent point lies within it, the segment's height there less
            r x secant; the lowest point likewise. One span per device-pixel column. */
        void fill (juce::Graphics& g, float width, juce::Colour colour) const
        {
            const auto clip = g.getClipBounds().toFloat();
            if (points.size() < 2 || clip.isEmpty() || ! (width > 0.0f))
                return;

            const auto scale = juce::jmax (0.25f, g.getInternalContext().getPhysicalPixelScaleFactor());
            const auto column = 1.0f / scale; // one device pixel

            // Spans of a line thinner than a column would leave gaps down steep slopes: such a
            // line is drawn a column wide with its alpha scaled to keep its ink.
            if (width < column)
            {
                colour = colour.withMultipliedAlpha (width / column);
                width = column;
            }
            g.setColour (colour);
            const auto r = 0.5f * width, rr = r * r;
            const auto left = juce::jmax (points.front().x - r, clip.getX());
            const auto right = juce::jmin (points.back().x + r, clip.getRight());
            const auto firstColumn = (int) std::floor (left * scale);
            const auto lastColumn = (int) std::ceil (right * scale);
            const auto count = points.size();

            size_t first = 0;
            for (int c = firstColumn; c < lastColumn; ++c)
            {
                const auto x = (float) c * column, centre = x + 0.5f * column;
                const auto from = centre - r, to = centre + r;
                while (first + 2 < count && points[first + 1].x < from)
                    ++first;

                auto top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
                for (auto i = first; i < count && points[i].x <= to; ++i)
                {
                    const auto p = points[i];
                    const auto dx = p.x - centre;
                    if (dx >= -r)
                    {
                        const auto h = std::sqrt (juce::jmax (0.0f, rr - dx * dx));
                        top = juce::jmin (top, p.y - h);
                        bottom = juce::jmax (bottom, p.y + h);
                    }
                    if (i + 1 == count)
                        break;
                    const auto& s = segments[i];
                    const auto q = points[i + 1];
                    if (! (q.x > p.x))
                        continue;
                    const auto t = s.sine * r; // the tangent points sit at centre - t (top) and centre + t (bottom)
                    const auto atCentre = p.y + s.slope * (centre - p.x);
                    const auto band = r * s.secant;
                    if (centre - t >= p.x && centre - t <= q.x)
                        top = juce::jmin (top, atCentre - band);
                    if (centre + t >= p.x && centre + t <= q.x)
                        bottom = juce::jmax (bottom, atCentre + band);
                }
                if (top < bottom)
                    g.fillRect (juce::Rectangle<float> (x, top, column, bottom - top));
            }
        }

    private:
        struct Segment
        {
            float slope = 0.0f, secant = 1.0f, sine = 0.0f;
        };

        const std::vector<juce::Point<float>>& points;
        std::vector<Segment> segments;
    };
}

void fillGraphStroke (juce::Graphics& g, const std::vector<juce::Point<float>>& points, juce::Colour colour, float width)
{
    GraphStroke (points).fill (g, width, colour);
}

void strokeFxGraph (juce::Graphics& g, const std::vector<juce::Point<float>>& points, juce::Colour colour, float width)
{
    if (points.size() < 2 || g.getClipBounds().isEmpty())
        return;

    const GraphStroke stroke (points);
    fxCurvePasses (colour, width, [&] (float w, juce::Colour c) { stroke.fill (g, w, c); });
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
