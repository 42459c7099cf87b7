/*
 * Builds the fixed list of preset category names anew on each call, so a caller may change its
 * copy without affecting others.
 */
#include "presets/PresetCategories.h"

juce::StringArray presetCategories()
{
    return { "808", "Arpeggio", "Bass", "Bell", "Brass", "Choir", "Chord", "Drum",
             "Drumkit", "Elec.Piano", "Guitar", "Hit/Stab", "Hoover", "Instrument", "Keyboard", "Lead",
             "Loop", "Mallet", "Modulated Bass", "Orchestra", "Organ", "Pad", "Piano", "Pluck",
             "Seq", "SFX", "Soundscape", "String", "Synth", "Template", "Vox", "Woodwind" };
}
