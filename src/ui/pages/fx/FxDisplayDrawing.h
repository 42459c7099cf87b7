#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Small drawing helpers shared by the effect displays and the effect module faces: the
// themed curve stroke, a pinned hash for dotted and grainy pictures, and the band weights
// of the splitter pictures. Message thread for the painters; the numbers are pure.

/** Strokes a display curve: in "Studio Hardware 2.0" (theme 3) with strokeGlowPath at
    intensity 1; elsewhere twice with curved joints and rounded ends, first in colour at
    alpha 41/255 and 3.2 x width, then in colour at width. Nothing for an empty path or an
    empty clip. */
void strokeFxCurve (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width);

/** Fills in colour what a round-jointed stroke `width` wide along the graph through points
    (running left to right) covers, one span per device-pixel column: for a dense, steep
    curve a fraction of the cost of stroking its path. A line thinner than a device pixel
    is drawn one pixel wide at a proportionally lower alpha. Leaves colour set on g. */
void fillGraphStroke (juce::Graphics& g, const std::vector<juce::Point<float>>& points, juce::Colour colour, float width);

/** strokeFxCurve's passes, each drawn with fillGraphStroke. */
void strokeFxGraph (juce::Graphics& g, const std::vector<juce::Point<float>>& points, juce::Colour colour, float width);

/** The points pointAt (i) for i = 0..count, for strokeFxGraph and the like. */
template <typename PointAt>
std::vector<juce::Point<float>> graphPoints (int count, PointAt&& pointAt)
{
    std::vector<juce::Point<float>> points ((size_t) juce::jmax (0, count + 1));
    for (int i = 0; i <= count; ++i)
        points[(size_t) i] = pointAt (i);
    return points;
}

/** A value 0..1 from n: x = n x 0x9E3779B1, x ^= x >> 13, x x= 0x5BD1E995, x ^= x >> 15,
    (x & 0x3FF) / 1023, all in wrapping 32-bit arithmetic. */
float hashUnit (std::uint32_t n) noexcept;

/** The same finaliser without the first multiplication (for seeds already spread). */
float hashFinalise (std::uint32_t x) noexcept;

/** A fourth-order high-pass weight at f for a corner fc: q / (q + 1) with q = (f / fc)^4. */
float highPassWeight4 (float f, float fc) noexcept;

/** The matching low-pass weight: 1 / (q + 1). */
float lowPassWeight4 (float f, float fc) noexcept;

/** c moved toward white by amount (each channel 255 - (255 - c) x (1 - amount)), alpha kept. */
juce::Colour towardWhite (juce::Colour c, float amount) noexcept;
