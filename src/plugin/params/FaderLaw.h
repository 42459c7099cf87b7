#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  The fader law of the level parameters.

    A level parameter stores a linear gain from 0 to 10^0.6 (+12 dB). Its normalised
    position follows four breakpoints: 0.10 is -36 dB, 0.35 is -12 dB, 0.62 is unity gain
    and 1.00 is +12 dB, with the level in decibels linear between neighbours and a straight
    line in gain from silence up to -36 dB. All functions are pure and may run on any thread.
*/
namespace FaderLaw
{
    /** The largest gain, 10^0.6 (about 3.981, +12 dB). */
    float maxGain() noexcept;

    /** The linear gain at fader position 0..1 (clamped). [any] */
    float gainFromPosition (float position01) noexcept;

    /** The fader position 0..1 of a linear gain; 0 at or below silence, 1 at or above
        maxGain(). [any] */
    float positionFromGain (float gainLinear) noexcept;

    /** The range 0..maxGain() with the law above and snapping that clamps to the range.
        [any] Allocates. */
    juce::NormalisableRange<float> range();
}
