#pragma once

#include "engine/voice/VoiceCtl.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

/** Voice-control presets: the twelve factory settings built in code and the user's ".tvc"
    files in the "Voice Control" folder under the presets root.

    A user file holds exactly VoiceCtl::toString of the settings as 8-bit text without a
    byte-order mark; its file name (without folder and extension) is the preset's name.
    Errors are texts, empty on success. Message thread only.
*/
namespace VoiceControlPresets
{
    /** One factory preset: its name and what it writes into default settings. */
    struct Factory
    {
        juce::String name;
        std::function<void (VoiceCtl&)> fill;
    };

    /** Files larger than this are refused. */
    constexpr juce::int64 maxFileBytes = 64 * 1024;

    /** The name proposed by the save dialog in place of "Default". */
    inline constexpr const char* defaultSaveName = "My Voice Control";

    /** The twelve factory presets in menu order; built once, thread-safe, immutable. */
    const std::vector<Factory>& factory();

    /** Default settings with factory preset index (0..11, clamped) applied and named. */
    VoiceCtl makeFactory (int index);

    /** The user presets' folder, Presets/Voice Control. Not created here. */
    juce::File folder();

    /** The ".tvc" files directly in folder(), sorted by full path ignoring case. Creates
        nothing; an absent folder gives an empty list. */
    juce::Array<juce::File> listUserFiles();

    /** The name the save dialog proposes for the current settings. */
    juce::String proposedSaveName (const VoiceCtl& current);

    /** The file a preset of that name is saved to: the name made a legal file name (never
        "", "." or "..", else "Untitled") plus ".tvc", always directly inside folder(). */
    juce::File fileForName (const juce::String& name);

    /** Reads a user file into settings named after the file. A missing, unreadable or
        oversized file leaves settings untouched and gives "Could not read " + the file
        name (and why, when known). */
    juce::String readFile (const juce::File& file, VoiceCtl& settings);

    /** Writes the settings' text to the file, replacing an existing one through a temporary
        file and creating the folder when needed; "Could not write " + the file name on
        failure. */
    juce::String writeFile (const VoiceCtl& settings, const juce::File& file);
}
