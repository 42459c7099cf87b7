/*
 * Draws short fitted texts by giving LayerCache a key and a painter for each. drawFittedText first
 * drops what would not show, then sends long texts straight to the graphics context, and builds
 * the key for the rest, with the font reduced to one number by fontKey. originOnWholePixel is a
 * separate test that draws nothing.
 */
#include "ui/look/CachedText.h"

#include "ui/look/LayerCache.h"

#include <cmath>

namespace CachedText
{
namespace
{
/** Every property of font that changes its glyphs, as one number exact in a double. */
double fontKey (const juce::Font& font)
{
    const auto description = font.getTypefaceName() + "|" + font.getTypefaceStyle() + "|" + juce::String (font.getHeight(), 5) + "|"
                           + juce::String (font.getExtraKerningFactor(), 5) + "|" + juce::String (font.getHorizontalScale(), 5) + "|"
                           + juce::String ((int) font.isUnderlined());
    // Cut to 52 bits because a double holds every integer exactly only up to 2^53.
    return (double) ((juce::uint64) description.hashCode64() & ((1ull << 52) - 1));
}

void drawDirectly (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, juce::Rectangle<int> area,
                   juce::Justification justification, int maxLines, float minimumHorizontalScale)
{
    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (text, area, justification, maxLines, minimumHorizontalScale);
}
} // namespace

bool originOnWholePixel (const juce::Component& c, float scale)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (p->isTransformed())
            return false;
    const auto origin = c.getTopLevelComponent()->getLocalPoint (&c, juce::Point<int>()).toFloat() * scale;
    // Allows for float rounding and rejects infinities and NaN. An origin of 12 at scale 1.25
    // gives 15 and passes; 10 gives 12.5 and fails.
    const auto whole = [] (float v) { return std::isfinite (v) && std::abs (v - std::round (v)) < 1.0e-3f; };
    return whole (origin.x) && whole (origin.y);
}

void drawFittedText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                     juce::Rectangle<int> area, juce::Justification justification, int maxLines, float minimumHorizontalScale)
{
    if (text.isEmpty() || area.isEmpty() || colour.isTransparent() || ! g.getInternalContext().clipRegionIntersects (area))
        return;
    if (text.length() > maxCachedLength)
        return drawDirectly (g, text, font, colour, area, justification, maxLines, minimumHorizontalScale);

    // Fitted text stays in its box but for anti-aliasing and a few glyphs' overhang; every
    // pixel of margin is blended again on each repaint.
    const auto margin = std::ceil (0.25f * font.getHeight()) + 2.0f;
    // Relative to the box's corner: a 100 x 20 box with a font height of 16 gets a margin of 6, so
    // 112 x 32 from -6, -6.
    const auto reach = juce::Rectangle<float> ((float) area.getWidth(), (float) area.getHeight()).expanded (margin);
    const auto hash = (juce::uint64) text.hashCode64();
    // A property that changes the pixels has to be part of the key, or a layer made for another
    // value could be drawn. The text's hash goes in as two 32-bit halves, each exact in a double.
    // The position stays out, so equal captions in equal boxes make equal keys.
    const auto key = LayerCache::makeKey ({ 41.0, (double) (hash >> 32), (double) (hash & 0xffffffffu), fontKey (font),
                                            (double) colour.getARGB(), (double) area.getWidth(), (double) area.getHeight(),
                                            (double) justification.getFlags(), (double) maxLines, (double) minimumHorizontalScale });
    LayerCache::drawAnchored (g, area.getPosition().toFloat(), reach, key,
                              [&] (juce::Graphics& lg, juce::Point<float> p)
                              {
                                  juce::GlyphArrangement glyphs;
                                  glyphs.addFittedText (font, text, p.x, p.y, (float) area.getWidth(), (float) area.getHeight(),
                                                        justification, maxLines, minimumHorizontalScale);
                                  lg.setColour (colour);
                                  glyphs.draw (lg);
                              });
}
} // namespace CachedText
