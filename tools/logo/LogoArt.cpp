/*
 * Builds the logo from geometry at fixed coordinates for a 1200 x 402 canvas. paintEmblem layers
 * discs, a grid and the curve from emblemWave from back to front; paintWordmark fills the outline
 * from wordmark, which strokes each skeleton that letterSkeleton returns. The two halves do not
 * overlap: the halo ends at x = 368 and the letters start at 396. Some strokes run past the cap
 * line or baseline, and the clip in paintWordmark trims them, so the outline needs that clip
 * wherever it is filled.
 */
#include "LogoArt.h"

#include <cmath>

namespace LogoArt
{
namespace
{
// Letters span y 112 to 290, whose middle, 201, is also the emblem's centre; a change here puts
// the two out of line.
constexpr float letterTop = 112.0f;
constexpr float letterHeight = 178.0f;
constexpr float stroke = 30.0f;

/** One letter as a skeleton of strokes in a cell of the given width, left edge at x. */
juce::Path letterSkeleton (char letter, float x, float cellWidth)
{
    // h is half the stroke: a line set in by h has its outer edge on the cell's border, as the bar
    // of the T, centred on y = 127, covers 112 to 142.
    const auto t = letterTop, b = letterTop + letterHeight, w = cellWidth, h = stroke / 2.0f;
    juce::Path p;
    switch (letter)
    {
        case 'T':
            p.startNewSubPath (x, t + h);
            p.lineTo (x + w, t + h);
            p.startNewSubPath (x + w / 2.0f, t + h);
            p.lineTo (x + w / 2.0f, b);
            break;
        case 'A':
            p.startNewSubPath (x + h * 0.6f, b);
            // The legs meet at a narrow angle, so the mitred tip reaches well above the cap line
            // until the clip cuts it flat.
            p.lineTo (x + w / 2.0f, t + h * 0.4f);
            p.lineTo (x + w - h * 0.6f, b);
            p.startNewSubPath (x + 0.27f * w, t + 0.66f * letterHeight);
            p.lineTo (x + 0.73f * w, t + 0.66f * letterHeight);
            break;
        case 'V':
            p.startNewSubPath (x + h * 0.6f, t);
            p.lineTo (x + w / 2.0f, b - h * 0.4f);
            p.lineTo (x + w - h * 0.6f, t);
            break;
        case 'R':
        {
            // bowl is the outer height of the loop, 96.12, so the centre line's radius is (96.12 -
            // 30) / 2 = 33.06. With half the stroke added, the curve's right edge falls on x + w.
            const auto bowl = 0.54f * letterHeight;
            const auto r = (bowl - stroke) / 2.0f;
            const auto stem = x + h;
            p.startNewSubPath (stem, b);
            p.lineTo (stem, t + h);
            p.lineTo (x + w - h - r, t + h);
            p.addCentredArc (x + w - h - r, t + h + r, r, r, 0.0f, 0.0f, juce::MathConstants<float>::pi, false);
            p.lineTo (stem, t + h + 2.0f * r);
            p.startNewSubPath (x + 0.45f * w, t + h + 2.0f * r);
            p.lineTo (x + w - h * 0.7f, b);
            break;
        }
        case 'I':
            p.startNewSubPath (x + w / 2.0f, t);
            p.lineTo (x + w / 2.0f, b);
            break;
        case 'N':
            p.startNewSubPath (x + h, b);
            p.lineTo (x + h, t + h * 0.3f);
            p.lineTo (x + w - h, b - h * 0.3f);
            p.lineTo (x + w - h, t);
            break;
        default:
            break;
    }
    return p;
}

/** The filled outline of the word TAVRIN. */
juce::Path wordmark()
{
    struct Cell { char letter; float width; };
    const Cell cells[] { { 'T', 116.0f }, { 'A', 134.0f }, { 'V', 134.0f }, { 'R', 112.0f }, { 'I', 30.0f }, { 'N', 114.0f } };
    constexpr float gap = 20.0f;

    juce::Path word;
    auto x = 396.0f;
    for (const auto& cell : cells)
    {
        const auto skeleton = letterSkeleton (cell.letter, x, cell.width);
        juce::Path outline;
        juce::PathStrokeType (stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (outline, skeleton);
        word.addPath (outline);
        x += cell.width + gap;
    }
    // Strokes of a letter overlap, as where the A's crossbar enters its legs; even-odd filling
    // would punch holes there.
    word.setUsingNonZeroWinding (true);
    return word;
}

/** Two periods of a wave that grows from a sine into a band-limited ramp, across the emblem. */
juce::Path emblemWave (juce::Point<float> c, float radius)
{
    juce::Path wave;
    constexpr int points = 320;
    for (int i = 0; i <= points; ++i)
    {
        const auto u = (float) i / (float) points;
        const auto phase = 2.0f * u * juce::MathConstants<float>::twoPi;
        auto v = 0.0f;
        // Harmonics 2 to 7 are weighted by u squared: absent at the left end, a quarter at the
        // middle, full at the right, where the sum is a seven-term ramp.
        for (int k = 1; k <= 7; ++k)
            v += (k == 1 ? 1.0f : u * u) * std::sin ((float) k * phase) / (float) k;
        const juce::Point<float> p { c.x - 0.74f * radius + u * 1.48f * radius, c.y - 0.36f * radius * v };
        if (i == 0)
            wave.startNewSubPath (p);
        else
            wave.lineTo (p);
    }
    return wave;
}

void paintEmblem (juce::Graphics& g)
{
    const juce::Point<float> c { 200.0f, 201.0f };
    constexpr float radius = 150.0f;
    const juce::Colour teal (0xff2fd6c8), violet (0xff7a5cff), deep (0xff0b1020);

    // Soft halo from stacked translucent discs.
    for (int n = 6; n >= 1; --n)
    {
        // Next to the ring all six discs overlap, giving 1 - 0.965^6, about 19 percent; at the
        // outer rim only one is left, 3.5 percent.
        g.setColour (teal.withAlpha (0.035f));
        const auto r = radius + 3.0f * (float) n;
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }

    g.setGradientFill (juce::ColourGradient (teal, c.x - radius, c.y - radius, violet, c.x + radius, c.y + radius, false));
    g.fillEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius);

    const auto inner = radius - 20.0f;
    g.setGradientFill (juce::ColourGradient (deep.brighter (0.25f), c.x, c.y - inner, deep, c.x, c.y + inner, false));
    g.fillEllipse (c.x - inner, c.y - inner, 2.0f * inner, 2.0f * inner);

    // Faint grid behind the wave, like a display.
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    for (int i = -3; i <= 3; ++i)
    {
        const auto d = (float) i * inner / 4.0f;
        // Half the chord at distance d, so the lines stop at the disc's edge: for i = 3, d is 97.5
        // and half is about 86.
        const auto half = std::sqrt (juce::jmax (0.0f, inner * inner - d * d));
        g.drawLine (c.x + d, c.y - half, c.x + d, c.y + half, 1.5f);
        g.drawLine (c.x - half, c.y + d, c.x + half, c.y + d, 1.5f);
    }

    const auto wave = emblemWave (c, inner);
    // Only the joint and end styles are taken from this; its width of 1 is not used.
    const juce::PathStrokeType round (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const float widths[] { 26.0f, 16.0f, 9.0f, 4.0f };
    const float alphas[] { 0.08f, 0.18f, 1.0f, 1.0f };
    for (int i = 0; i < 4; ++i)
    {
        auto colour = i == 3 ? juce::Colours::white : teal.interpolatedWith (violet, 0.35f);
        g.setColour (colour.withAlpha (alphas[i]));
        g.strokePath (wave, juce::PathStrokeType (widths[i], round.getJointStyle(), round.getEndStyle()));
    }

    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawEllipse (c.x - radius + 1.0f, c.y - radius + 1.0f, 2.0f * radius - 2.0f, 2.0f * radius - 2.0f, 2.0f);
}

void paintWordmark (juce::Graphics& g)
{
    const auto word = wordmark();
    // Flat cuts at the cap line and the baseline so every letter shares the same height.
    const juce::Rectangle<int> band (380, (int) letterTop, 800, (int) letterHeight);

    // Drop shadow: the outline offset down in stacked translucent layers.
    for (int n = 4; n >= 1; --n)
    {
        juce::Graphics::ScopedSaveState save (g);
        // The clip moves with the layer; held at the band, it would cut off the shadow below the
        // baseline, which reaches 8 units down.
        g.reduceClipRegion (band.translated (0, 2 * n));
        g.setColour (juce::Colours::black.withAlpha (0.12f));
        g.fillPath (word, juce::AffineTransform::translation (0.0f, 2.0f * (float) n));
    }

    {
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (band);
        juce::ColourGradient chrome (juce::Colour (0xfff7f9fc), 0.0f, letterTop, juce::Colour (0xff8e96a3), 0.0f,
                                     letterTop + letterHeight, false);
        // The two close stops, at about y = 197 and 205, make a sharp step in tone across the
        // middle of the letters.
        chrome.addColour (0.48, juce::Colour (0xffd5dbe3));
        chrome.addColour (0.52, juce::Colour (0xffa9b1bd));
        g.setGradientFill (chrome);
        g.fillPath (word);
    }

    // Accent rule under the word.
    const auto ruleY = letterTop + letterHeight + 26.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2fd6c8), 396.0f, ruleY, juce::Colour (0x007a5cff), 1116.0f, ruleY, false));
    g.fillRoundedRectangle (396.0f, ruleY, 720.0f, 6.0f, 3.0f);
}
} // namespace

void paint (juce::Graphics& g)
{
    paintEmblem (g);
    paintWordmark (g);
}

juce::Image render()
{
    // Cleared to transparent first, as paint fills no background.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}
} // namespace LogoArt
