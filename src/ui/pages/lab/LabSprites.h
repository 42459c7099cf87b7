#pragma once

#include <juce_graphics/juce_graphics.h>

/*  Small round shapes the Lab views paint by the hundred each frame (bud glows and cores,
    particles, stars), blitted from cached images in place of a path and edge table each.

    A sprite is rendered at the context's physical pixel scale for its colour (without alpha),
    its size and the fraction of a device pixel its centre falls on, and composited at whole
    device pixels with the colour's alpha as opacity. Centres are rounded to a quarter of a
    device pixel for discs and half of one for glows, disc radii to an eighth of a pixel and
    glow radii to 3 %: no edge moves visibly, and the sprites of a frame come in a bounded set
    that turning the view reuses. The cache keeps two generations of at most maxBytes each;
    a sprite unused for a generation is dropped. Shapes too large for a sprite are painted
    directly. Like every painter here, the device pixel grid is taken to meet the context's
    user origin at whole pixels. Message thread only.
*/
namespace LabSprites
{
/** Bytes of sprite pixels one generation of the cache may hold. */
constexpr size_t maxBytes = (size_t) 6 << 20;

/** What g.setColour (colour) and g.fillEllipse of the circle at centre with radius paint. */
void fillDisc (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);

/** What a radial gradient from colour at centre to transparent at radius, filling the
    circle of that radius, paints. Nothing for a radius <= 0. */
void fillGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour);

/** As fillGlow, with the gradient filling ellipse (relative to centre) in place of its circle. */
void fillGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, juce::Rectangle<float> ellipse);

/** Drops every cached sprite. */
void clear();
/** Number of cached sprites. */
int size() noexcept;
/** Bytes of pixels the cached sprites hold. */
size_t bytesInUse() noexcept;
} // namespace LabSprites
