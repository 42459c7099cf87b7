#include "plugin/TavrinAudioProcessor.h"

// The basic arpeggiator and step sequencer: the last note source of the block.

void TavrinAudioProcessor::runStepSequencer (juce::MidiBuffer&, int) noexcept {}
