#include "plugin/TavrinAudioProcessor.h"

// The settings that are not host parameters live in their owners (EngineSettings,
// TuningState, MidiMapState); properties beginning with "glb" survive preset loads, and
// applyGlobalSettings reads them back into all three.

void TavrinAudioProcessor::applyGlobalSettings()
{
    midiMapState.restore();
    engineSettings.applyGlobals();
    tuningState.applyGlobals();
    tuningState.restore();
}

juce::String TavrinAudioProcessor::loadTuningFile (const juce::File& file)
{
    auto error = tuningState.loadFile (file);
    if (error.isEmpty())
        applyGlobalSettings();
    return error;
}
