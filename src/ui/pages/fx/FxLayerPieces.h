#pragma once

#include "ui/look/LayerCache.h"

#include <juce_graphics/juce_graphics.h>

/** Draws a cached layer through a clip made of many small rectangles, as the FX rack's
    animation frames paint (every display, value strip and meter of up to 24 modules).

    Composited through such a clip in one go, a layer is first turned into an edge table
    covering the whole layer and cut by every gap between the rectangles; that costs far more
    than the few pixels it copies. The painter here names the pieces where it expects
    the clip to fall: each piece the clip touches is copied under that piece alone, and
    whatever of the clip lies outside every piece is copied once more in the ordinary way. Each
    device pixel is still composited once, so the result is what LayerCache::draw gives.
    Message thread only. */
namespace FxLayerPieces
{
/** Composites image (rendered for deviceBox at scale) into g: piece by piece where the clip
    meets pieces (non-overlapping, user units, as RectangleList keeps them), then the rest. */
void blit (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> deviceBox, float scale,
           const juce::RectangleList<int>& pieces);

/** As LayerCache::draw, with the copy made by blit over pieces. */
template <typename Paint>
void draw (juce::Graphics& g, juce::Rectangle<float> bounds, const LayerCache::Key& key,
           const juce::RectangleList<int>& pieces, Paint&& paint)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto box = LayerCache::deviceBoxFor (bounds, scale);
    if (box.isEmpty())
        return paint (g);

    auto* image = LayerCache::find (key, box, scale);
    if (image == nullptr)
    {
        juce::Image layer (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        {
            juce::Graphics lg (layer);
            lg.addTransform (juce::AffineTransform::scale (scale).translated ((float) -box.getX(), (float) -box.getY()));
            paint (lg);
        }
        image = &LayerCache::store (key, box, scale, std::move (layer));
    }
    blit (g, *image, box, scale, pieces);
}
} // namespace FxLayerPieces
