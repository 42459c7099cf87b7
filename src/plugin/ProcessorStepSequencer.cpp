/*
 * Fills one settings record per block from parameters and transport, then lets the sequencer
 * process the block's MIDI in place.
 */
#include "plugin/ProcessorSubsystems.h"

// The basic arpeggiator and step sequencer: the last note source of the block.

void TavrinAudioProcessor::Subsystems::runStepSequencer (juce::MidiBuffer& midi, int numSamples) noexcept
{
    StepSequencer::BlockSettings settings;
    settings.mode = blockRefs.seqMode.index();
    settings.steps = ParamRead::index (noteSourceRefs.seqSteps);
    settings.direction = ParamRead::index (noteSourceRefs.arpDir);
    settings.octaves = ParamRead::index (noteSourceRefs.arpOct);
    settings.rateIndex = juce::jlimit (0, 14, ParamRead::index (noteSourceRefs.seqRate));
    // Gate and swing are read with their modulation; the settings above are not.
    settings.gate = processor.modulatedParameter (seqGateRef);
    settings.swing = processor.modulatedParameter (seqSwingRef);
    // Transport values are taken as they stand, so they must be updated earlier in the block.
    settings.tempoBpm = blockTempoBpm;
    settings.ppqPosition = blockPpq;
    settings.playing = blockPlaying;

    stepSequencer.process (midi, numSamples, settings);
}
