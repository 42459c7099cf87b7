#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/*  Value-to-text functions of the instrument and effect parameters.

    Each text function takes the real (not normalised) value and is pure, so the host may
    call it on any thread; all of them allocate the returned text. The attribute builders
    set only the string-from-value function, so typed text is parsed by JUCE's default
    (the number at the start of the text, in real units).
*/
namespace ParamFormat
{
    //==========================================================================
    /** round(v x 100) + "%": 0.25 -> "25%". [any] */
    juce::String percentText (float v);

    /** "1.50 kHz" from 1000 Hz up (by magnitude), "9.50 Hz" below 10 Hz, else whole hertz
        ("440 Hz"). [any] */
    juce::String hertzText (float hz);

    /** Whole milliseconds below one second ("15 ms"), else seconds with two decimals
        ("1.50 s"). [any] */
    juce::String secondsText (float seconds);

    /** The value with a fixed number of decimals (0: JUCE's compact form) and a suffix. [any] */
    juce::String withSuffixText (float v, int decimals, const juce::String& suffix);

    /** A linear gain in decibels with one decimal, floored at -100 dB; gains at or below
        0.0001 read "-inf dB". [any] */
    juce::String decibelsText (float gain);

    /** A pan position -1..1 as "L50", "C" or "R100". [any] */
    juce::String panText (float pan);

    //==========================================================================
    /** Float attributes showing percentText. */
    juce::AudioParameterFloatAttributes percent();

    /** Float attributes showing hertzText. */
    juce::AudioParameterFloatAttributes hertz();

    /** Float attributes showing secondsText. */
    juce::AudioParameterFloatAttributes seconds();

    /** Float attributes showing withSuffixText with the given decimals and suffix. */
    juce::AudioParameterFloatAttributes withSuffix (int decimals, const juce::String& suffix);

    /** Float attributes showing decibelsText (for gains on the fader law). */
    juce::AudioParameterFloatAttributes decibels();

    /** Float attributes showing panText. */
    juce::AudioParameterFloatAttributes pan();
}

//==============================================================================
/** A string-from-value function showing names[round(v)], the index clamped to the list.
    The function owns its own copy of the names. [any] Allocates. */
std::function<juce::String (float, int)> indexToNameText (const juce::StringArray& names);

/** A value-from-string function giving the index of the first name equal to the trimmed
    text (case-sensitive), or 0 when none is. The function owns its own copy of the names.
    [any] Allocates. */
std::function<float (const juce::String&)> nameToIndexValue (const juce::StringArray& names);

//==============================================================================
// Texts and a range of the effect parameters.

/** A time in milliseconds: "2.5 ms" below 10 ms, "250 ms" below a second, else "1.25 s". [any] */
juce::String fxTimeText (float ms);

/** round(v x 100) + "%" with a "+" on positive values. [any] */
juce::String fxSignedPercentText (float v);

/** A compressor ratio: "4.0:1" below 10, "12:1" above, "Limit" from 19.9. [any] */
juce::String fxRatioText (float ratio);

/** A time multiplier: "--" near 1, "Trip" near 4/3, "Dot" near 1.5, else "x0.50". [any] */
juce::String fxMultiplierText (float multiplier);

/** A frequency shift shown as a percentage, v / 20, signed. [any] */
juce::String fxShiftPercentText (float v);

/** The cubic range of a frequency shift: position x maps to 2000 (2x - 1)^3 Hz.
    [any] Allocates. */
juce::NormalisableRange<float> fxShiftRange();
