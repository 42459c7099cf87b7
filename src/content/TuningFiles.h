#pragma once

#include <juce_core/juce_core.h>

#include <array>

/*  Readers of the two tuning file formats. Both turn a file's text into 128 offsets in
    semitones against twelve-tone equal temperament, one per MIDI note, and leave the
    offsets untouched when the text is not a usable tuning. A non-finite pitch anywhere
    makes the whole text unusable.
*/

/** Reads an AnaMark tuning text: "note <n> = <cents>" lines of the [Exact Tuning] section,
    or of a [Tuning] section as long as no [Exact Tuning] header came before it; notes not
    named keep their equal-tempered pitch. False when no usable note line was found.
    [message] Allocates. */
bool parseTunFile (const juce::String& text, std::array<float, 128>& offsets);

/** Reads a Scala scale text: description line, pitch count, then that many pitches in
    cents (with ".") or as ratios, the last one being the period; note 60 is the root.
    False when the count, a ratio or the period is unusable. [message] Allocates. */
bool parseSclFile (const juce::String& text, std::array<float, 128>& offsets);

/** The file name of a path with its extension: the part after the last backslash or
    slash. [any] */
juce::String tuningFileName (const juce::String& path);

/** The name a tuning is shown by: the file name without its extension. [any] */
juce::String tuningDisplayName (const juce::String& path);
