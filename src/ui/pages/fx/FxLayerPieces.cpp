#include "ui/pages/fx/FxLayerPieces.h"

namespace FxLayerPieces
{
void blitWithinClip (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> deviceBox, float scale)
{
    // The renderer cuts the clip out of an edge table covering all of the image it draws,
    // however little of it the clip keeps: the part outside the clip's bounds is left out
    // first (a sub-image shares the layer's pixels).
    const auto clip = g.getClipBounds();
    if (clip.isEmpty())
        return;
    const auto wanted = LayerCache::deviceBoxFor (clip.toFloat(), scale);
    if (wanted.isEmpty() || wanted.contains (deviceBox))
        return LayerCache::blit (g, image, deviceBox, scale);

    const auto part = wanted.getIntersection (deviceBox);
    if (! part.isEmpty())
        LayerCache::blit (g, image.getClippedImage (part - deviceBox.getPosition()), part, scale);
}

void blit (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> deviceBox, float scale,
           const juce::RectangleList<int>& pieces)
{
    if (g.isClipEmpty())
        return;

    for (const auto& piece : pieces)
    {
        if (! g.clipRegionIntersects (piece))
            continue;
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (piece))
            blitWithinClip (g, image, deviceBox, scale);
    }

    const juce::Graphics::ScopedSaveState saved (g);
    for (const auto& piece : pieces)
        g.excludeClipRegion (piece);
    if (! g.isClipEmpty())
        blitWithinClip (g, image, deviceBox, scale);
}
} // namespace FxLayerPieces
