#include "engine/voice/SynthVoice.h"

#include "engine/voice/SynthSound.h"

SynthVoice::SynthVoice (const VoiceParamRefs& p, const EngineState& e)
    : params (p), engine (e)
{
}

bool SynthVoice::canPlaySound (juce::SynthesiserSound* sound)
{
    return dynamic_cast<SynthSound*> (sound) != nullptr;
}

void SynthVoice::startNote (int, float, juce::SynthesiserSound*, int)
{
    // No sources sound yet: the voice frees itself at once so the synthesiser never
    // believes it is busy.
    clearCurrentNote();
}

void SynthVoice::stopNote (float, bool)
{
    clearCurrentNote();
}

void SynthVoice::renderNextBlock (juce::AudioBuffer<float>&, int, int)
{
}
