#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

struct EngineState;
struct VoiceParamRefs;

/** One of the 64 voices. Built once with the processor's parameter cache and engine state,
    which it only reads; renders on the audio thread and never allocates after construction. */
class SynthVoice : public juce::SynthesiserVoice
{
public:
    SynthVoice (const VoiceParamRefs& params, const EngineState& engine);

    bool canPlaySound (juce::SynthesiserSound*) override;
    void startNote (int midiNote, float velocity, juce::SynthesiserSound*, int pitchWheel) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) override;

private:
    const VoiceParamRefs& params;
    const EngineState& engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthVoice)
};
