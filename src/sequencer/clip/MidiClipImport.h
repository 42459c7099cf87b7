#pragma once

#include "sequencer/clip/ClipAdv.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Reads one file into a clip: a Standard MIDI File (extension "mid" or "midi", any case)
    becomes a clip of its notes in beats, any other file is read as a stored clip file.

    MIDI notes of every track and channel land in the one clip: start and length in beats
    (ticks over the file's ticks per beat, 960 for SMPTE time), the note-on's velocity as the
    Velocity attribute, the other attributes at their lane defaults. A note-on pairs with the
    next note-off of its key and channel in its track, or ends where the same key is struck
    again; one without either lasts a quarter beat, and no note is shorter than 1/64 beat.
    The clip ends on the whole 4-beat bar after the last note end (at least one bar, at most
    maxEndBeats) and is named after the file.

    Hostile files are bounded: only regular files are opened, none larger than
    ClipAdv::maxFileBytes, the pairing is linear in the number of events, and at most
    ClipAdv::maxNotesPerClip notes are kept (the first ones in track order).

    Message thread only; everything here allocates. Failures leave the output clip untouched
    and return an error text made of a fixed phrase and the file name.
*/
namespace MidiClipImport
{
    /** Longest clip end in beats, the LENGTH field's limit. */
    constexpr double maxEndBeats = 3996.0;
    /** Ticks per beat used when a file gives an SMPTE (or zero) time format. */
    constexpr int smpteTicksPerBeat = 960;
    /** Length in beats of a note that never gets a note-off. */
    constexpr double unendedNoteBeats = 0.25;
    /** Shortest note length in beats. */
    constexpr double shortestNoteBeats = 1.0 / 64.0;

    /** [any] True when the file's extension is "mid" or "midi", case ignored. */
    bool isMidiFile (const juce::File& file);

    /** [any] True for an existing regular file (no folder, device or pipe; a link counts by
        its target). */
    bool isRegularFile (const juce::File& file);

    /** [message] The clip of a MIDI file whose time stamps are still in ticks (as readFrom
        leaves them), named name. */
    ClipAdv::Clip clipFromMidi (const juce::MidiFile& midi, const juce::String& name);

    /** [message] Reads a MIDI file into clip. */
    juce::String readMidiFile (const juce::File& file, ClipAdv::Clip& clip);

    /** [message] Reads a MIDI file or a stored clip file into clip, as the extension says; a
        stored clip without a name takes the file's name. */
    juce::String readClipOrMidiFile (const juce::File& file, ClipAdv::Clip& clip);
}
