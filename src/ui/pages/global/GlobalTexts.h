#pragma once

#include <juce_core/juce_core.h>

/**
    The value texts and fixed lines of the GLOBAL page, kept apart from the page so that
    every rule can be checked on its own. [any] Each allocates its string.
*/
namespace GlobalTexts
{
    /** The text of a RANDOM field (0 pan, 1 detune in cents, 2 cutoff in semitones, 3
        envelope times; clamped): "—" for nothing, else "25%", "12.3 ct" or "7.5 st". */
    juce::String randomText (int field, double value);

    /** A scale as a whole percentage: 1.333 gives "133%". */
    juce::String percentText (double scale);

    /** The rate-step label of the ratio nearest to scale ("1/8" .. "1.33" .. "8"). */
    juce::String rateText (double scale);

    /** An A4 reference as "440.0 Hz". */
    juce::String a4Text (double hz);

    /** "Good", "High" or "Ultra" for quality 0..2 (clamped). */
    juce::String qualityName (int quality);

    /** The quality's line under the tick boxes, quality clamped to 0..2. */
    juce::String qualityLine (int quality);

    /** The ABOUT screen's quality: the name, then "  (classic)" with classic curves. */
    juce::String aboutQuality (int quality, bool classic);

    /** The ABOUT screen's tuning: "440.0 Hz  " followed by "MTS-ESP" while connected to a
        master, else the tuning name when there is one, else "12-TET". */
    juce::String aboutTuning (double a4, bool mtsConnected, const juce::String& tuningName);

    /** The tuning button's text: "MTS-ESP" while connected to a master, else the tuning
        name, else "(none)". */
    juce::String tuningButtonText (bool mtsConnected, const juce::String& tuningName);

    /** The MTS-ESP status line: empty while the option is off; "MTS-ESP connected", then
        ": " and the scale name when it has one, then "  (note-on only)"; or "MTS-ESP on -
        waiting for a master" while no master answers. */
    juce::String mtsStatusText (bool enabled, bool connected, const juce::String& scaleName, bool noteOnOnly);
}
