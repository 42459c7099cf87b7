#pragma once

#include "presets/PresetEntry.h"
#include "presets/PresetInfo.h"
#include "platform/XmlDepth.h"

#include <juce_data_structures/juce_data_structures.h>

/*  The ".tavrin" preset file: UTF-8 XML whose root "TavrinPreset" carries the metadata as
    attributes ("version" "1", "name", "author", "category", "description", "tags", "notes",
    "authorLocked" only as "1", "rank" only from the factory writer) and whose one child is
    the patch state tree ("PARAMS"). Written with JUCE's default text format ("\r\n" line
    ends), through a temporary file that replaces the target.

    Files are user input: only regular files up to maxPresetFileBytes are opened, so a FIFO
    or device named like a preset never blocks a scan.
*/

/** Largest preset file read, in bytes. */
constexpr juce::int64 maxPresetFileBytes = (juce::int64) 64 * 1024 * 1024;

/** Deepest element nesting parsed; the program's own documents stay far below it. */
constexpr int maxPresetXmlDepth = XmlDepth::maxDepth;

/** [any] True when the XML text passes XmlDepth's check with this depth: JUCE's parser
    and ValueTree::fromXml recurse once per level, so a small hostile file of deeply nested
    tags would otherwise exhaust the stack. */
bool isXmlNestingWithin (const char* text, size_t size, int maxDepth = maxPresetXmlDepth);

/** [any] Parses an XML document from a regular file of at most maxBytes, refusing one
    that fails XmlDepth's check; null when it does not read. */
std::unique_ptr<juce::XmlElement> parseXmlFileSafely (const juce::File& file, juce::int64 maxBytes);

/** [any] The same for UTF-8 text already in memory. */
std::unique_ptr<juce::XmlElement> parseXmlSafely (const char* text, size_t size);

/** [any] True for the preset keys of the state (names beginning "preset", case-sensitive);
    they never mark the sound modified. */
bool isPresetProperty (const juce::String& name);

/** [message] Writes the metadata into a state tree's preset keys ("presetName",
    "presetAuthor", "presetCategory", "presetDesc", "presetTags", "presetNotes";
    "presetAuthorLock" true only while locked, removed otherwise). No undo manager. */
void writePresetKeys (juce::ValueTree& state, const PresetInfo& info);

/** [any] The preset document: the root with its attributes in order and, when the state is
    valid, the state's XML as its only child. Allocates. */
std::unique_ptr<juce::XmlElement> buildPresetXml (const juce::ValueTree& state, const PresetInfo& info);

/** [message] Writes a preset file. The state is the caller's copy, already stripped of
    UI-only properties; the preset keys are written into it and "presetFile" removed. Creates
    the target's folder. Returns false when the file cannot be written or replaced; the
    target then keeps its old content. */
bool writePresetFile (const juce::File& target, juce::ValueTree state, const PresetInfo& info);

/** [message] Reads a preset file into an entry, without the rating (the library adds it).
    Folder and factory flag are found against presetsRoot. When state is not null and the
    root has a child element, that child goes to *state; with a null state only the root's
    start tag is read. Returns false, leaving the entry untouched, for a file that is missing,
    not a regular file, too large, not XML or whose root is not "TavrinPreset" (any case). */
bool parsePresetFile (const juce::File& file, const juce::File& presetsRoot, PresetEntry& entry,
                      std::unique_ptr<juce::XmlElement>* state);

/** [any] The rating key of a file: its path relative to the presets root, "/" separators. */
juce::String presetFileKey (const juce::File& file, const juce::File& presetsRoot);
