#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Short texts drawn through LayerCache: laying out and filling the glyphs of a caption or a
    value costs far more than blitting the finished text, and most texts of a page stay the
    same from one repaint to the next. A text is one layer per string, font, colour, box,
    justification and device-pixel phase (to 1/64), kept with the other layers of LayerCache
    and dropped with them by its bounds. Message thread only. */
namespace CachedText
{
/** Longer texts are drawn directly: they are rarely repeated and their layers are large. */
constexpr int maxCachedLength = 48;

/** True when c's origin lies on a whole device pixel at scale (no transform above it), so
    that a layer moved with it lands exactly where direct painting would. */
bool originOnWholePixel (const juce::Component& c, float scale);

/** Draws what Graphics::drawFittedText draws with font and colour, through the cache. */
void drawFittedText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                     juce::Rectangle<int> area, juce::Justification justification, int maxLines, float minimumHorizontalScale);
} // namespace CachedText
