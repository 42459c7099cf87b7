#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** [any] The root of the preset library and of the user's content folders:
    Documents/Tavrin/Presets. Not created here; writers create their parents. */
juce::File getPresetsRoot();

/** [any] The root's "User" folder, the only one whose files the library renames or deletes. */
juce::File getUserPresetsFolder();

/** [any] True for a file or folder below getUserPresetsFolder(): the ones the library may
    save over, rename or delete. */
bool isInUserPresetsFolder (const juce::File& file);

/** [any] The root's "Factory" folder, written by the factory upkeep. */
juce::File getFactoryPresetsFolder();

/** [any] The file for a new user preset: User/<subfolder>/<name>.tavrin. Both texts pass
    through createLegalFileName, so the subfolder is one level ("a/b" gives "ab"); a name that
    is empty or becomes "", "." or ".." is "Untitled", and such a subfolder is left out, so the
    file never lies outside User. Existing files are not looked for. */
juce::File makeUserPresetFile (const juce::String& name, const juce::String& subfolder);

/** [any] True for state properties that belong to the editor or to the machine rather than
    to the sound: names beginning "ui" or "glb", a few named ones, and the oscillator view
    switches. They stay out of presets and of the modified flag. */
bool isUiOnlyProperty (const juce::String& name);

/** [message] Removes every top-level property of the tree for which isUiOnlyProperty is true. */
void stripUiProperties (juce::ValueTree& tree);
