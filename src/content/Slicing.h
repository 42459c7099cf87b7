#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class SampleData;

/** How one sample oscillator divides its sample into slices, each played by its own note. */
struct SliceSettings
{
    static constexpr int maxPoints = 128;

    int mode = 0;               ///< 0 off, 1 "Slice Auto", 2 "Slice Manual"
    int play = 1;               ///< 0 "Play Slice To End", 1 "Play Single Slice"
    int rootNote = 60;          ///< note of the first slice, 0..127
    float threshold = 0.5f;     ///< detection threshold of the auto mode, 0..1
    std::vector<float> points;  ///< slice starts as fractions of the sample, ascending
};

/** The slice starts found at the attacks of a sample's mid channel, as fractions of its
    length: always 0 first, then at most 127 more, ascending and at least 50 ms apart. A
    threshold of 0 finds soft attacks, 1 only strong ones. [message] Allocates. */
std::vector<float> detectSlices (const SampleData& sample, float threshold);

/** Sorts points, drops each one within 0.00001 of the point kept before it and keeps at
    most 128. [any] Allocates. */
void normaliseSlicePoints (std::vector<float>& points);

/** The points as stored: each with exactly 6 decimals, joined by ",". [any] Allocates. */
juce::String slicePointsToString (const std::vector<float>& points);

/** Reads the stored points in their order, empty pieces skipped and each clamped to 0..1.
    [any] Allocates. */
std::vector<float> slicePointsFromString (const juce::String& text);

/** The state key "osc" + (oscillator + 1) + "Slice" + name. [any] */
juce::Identifier sliceKey (int oscillator, const juce::String& name);

/** The length in beats of a clip holding a sample of `beats` beats: whole bars when the
    sample is within 3 % of them, else the nearest quarter beat (at least 0.25). [any] */
double sliceClipLength (double beats);
