#include "plugin/ProcessorSubsystems.h"

// The settings that are not host parameters live in their owners (EngineSettings,
// TuningState, MidiMapState); properties beginning with "glb" survive preset loads, and
// applyGlobalSettings reads them back into all three.

void TavrinAudioProcessor::applyGlobalSettings()
{
    auto& s = *sub;
    s.midiMapState.restore();
    s.engineSettings.applyGlobals();
    s.tuningState.applyGlobals();
    s.tuningState.restore();
}

juce::String TavrinAudioProcessor::loadTuningFile (const juce::File& file)
{
    auto error = sub->tuningState.loadFile (file);
    if (error.isEmpty())
        applyGlobalSettings();
    return error;
}
