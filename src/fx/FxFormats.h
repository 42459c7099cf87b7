#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/*  Value-to-text attributes of the effect parameters.

    Each function returns fresh attributes whose text functions are pure, so a host may call
    them on any thread. The texts themselves are the shared parameter texts (fxTimeText,
    fxRatioText and the rest); these functions only bind them to attributes. [any] Allocates.
*/
namespace Fx
{
    /** Decibels with one decimal: "-18.0 dB". */
    juce::AudioParameterFloatAttributes decibelFormat();

    /** A time held in milliseconds: "2.5 ms", "375 ms", "1.50 s". */
    juce::AudioParameterFloatAttributes msFormat();

    /** A bipolar amount -1..1 in percent with a sign on positive values: "+25%", "0%". */
    juce::AudioParameterFloatAttributes signedPercentFormat();

    /** A compressor ratio: "4.0:1", "12:1", "Limit" from 19.9 up. */
    juce::AudioParameterFloatAttributes ratioFormat();

    /** A delay time multiplier: "--", "Trip", "Dot" or "x0.75". */
    juce::AudioParameterFloatAttributes multiplierFormat();

    /** A frequency shift in hertz shown as a percentage of 2 kHz: "+6.00%", "-100.0%". */
    juce::AudioParameterFloatAttributes shiftFormat();

    /** A tempo division held as an index into the note divisions, longest first: the name at
        the rounded, clamped index, and back from a name (trimmed, exact) to its index, 0 when
        no name matches. The names are copied when the attributes are made. */
    juce::AudioParameterFloatAttributes beatFormat();
}
