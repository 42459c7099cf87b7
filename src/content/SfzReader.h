#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/*  The text side of SFZ instruments: the small dialect of three headers (control, group,
    region) whose opcodes are inherited from control to group to region, note names, and
    the rule that confines a region's sample to the instrument's own folder tree. Reading
    the samples and building the multisample is the processor's job.
*/
namespace SfzReader
{
    /** Opcode name (lower case) to value text (trimmed). */
    using Opcodes = std::map<juce::String, juce::String>;

    /** The largest instrument text read, in bytes. */
    constexpr juce::int64 maxTextBytes = 16 << 20;

    /** A region's key and velocity window and root key, from its merged opcodes. */
    struct ZoneKeys
    {
        int lowKey = 0, highKey = 127;
        int lowVel = 0, highVel = 127;
        int rootKey = 60;
    };

    /** Every region of an instrument text, in file order, each with its control, group and
        region opcodes merged (later levels win). Line comments ("//") are dropped and line
        ends act as spaces; a '<' without '>' ends the text. [any] Allocates. */
    std::vector<Opcodes> parseRegions (const juce::String& text);

    /** The text of an instrument file: empty when it is not a regular file of at most
        maxTextBytes or cannot be read. [message] */
    juce::String readText (const juce::File& sfzFile);

    /** The sample file a region names ("sample", resolved below "default_path" in the
        instrument's folder), or a default File when it has none or when it would leave the
        instrument's folder tree: absolute paths, ".." escapes and links pointing outside
        are refused, as is anything that is not a regular file. [message] */
    juce::File resolveSample (const juce::File& sfzFile, const Opcodes& region);

    /** The zone window of a region: "key", then "lokey"/"hikey", "pitch_keycenter" (else
        the middle of the key range), "lovel"/"hivel"; no range checks. [any] */
    ZoneKeys zoneKeys (const Opcodes& region);

    /** The leading integer of a text: white space, an optional sign, digits; 0 without
        digits, saturated to the int range. [any] */
    int leadingInteger (const juce::String& text);
}

/** A MIDI note number from an SFZ value: a plain number as it stands (not clamped), or a
    note name such as "c4" (60), "c#4" / "db4" (61), "c-1" (0) clamped to 0..127; 60 for
    anything else. [any] */
int sfzNoteNumber (const juce::String& text);
