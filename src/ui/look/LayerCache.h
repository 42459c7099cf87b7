#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <initializer_list>

/** Finished images of the themed surfaces (header, panels, screens) and controls (knobs,
    buttons, fader parts), so that a repaint blits one image in place of many gradient,
    texture and path layers. Controls use drawAnchored: their layers move with them, so
    every knob or button of one size and state shares one.

    A layer is what a painter draws into a transparent image covering the user-space bounds
    it can touch, at the physical pixel scale of the target context. A large layer (a
    window's background, a big panel) is kept as strips of whole device rows, and a paint
    makes only the strips its clip touches: a repaint of a few rows, as the bands after a
    theme or scale change are, does not wait for all of a full-window painter. Drawing
    with source-over is associative, so compositing the finished layer gives the pixels the
    painter would have drawn directly (within rounding). Entries are keyed by everything the
    painter depends on, the bounds and the scale; the least recently used are dropped beyond
    maxEntries or maxBytes. Message thread only.

    What a full 1600 x 864 editor frame keeps: about 14.5 MB at scale 1.0, 33 MB at 1.5 and
    60 MB at 2.0 (the header without alpha, ten panels, twenty screens, a small layer per knob
    value and per button state), in several hundred layers: a page of the textured themes
    alone needs more than 500. A frame needing more than maxBytes or maxEntries repaints
    some layers every time; turning knobs add a layer per new value, which the least
    recently used rule drops first. The bounds leave room for a second theme or scale, so
    that switching back finds its layers. */
namespace LayerCache
{
constexpr int maxEntries = 4096;
constexpr size_t maxBytes = (size_t) 80 << 20;

/** Up to 12 numbers naming what the layer depends on besides its bounds and scale. */
using Key = std::array<double, 12>;
Key makeKey (std::initializer_list<double> values) noexcept;

/** True when every number of key is finite. */
bool isFinite (const Key& key) noexcept;

/** The layer image for key, bounds and the context's scale, or nullptr when it is not cached. */
const juce::Image* find (const Key& key, juce::Rectangle<int> deviceBox, float scale) noexcept;
/** Keeps image under key, dropping the least recently used beyond the bounds; returns it. */
const juce::Image& store (const Key& key, juce::Rectangle<int> deviceBox, float scale, juce::Image image);

/** Drops every cached layer. */
void clear();
/** Bytes of pixels the cache holds now. */
size_t bytesInUse() noexcept;
/** Number of cached layers. */
int size() noexcept;

/** The device-pixel box (in user units times scale) covering bounds, or empty when a layer
    of that size should not be cached. */
juce::Rectangle<int> deviceBoxFor (juce::Rectangle<float> bounds, float scale) noexcept;
/** What a panel with a title can touch: its bounds and shadow, and a title that may reach
    past its right edge. */
juce::Rectangle<float> titledSurfaceBounds (juce::Rectangle<float> area, const juce::Font& font, const juce::String& title, int titleX);
/** The key of a titled surface drawn by painter (a number of the caller's choosing). */
Key titledSurfaceKey (double painter, juce::Rectangle<float> area, juce::Colour accent, const juce::String& title, int titleX);

/** The whole-unit user rectangle well inside core whose device pixels lie inside core at scale. */
juce::Rectangle<int> opaqueCoreFor (juce::Rectangle<float> core, float scale) noexcept;

/** Where a layer that moves with an anchor point lands on the device: the whole device
    pixels to move it by, and the anchor (user units) inside the layer's own frame, which
    keeps the anchor's fraction of a device pixel (to 1/64). valid is false for an anchor
    or scale that cannot be placed. */
struct Placement
{
    juce::Point<int> offset;
    juce::Point<float> anchor;
    bool valid = false;
};
Placement placementFor (juce::Point<float> anchor, float scale) noexcept;

/** Composites image, rendered for deviceBox at scale, into g; only the part inside the clip's
    bounds goes to the renderer. */
void blit (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> deviceBox, float scale);

/** The pixels a strip of a large layer holds, about. */
constexpr int tileArea = 32768;
/** How many strips of whole device rows a layer over box is kept in: 1 when it is small,
    else enough for about tileArea pixels each. */
int stripCount (juce::Rectangle<int> box) noexcept;
/** Strip index (0 at the top) of count strips of even height over box. */
juce::Rectangle<int> stripOf (juce::Rectangle<int> box, int index, int count) noexcept;

/** The device box (as deviceBoxFor's) covering g's clip at scale; box itself when the clip
    has no such box. */
juce::Rectangle<int> wantedBox (const juce::Graphics& g, float scale, juce::Rectangle<int> box) noexcept;

/** True when bounds times scale lies on whole device pixels, so that a painter that covers
    all of bounds with opaque paint leaves no partly covered pixel at its edges. */
bool coversWholePixels (juce::Rectangle<float> bounds, float scale) noexcept;

/** Draws what paint (called with a juce::Graphics&) draws inside bounds, through the cache.
    Falls back to painting directly when the layer would be empty or too large. When opaque
    is true the painter promises to cover all of bounds with opaque paint: the layer is then
    kept without alpha where that is exact, which halves its memory and copies faster. */
template <typename Paint>
void draw (juce::Graphics& g, juce::Rectangle<float> bounds, const Key& key, Paint&& paint, bool opaque = false)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto box = deviceBoxFor (bounds, scale);
    if (box.isEmpty())
        return paint (g);

    const auto format = opaque && coversWholePixels (bounds, scale) ? juce::Image::RGB : juce::Image::ARGB;
    const auto wanted = wantedBox (g, scale, box);
    for (int i = 0, n = stripCount (box); i < n; ++i)
    {
        const auto strip = stripOf (box, i, n);
        if (! strip.intersects (wanted))
            continue;
        auto* image = find (key, strip, scale);
        if (image == nullptr)
        {
            juce::Image layer (format, strip.getWidth(), strip.getHeight(), true);
            {
                juce::Graphics lg (layer);
                lg.addTransform (juce::AffineTransform::scale (scale).translated ((float) -strip.getX(), (float) -strip.getY()));
                paint (lg);
            }
            image = &store (key, strip, scale, std::move (layer));
        }
        blit (g, *image, strip, scale);
    }
}
/** As draw, for a painter whose picture depends on its place only through anchor, so that
    one layer serves every place with the same fraction of a device pixel (knobs and buttons
    of one size and state share it wherever they sit). paint is called with a
    juce::Graphics& and the anchor to draw at; reach is what it can touch, relative to that
    anchor. The last two numbers of key must be left 0: they hold the anchor's fraction. */
template <typename Paint>
void drawAnchored (juce::Graphics& g, juce::Point<float> anchor, juce::Rectangle<float> reach, Key key, Paint&& paint)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto placed = placementFor (anchor, scale);
    // A key holding NaN never matches itself: such a picture is drawn, not kept.
    const auto box = placed.valid && isFinite (key) ? deviceBoxFor (reach + placed.anchor, scale) : juce::Rectangle<int>();
    if (box.isEmpty())
        return paint (g, anchor);

    jassert (key[10] == 0.0 && key[11] == 0.0);
    key[10] = (double) placed.anchor.x * (double) scale;
    key[11] = (double) placed.anchor.y * (double) scale;
    auto* image = find (key, box, scale);
    if (image == nullptr)
    {
        juce::Image layer (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
        {
            juce::Graphics lg (layer);
            lg.addTransform (juce::AffineTransform::scale (scale).translated ((float) -box.getX(), (float) -box.getY()));
            paint (lg, placed.anchor);
        }
        image = &store (key, box, scale, std::move (layer));
    }
    blit (g, *image, box + placed.offset, scale);
}

/** The up to four bands of box around inner (inner inside box): above, below, left and right
    of it; a band that would be empty is empty. */
std::array<juce::Rectangle<int>, 4> bandsAround (juce::Rectangle<int> box, juce::Rectangle<int> inner) noexcept;

/** As draw, for a painter that promises to cover core (user space, inside bounds) with opaque
    paint. The layer is kept in pieces: the pixels inside core in an image without alpha, which
    is copied, and the bands around it, which are blended. Only the pieces are kept: the
    translucent rim is read from small images of its own, not from rows of a layer as large as
    the surface. */
template <typename Paint>
void drawWithOpaqueCore (juce::Graphics& g, juce::Rectangle<float> bounds, const Key& key, juce::Rectangle<float> core, Paint&& paint)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto box = deviceBoxFor (bounds, scale);
    const auto inner = box.isEmpty() ? juce::Rectangle<int>() : opaqueCoreFor (core, scale);
    if (inner.isEmpty() || ! box.contains (deviceBoxFor (inner.toFloat(), scale)))
        return draw (g, bounds, key, std::forward<Paint> (paint));

    const auto innerBox = deviceBoxFor (inner.toFloat(), scale);
    const auto wanted = wantedBox (g, scale, box);
    for (int s = 0, n = stripCount (box); s < n; ++s)
    {
        const auto strip = stripOf (box, s, n);
        if (! strip.intersects (wanted))
            continue;
        const auto middle = innerBox.getIntersection (strip);
        const auto bands = bandsAround (strip, middle);

        // The pieces are entries of their own under the same key, told apart by their boxes.
        std::array<juce::Image, 5> pieces;
        const auto pieceBox = [&] (size_t i) { return i == 0 ? middle : bands[i - 1]; };
        bool complete = true;
        for (size_t i = 0; i < pieces.size(); ++i)
            if (! pieceBox (i).isEmpty())
            {
                if (auto* found = find (key, pieceBox (i), scale))
                    pieces[i] = *found;
                else
                    complete = false;
            }

        if (! complete)
        {
            juce::Image layer (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
            {
                juce::Graphics lg (layer);
                lg.addTransform (juce::AffineTransform::scale (scale).translated ((float) -strip.getX(), (float) -strip.getY()));
                paint (lg);
            }
            for (size_t i = 0; i < pieces.size(); ++i)
                if (const auto b = pieceBox (i); ! b.isEmpty() && ! pieces[i].isValid())
                {
                    const auto part = layer.getClippedImage (b.translated (-strip.getX(), -strip.getY()));
                    pieces[i] = store (key, b, scale, i == 0 ? part.convertedToFormat (juce::Image::RGB) : part.createCopy());
                }
        }

        for (size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].isValid())
                blit (g, pieces[i], pieceBox (i), scale);
    }
}
} // namespace LayerCache
