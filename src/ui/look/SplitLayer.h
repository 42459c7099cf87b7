#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A finished layer kept as pieces that composite faster than the whole: rectangles of
    fully opaque pixels, kept without alpha and copied, and around them the rest, with alpha
    and trimmed of fully transparent rows and columns. Blending an ARGB pixel costs about
    three times copying one without alpha, and a layer whose middle is opaque (a cell face, a
    button, a screen) or that is mostly empty (text) mostly copies or skips.

    Copying an opaque pixel gives exactly what blending it would, and a transparent pixel
    changes nothing, so blitting the pieces equals blitting the whole layer. Message thread
    only. */
class SplitLayer
{
public:
    SplitLayer() = default;

    /** Splits layer (ARGB, premultiplied), rendered for the device-pixel box box. */
    static SplitLayer from (const juce::Image& layer, juce::Rectangle<int> box);

    /** Composites the pieces into g, whose physical pixel scale is scale. */
    void blit (juce::Graphics& g, float scale) const;

    /** The device-pixel box the layer covers (empty for none). */
    juce::Rectangle<int> box() const noexcept { return whole; }
    /** How many device pixels are copied without alpha, and how many blended. */
    int opaquePixels() const noexcept;
    int blendedPixels() const noexcept;

private:
    struct Piece
    {
        juce::Rectangle<int> box;
        juce::Image image;
    };
    juce::Rectangle<int> whole;
    /** Opaque pieces first (they never overlap the others), then the blended ones. */
    std::vector<Piece> pieces;
};
