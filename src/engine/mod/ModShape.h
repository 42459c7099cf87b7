#pragma once

#include "engine/mod/ShapePoint.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

//==============================================================================
/** The tension curve that bends shape segments, envelope stages, glides and the
    matrix's slot curves.

    @param x        position along the segment, clamped to 0..1 (NaN reads as 0)
    @param tension  -1..1 (clamped); 0 is straight, positive starts slowly and ends
                    steeply, negative the other way
    @returns        0..1, with 0 at x 0 and 1 at x 1
    [any]
*/
float shapeCurve (float x, float tension) noexcept;

/** The phase of a looping LFO: below 1 (or without a loop point, loopStart < 0) the phase
    wraps to 0..1; past 1 it keeps cycling through loopStart..1. A non-finite phase gives 0.
    [any]
*/
double wrapLoopPhase (double phase, float loopStart) noexcept;

//==============================================================================
/*  Point lists over the unit square: evaluation, per-point modulation, the built-in
    presets and the text form stored in the patch.

    A normalised list (see normaliseShape) holds at least two points in ascending x, the
    first at x 0 and the last at x 1; several points may share one x (a vertical jump).
*/
namespace Mod
{
    /** Number of shape-modulation inputs an LFO feeds its points (sources 1..5). */
    inline constexpr int numShapeInputs = 5;

    /** Input values of per-point modulation: entry 0 is never read (source 0 is "none"),
        entries 1..5 are the five inputs. */
    using ShapeInputs = std::array<float, numShapeInputs + 1>;

    /** Number of built-in shapes of shapePreset(). */
    inline constexpr int numShapePresets = 20;

    /** Value of a list of `count` points at x: the first y at or before the first point,
        the last y beyond the last point, in between the segment bent by its start point's
        tension. A count below 1 gives 0. Does not clamp the result. [any] */
    float evaluateShape (const ShapePoint* points, int count, float x) noexcept;

    /** evaluateShape() over a whole list. [any] */
    float evaluateShape (const std::vector<ShapePoint>& points, float x) noexcept;

    /** Writes a copy of `count` points to `out` with each point's sources applied:
        y and curve get their input added (clamped), an inner point's x moves by half its
        input without passing its neighbours. Sources outside 1..5 are ignored.
        @returns the number of points written, `count` (0 when negative). [any] */
    int modulateShape (const ShapePoint* points, int count, const ShapeInputs& inputs,
                       ShapePoint* out) noexcept;

    /** Built-in shape `index` (0..19; anything else gives the last one). The random
        shapes draw from JUCE's shared system generator, so each call differs.
        [message] Allocates. */
    std::vector<ShapePoint> shapePreset (int index);

    /** shapePreset() with the random shapes drawn from `random`: the same seed gives the
        same shape. [any thread that owns `random`] Allocates. */
    std::vector<ShapePoint> shapePreset (int index, juce::Random& random);

    /** The 20 preset names in menu order. [any] Allocates. */
    juce::StringArray shapePresetNames();

    /** The stored text form: "x,y,curve" with four decimals per point, followed by
        ",loop,xSource,ySource,curveSource" when the point loops or has a source; points
        joined by ";". [any] Allocates. */
    juce::String shapeToString (const std::vector<ShapePoint>& points);

    /** Reads the text form (also the older 2-, 3- and 4-field groups) and normalises the
        result, so empty or unreadable text gives the "Sine" preset. [any] Allocates. */
    std::vector<ShapePoint> shapeFromString (const juce::String& text);

    /** Sorts by x (stable), clamps x, y and curve, pins the ends to x 0 and 1; fewer than
        two points give the "Sine" preset. NaN reads as 0. [any] Allocates. */
    std::vector<ShapePoint> normaliseShape (std::vector<ShapePoint> points);
}
