#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <span>
#include <vector>

/*  Drawing helpers shared by the Lab's components: its font, the chamfered outline, the
    star-field background and the glowing strand and tip primitives. Stateless; message thread.
*/

/** The default typeface at height with style flags (1 bold, 0 plain), extra kerning 0.12. */
juce::Font labFont (float height, int styleFlags);

/** The rectangle's outline with its four corners cut at 45 degrees by cut, clockwise from
    (x + cut, y). */
juce::Path chamferedPanelPath (float x, float y, float w, float h, float cut);

/** The Lab views' background: a dark radial gradient and 70 fixed stars twinkling with time. */
void drawLabStarfield (juce::Graphics& g, juce::Rectangle<float> bounds, float time);

/** A glowing multicoloured line through screen points, drawn in pieces of three segments;
    pieces outside cullArea grown by 40 pixels are skipped. Nothing for fewer than two points
    or alpha <= 0. */
void drawLabStrand (juce::Graphics& g, const std::vector<juce::Point<float>>& points, float width,
                    float phase, float alpha, juce::Rectangle<float> cullArea);

/** Adds to path one outline of the polyline through points drawn as round-capped segments,
    segment j (from points[j] to points[j + 1]) widths[j] wide: the union of those capsules,
    filled with the non-zero rule. Inner corners are joined through the corner point and outer
    ones follow an arc whose points lie within tolerance of the round joint. Zero-length
    segments are skipped; nothing for fewer than two points, a missing width or no width. */
void addLabTaperedLine (juce::Path& path, std::span<const juce::Point<float>> points, std::span<const float> widths, float tolerance);

/** A glowing dot: a radial glow of radius 3 size and a white core of diameter 1.2 size. */
void drawLabTip (juce::Graphics& g, juce::Point<float> point, float size, float alpha, juce::Colour colour);

/** colour with its alpha replaced by round(alpha * 255) clamped to 0..255. */
juce::Colour labAlpha (juce::Colour colour, float alpha);
