#include "ui/look/SplitLayer.h"

#include "ui/look/LayerCache.h"

namespace
{
/** A standalone copy of part of image (a clipped image shares, and keeps, all of it). */
juce::Image copyOf (const juce::Image& image, juce::Rectangle<int> area, juce::Image::PixelFormat format)
{
    juce::Image out (format, area.getWidth(), area.getHeight(), false);
    out.clear (out.getBounds());
    juce::Graphics g (out);
    g.drawImageAt (image.getClippedImage (area), 0, 0);
    return out;
}

/** Reads the alpha of a premultiplied ARGB layer. */
struct Alpha
{
    explicit Alpha (const juce::Image& layer) : data (layer, juce::Image::BitmapData::readOnly) {}

    juce::uint8 at (int x, int y) const noexcept
    {
        return reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha();
    }
    /** True when every pixel of row y from x0 to x1 is opaque (or, opaque false, clear). */
    bool rowIs (int y, int x0, int x1, bool opaque) const noexcept
    {
        const auto wanted = opaque ? 0xff : 0;
        for (int x = x0; x < x1; ++x)
            if (at (x, y) != wanted)
                return false;
        return true;
    }
    bool columnIsClear (int x, int y0, int y1) const noexcept
    {
        for (int y = y0; y < y1; ++y)
            if (at (x, y) != 0)
                return false;
        return true;
    }

    const juce::Image::BitmapData data;
};

/** area less its fully transparent outer rows and columns. */
juce::Rectangle<int> trimmed (const Alpha& alpha, juce::Rectangle<int> area)
{
    auto top = area.getY(), bottom = area.getBottom(), left = area.getX(), right = area.getRight();
    while (top < bottom && alpha.rowIs (top, left, right, false))
        ++top;
    while (bottom > top && alpha.rowIs (bottom - 1, left, right, false))
        --bottom;
    while (left < right && alpha.columnIsClear (left, top, bottom))
        ++left;
    while (right > left && alpha.columnIsClear (right - 1, top, bottom))
        --right;
    return juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
}

/** The largest rectangle of opaque pixels in area spanning the opaque run through its middle. */
juce::Rectangle<int> opaqueMiddle (const Alpha& alpha, juce::Rectangle<int> area)
{
    const auto cx = area.getCentreX(), cy = area.getCentreY();
    if (area.isEmpty() || alpha.at (cx, cy) != 0xff)
        return {};
    auto left = cx, right = cx + 1;
    while (left > area.getX() && alpha.at (left - 1, cy) == 0xff)
        --left;
    while (right < area.getRight() && alpha.at (right, cy) == 0xff)
        ++right;
    auto top = cy, bottom = cy + 1;
    while (top > area.getY() && alpha.rowIs (top - 1, left, right, true))
        --top;
    while (bottom < area.getBottom() && alpha.rowIs (bottom, left, right, true))
        ++bottom;
    return juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
}

/** Splits a part with alpha at rows, then at runs of columns, that are fully transparent. */
void addBlended (const Alpha& alpha, juce::Rectangle<int> area, std::vector<juce::Rectangle<int>>& out)
{
    area = trimmed (alpha, area);
    if (area.isEmpty())
        return;
    for (int y = area.getY() + 1; y < area.getBottom() - 1; ++y)
        if (alpha.rowIs (y, area.getX(), area.getRight(), false))
        {
            addBlended (alpha, area.withBottom (y), out);
            addBlended (alpha, area.withTop (y + 1), out);
            return;
        }
    // A gap of a few clear columns is worth a second piece (text, a row of numbers).
    constexpr int gap = 6;
    for (int x = area.getX() + 1, clear = 0; x < area.getRight() - 1; ++x)
    {
        clear = alpha.columnIsClear (x, area.getY(), area.getBottom()) ? clear + 1 : 0;
        if (clear == gap)
        {
            addBlended (alpha, area.withRight (x - gap + 1), out);
            addBlended (alpha, area.withLeft (x), out);
            return;
        }
    }
    out.push_back (area);
}

/** Takes the opaque middle of area, then does the same in the strips around it. */
void split (const Alpha& alpha, juce::Rectangle<int> area, int depth, std::vector<juce::Rectangle<int>>& opaque,
            std::vector<juce::Rectangle<int>>& blended)
{
    area = trimmed (alpha, area);
    if (area.isEmpty())
        return;
    // Below a few hundred pixels a piece costs more to place than its copy saves.
    const auto m = depth < 4 ? opaqueMiddle (alpha, area) : juce::Rectangle<int>();
    if (m.getWidth() * m.getHeight() < 256)
        return addBlended (alpha, area, blended);

    opaque.push_back (m);
    split (alpha, area.withBottom (m.getY()), depth + 1, opaque, blended);
    split (alpha, area.withTop (m.getBottom()), depth + 1, opaque, blended);
    split (alpha, juce::Rectangle<int>::leftTopRightBottom (area.getX(), m.getY(), m.getX(), m.getBottom()), depth + 1, opaque, blended);
    split (alpha, juce::Rectangle<int>::leftTopRightBottom (m.getRight(), m.getY(), area.getRight(), m.getBottom()), depth + 1, opaque, blended);
}
} // namespace

SplitLayer SplitLayer::from (const juce::Image& layer, juce::Rectangle<int> box)
{
    SplitLayer out;
    if (! layer.isValid() || layer.getFormat() != juce::Image::ARGB || box.isEmpty() || layer.getBounds() != box.withZeroOrigin())
        return out;

    out.whole = box;
    std::vector<juce::Rectangle<int>> opaque, blended;
    {
        const Alpha alpha (layer);
        split (alpha, layer.getBounds(), 0, opaque, blended);
    }
    for (const auto& r : opaque)
        out.pieces.push_back ({ r + box.getPosition(), copyOf (layer, r, juce::Image::RGB) });
    for (const auto& r : blended)
        out.pieces.push_back ({ r + box.getPosition(), copyOf (layer, r, juce::Image::ARGB) });
    return out;
}

void SplitLayer::blit (juce::Graphics& g, float scale) const
{
    for (const auto& piece : pieces)
        LayerCache::blit (g, piece.image, piece.box, scale);
}

int SplitLayer::opaquePixels() const noexcept
{
    auto n = 0;
    for (const auto& piece : pieces)
        if (piece.image.getFormat() == juce::Image::RGB)
            n += piece.box.getWidth() * piece.box.getHeight();
    return n;
}

int SplitLayer::blendedPixels() const noexcept
{
    auto n = 0;
    for (const auto& piece : pieces)
        if (piece.image.getFormat() != juce::Image::RGB)
            n += piece.box.getWidth() * piece.box.getHeight();
    return n;
}
