#include "plugin/TavrinAudioProcessor.h"

// The block's note sources around the clip player: auditions, the on-screen keyboard,
// trigger-octave keys, previews, transposition and scale, stacking, MIDI learn, MPE and
// the arpeggiator key zone; then the controllers of the block.

void TavrinAudioProcessor::runNoteSourcesBeforeClips (juce::MidiBuffer&, int) noexcept {}

void TavrinAudioProcessor::runNoteSourcesAfterClips (juce::MidiBuffer&, int) noexcept {}

void TavrinAudioProcessor::readControllers (const juce::MidiBuffer&) noexcept {}
