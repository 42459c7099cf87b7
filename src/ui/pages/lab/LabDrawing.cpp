#include "ui/pages/lab/LabDrawing.h"

#include "ui/look/LayerCache.h"

#include <cmath>

juce::Font labFont (float height, int styleFlags)
{
    return juce::Font (height, styleFlags).withExtraKerningFactor (0.12f);
}

juce::Colour labAlpha (juce::Colour colour, float alpha)
{
    return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (alpha * 255.0f)));
}

juce::Path chamferedPanelPath (float x, float y, float w, float h, float c)
{
    juce::Path p;
    p.startNewSubPath (x + c, y);
    p.lineTo (x + w - c, y);
    p.lineTo (x + w, y + c);
    p.lineTo (x + w, y + h - c);
    p.lineTo (x + w - c, y + h);
    p.lineTo (x + c, y + h);
    p.lineTo (x, y + h - c);
    p.lineTo (x, y + c);
    p.closeSubPath();
    return p;
}

void drawLabStarfield (juce::Graphics& g, juce::Rectangle<float> b, float time)
{
    // The gradient covers every pixel of the view: it is kept as a finished layer.
    LayerCache::draw (g, b, LayerCache::makeKey ({ 81.0, b.getX(), b.getY(), b.getWidth(), b.getHeight() }), [&] (juce::Graphics& lg) {
        lg.setGradientFill (juce::ColourGradient (juce::Colour (0xff0c1328), b.getX() + 0.5f * b.getWidth(), b.getY() + 0.35f * b.getHeight(),
                                                  juce::Colour (0xff070a14), b.getRight(), b.getBottom(), true));
        lg.fillRect (b);
    }, true);

    juce::Random random (7);
    for (int i = 0; i < 70; ++i)
    {
        const float u1 = random.nextFloat(), u2 = random.nextFloat(), u3 = random.nextFloat(), u4 = random.nextFloat();
        const float speed = u3 * 1.4f + 0.6f;
        const float alpha = (std::sin (speed * time + (float) i) * 0.5f + 0.5f) * 0.32f * u4 + 0.1f;
        g.setColour (labAlpha (juce::Colours::white, alpha));
        g.fillEllipse (b.getX() + b.getWidth() * u1, b.getY() + b.getHeight() * u2, 1.6f, 1.6f);
    }
}

void drawLabStrand (juce::Graphics& g, const std::vector<juce::Point<float>>& points, float width,
                    float phase, float alpha, juce::Rectangle<float> cullArea)
{
    if (points.size() < 2 || alpha <= 0.0f)
        return;

    const auto cull = cullArea.expanded (40.0f);
    const int n = (int) points.size() - 1;
    const juce::Colour cyan (0xff3de8e0);

    struct Piece
    {
        juce::Path path;
        juce::Colour colour;
    };
    std::vector<Piece> pieces;
    for (int start = 0; start < n; start += 3)
    {
        // The piece's box first: most pieces of a long trail lie far outside the view.
        const int end = std::min (start + 3, n);
        float left = points[(size_t) start].x, right = left, top = points[(size_t) start].y, bottom = top;
        for (int k = start + 1; k <= end; ++k)
        {
            const auto q = points[(size_t) k];
            left = std::min (left, q.x);
            right = std::max (right, q.x);
            top = std::min (top, q.y);
            bottom = std::max (bottom, q.y);
        }
        if (! juce::Rectangle<float> (left, top, right - left, bottom - top).expanded (1.0f).intersects (cull))
            continue;

        juce::Path path;
        path.preallocateSpace (3 * (end - start + 1));
        path.startNewSubPath (points[(size_t) start]);
        for (int k = start + 1; k <= end; ++k)
            path.lineTo (points[(size_t) k]);

        float turns = ((float) start + 1.5f) / (float) n * 0.38f + phase + 10.0f;
        turns -= std::floor (turns);
        float hue = cyan.getHue() + turns;
        hue -= std::floor (hue);
        pieces.push_back ({ std::move (path), juce::Colour::fromHSV (hue, cyan.getSaturation(), cyan.getBrightness(), cyan.getFloatAlpha()) });
    }

    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;
    for (const auto& piece : pieces)
    {
        g.setColour (labAlpha (piece.colour, 0.13f * alpha));
        g.strokePath (piece.path, juce::PathStrokeType (2.8f * width, joint, juce::PathStrokeType::rounded));
    }
    for (const auto& piece : pieces)
    {
        g.setColour (labAlpha (piece.colour, 0.95f * alpha));
        g.strokePath (piece.path, juce::PathStrokeType (width, joint, juce::PathStrokeType::rounded));
    }
    for (const auto& piece : pieces)
    {
        g.setColour (labAlpha (juce::Colours::white, 0.32f * alpha));
        g.strokePath (piece.path, juce::PathStrokeType (0.28f * width, joint, juce::PathStrokeType::rounded));
    }
}

void drawLabTip (juce::Graphics& g, juce::Point<float> p, float x, float a, juce::Colour colour)
{
    g.setGradientFill (juce::ColourGradient (labAlpha (colour, 0.65f * a), p, colour.withAlpha ((juce::uint8) 0),
                                             p.translated (3.0f * x, 0.0f), true));
    g.fillEllipse (p.x - 3.0f * x, p.y - 3.0f * x, 6.0f * x, 6.0f * x);
    g.setColour (labAlpha (juce::Colours::white, a));
    g.fillEllipse (p.x - 0.6f * x, p.y - 0.6f * x, 1.2f * x, 1.2f * x);
}
