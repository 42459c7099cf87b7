#pragma once

#include <juce_core/juce_core.h>

/** Texts and conversions of the clip page's number fields. Pure functions, any thread. */
namespace ClipPageActions
{
    /** The RATE text in milliseconds: "1.00 s" from 999.5 ms, else " ms" after the rounded
        value (from 100), one decimal (from 10) or two decimals. */
    juce::String formatRateMs (double ms);
    /** 1000 ms gives 0, 0.1 ms gives 1, logarithmic between; ms clamped to 0.1..1000. */
    double rateMsToPosition (double ms);
    /** The inverse: 1000 x 10^(-4 x position), position clamped to 0..1. */
    double positionToRateMs (double position);
    /** "Off", "1/32T" ... "4 bars": the launch quantisation rows 0..12. */
    const juce::StringArray& launchQuantNames();
    /** The launch quantisation name at index round(value); empty outside 0..12. */
    juce::String launchQuantText (double value);
    /** "+" before positive semitones, the plain number otherwise. */
    juce::String transText (double value);
    /** round(value / step) * step for step > 0 (halves away from zero), else value. */
    double snapToStep (double value, double step);
    /** The tempo the clip rate rules use: 120 without a host tempo, at least 20. */
    double msPerBeat (double hostTempo);
    /** A note name with octave: 60 is "C3", 0 is "C-2". */
    juce::String noteName (int pitch);
}
