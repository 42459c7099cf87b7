#include "plugin/TavrinAudioProcessor.h"

// The basic arpeggiator and step sequencer: the last note source of the block.

void TavrinAudioProcessor::runStepSequencer (juce::MidiBuffer& midi, int numSamples) noexcept
{
    StepSequencer::BlockSettings settings;
    settings.mode = blockRefs.seqMode.index();
    settings.steps = ParamRead::index (noteSourceRefs.seqSteps);
    settings.direction = ParamRead::index (noteSourceRefs.arpDir);
    settings.octaves = ParamRead::index (noteSourceRefs.arpOct);
    settings.rateIndex = juce::jlimit (0, 14, ParamRead::index (noteSourceRefs.seqRate));
    settings.gate = modulatedParameter (seqGateRef);
    settings.swing = modulatedParameter (seqSwingRef);
    settings.tempoBpm = blockTempoBpm;
    settings.ppqPosition = blockPpq;
    settings.playing = blockPlaying;

    stepSequencer.process (midi, numSamples, settings);
}
