#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  Cutting a sampled sound into wavetable frames of 2048 samples, by eight methods: four
    cut one pitch period per frame (so each frame is one cycle of the sound), four rebuild
    each frame from the magnitude spectrum of a block of the sound. All functions are pure
    and may run on any thread but the audio thread (they allocate).
*/

/** The eight method names; the index is the method number. [any] */
juce::StringArray tableConversionMethodNames();

/** Frames of 2048 floats cut from samples by a method (clamped to 0..7), at most 256 of
    them and normalised together to a peak of 1; empty when nothing could be cut (fewer
    than 256 samples, or too short for one period or block). [any] Allocates. */
std::vector<std::vector<float>> sampleToTableFrames (const std::vector<float>& samples, double sampleRate, int method);

/** The pitch period of samples[0 .. count) in samples (fractional), by normalised
    autocorrelation over 40 Hz .. 2000 Hz, or 0 when no clear pitch is found. [any] */
double detectPitch (const float* samples, int count, double sampleRate);

/** One frame of 2048 samples read by Catmull-Rom interpolation from the fractional range
    [start, start + length) of samples (indexes clamped to the sound); when a whole period
    exists before start, the frame's last 15 % fades with equal power into the sound one
    period earlier, so the frame loops without a click. [any] Allocates. */
std::vector<float> extractCycleFrame (const std::vector<float>& samples, double start, double length);
