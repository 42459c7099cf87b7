#pragma once

#include "fx/FxRackPreset.h"
#include "fx/FxUnit.h"

#include <juce_audio_processors/juce_audio_processors.h>

class TavrinAudioProcessor;

/*  Rack presets of the FX page: the ".tavrinfx" files in "FX Presets" below the presets
    root, the factory presets, and applying either to one of the processor's three racks.

    A file is XML, root "TavrinFxRack" with the preset's "name" (written, never read back:
    the file's name is the preset's name) and its "layout" text, then one "P" child per
    value with the value key as "id" and the plain value as "v": for every effect in
    flattened rack order its "On" first, then the type's registry parameters in registry
    order. Applying resets the named effects, migrates values stored under older parameter
    names, sets the values, replaces the rack and records the preset's name under
    "fxRackPreset0..2", a patch property that travels with the sound.

    Everything runs on the message thread.
*/

/** The state key of a rack's (0..2, clamped) current preset name: "fxRackPreset0".."2". */
juce::Identifier fxRackPresetKey (int rack);

/** The name of the preset last applied to or saved from a rack; empty when none. */
juce::String currentFxRackPresetName (const TavrinAudioProcessor& processor, int rack);

/** The presets root plus "FX Presets" (not created here). */
juce::File fxPresetsFolder();

/** Every "*.tavrinfx" below fxPresetsFolder, subfolders included, sorted by full path
    ignoring case; empty when the folder is missing. */
juce::Array<juce::File> listFxRackPresetFiles();

/** The slot text of a value key: "Eq:0" for an equaliser. */
juce::String fxSlotText (Fx::Slot slot);

/** Saves a rack (clamped 0..2) to file, creating its folder. On success the rack's preset
    name becomes the file's name without extension; on failure nothing else changes. */
bool writeFxRackPreset (TavrinAudioProcessor& processor, int rack, const juce::File& file);

/** The layout and values of a preset document; nothing when the root is not "TavrinFxRack"
    (any letter case). "P" children without an "id" give an empty key, without a "v" the
    value 0; values that are not finite numbers are skipped. */
std::optional<std::pair<juce::String, FxPresetValues>> parseFxRackPreset (const juce::XmlElement& root);

/** Reads a preset file and applies it to a rack under the file's name; false, with nothing
    changed, for a missing, oversized or unparsable file or another root element. */
bool readFxRackPreset (TavrinAudioProcessor& processor, int rack, const juce::File& file);

/** Applies a layout, values and name to a rack: the layout's effects are reset (on, default
    values), the values migrated and set (unknown keys ignored, values snapped to their
    ranges), the rack replaced and published, and the name stored as the rack's preset. */
void applyFxRackPreset (TavrinAudioProcessor& processor, int rack, const juce::String& layoutText,
                        const FxPresetValues& values, const juce::String& name);

/** applyFxRackPreset with a factory preset's layout, values and name. */
void applyFactoryFxRackPreset (TavrinAudioProcessor& processor, int rack, const FxRackPreset& preset);

/** Empties a rack and clears its preset name. */
void initFxRack (TavrinAudioProcessor& processor, int rack);

/** Fills out with the pairs one effect's values derive under the current parameter names
    from older ones (a distortion's filter from "Mode" and "Tone", a filter's "Type" from
    "AType", the delay's filter and right channel, the reverb's second diffusion). */
void migrateFxParamName (int type, const FxPresetValues& group, FxPresetValues& out);

/** The processor's parameter a value key names on a rack; null for an unknown slot text,
    a key without a parameter suffix, or a parameter the processor lacks. */
juce::RangedAudioParameter* findFxPresetParameter (TavrinAudioProcessor& processor, int rack, const juce::String& key);
