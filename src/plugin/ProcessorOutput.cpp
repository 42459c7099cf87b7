#include "plugin/TavrinAudioProcessor.h"

// The end of the block: the editor's read-outs of the voices, then the output stage.

void TavrinAudioProcessor::publishReadOuts (int) noexcept
{
    bool anyVoice = false;
    for (int i = 0; i < synth.getNumVoices(); ++i)
        anyVoice = anyVoice || synth.getVoice (i)->isVoiceActive();
    engineMonitor.modulationActive.store (anyVoice, std::memory_order_relaxed);
}

void TavrinAudioProcessor::runOutputStage (juce::AudioBuffer<float>&, int) noexcept {}
