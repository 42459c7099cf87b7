#pragma once

#include <juce_core/juce_core.h>

/*  The texts of an arpeggiator step rate: a pattern's playing speed ("1x", "1/2x", "1.5x"),
    the time of one step at a rate in Hz ("1.00 s", "250 ms", "0.10 ms") and the reverse, a
    typed step time or frequency read back into Hz. Pure functions, any thread; they
    allocate the strings they return.
*/

/** The speed x as "2x", "1/4x" or, when neither fits, "1.5x" / "0.375x" (three decimals
    below 1, two from 1 up, trailing zeros dropped). */
juce::String formatSpeedRatio (double x);

/** The time of one step at hz (clamped to 1..10000): "1.00 s" from 999.5 ms, "250 ms" from
    99.95 ms, "12.5 ms" from 9.995 ms, else "0.10 ms". */
juce::String formatStepTime (double hz);

/** Reads "250", "250 ms", "0.5 s", "20 Hz" or "1.5 kHz" (blanks and case ignored; a bare
    number is milliseconds) into a rate in Hz clamped to 1..10000. False, leaving hz alone,
    for an empty text, one that does not start with a digit or ".", or a number not above 0. */
bool parseStepTime (const juce::String& text, double& hz);
