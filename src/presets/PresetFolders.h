#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** [any] The root of the user's presets and content folders, inside the Documents folder. */
juce::File getPresetsRoot();

/** [any] True for state properties that belong to the editor or to the machine rather than
    to the sound: names beginning "ui" or "glb", a few named ones, and the oscillator view
    switches. They stay out of presets and of the modified flag. */
bool isUiOnlyProperty (const juce::String& name);

/** [message] Removes every top-level property of the tree for which isUiOnlyProperty is true. */
void stripUiProperties (juce::ValueTree& tree);
