#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A closed path drawn in the unit square, travelled by an LFO in "Path" mode.

    A value type: the processor keeps one per LFO and renders it into the LFO's tables
    (LfoPathTable) on the message thread. The path runs through its points in order as a
    closed Catmull-Rom spline; an excluded point breaks it: the segment that starts there is
    not travelled and the lap jumps across it without spending time.
*/
struct LfoPath
{
    struct Point
    {
        float x = 0.5f;
        float y = 0.5f;
    };

    /** Number of built-in paths of preset(). */
    static constexpr int numPresets = 8;

    std::vector<Point> points;
    std::vector<int> excluded;   ///< indexes into points; tidy with tidyExcluded()

    //==============================================================================
    /** Built-in path n (0..7; anything else gives 0, "Circle"). "Random Loop" draws from
        JUCE's shared system generator. [message] Allocates. */
    static LfoPath preset (int n);

    /** The eight preset names in menu order. [any] Allocates. */
    static juce::StringArray presetNames();

    /** Reads "x,y;x,y;...|i,j": fewer than three points give preset 0. [any] Allocates. */
    static LfoPath fromString (const juce::String& text);

    /** The stored text: points as "x,y" with four decimals joined by ";", then "|" and the
        excluded indexes joined by "," when there are any. [any] Allocates. */
    juce::String toString() const;

    //==============================================================================
    /** The point at `phase` of one lap on the spline (whole laps are ignored), each
        coordinate clamped to 0..1; (0.5, 0.5) without points. Ignores exclusions. [any] */
    Point pointAt (float phase) const noexcept;

    /** Fills outX and outY with n values: one lap at constant speed, starting at the first
        visited point. [message] Allocates working memory. */
    void render (float* outX, float* outY, int n) const;

    /** Drops out-of-range and repeated indexes, sorts the rest and keeps fewer indexes
        than points, so at least one point stays visited. [any] */
    void tidyExcluded();
};
