/*
 * Copies a cached layer in separate clipped passes; pieces must not overlap, or translucent pixels
 * would be composited twice.
 */
#include "ui/pages/fx/FxLayerPieces.h"

namespace FxLayerPieces
{
void blit (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> deviceBox, float scale,
           const juce::RectangleList<int>& pieces)
{
    if (g.isClipEmpty())
        return;

    for (const auto& piece : pieces)
    {
        if (! g.clipRegionIntersects (piece))
            continue;
        // Restores the clip after each piece; otherwise the next, disjoint piece would meet an
        // empty clip.
        const juce::Graphics::ScopedSaveState saved (g);
        if (g.reduceClipRegion (piece))
            LayerCache::blit (g, image, deviceBox, scale);
    }

    const juce::Graphics::ScopedSaveState saved (g);
    for (const auto& piece : pieces)
        g.excludeClipRegion (piece);
    if (! g.isClipEmpty())
        LayerCache::blit (g, image, deviceBox, scale);
}
} // namespace FxLayerPieces
