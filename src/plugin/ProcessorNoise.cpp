#include "plugin/TavrinAudioProcessor.h"

bool TavrinAudioProcessor::hasEmbeddedNoise() const
{
    const juce::ScopedLock lock (stateLock);
    return (bool) apvts.state.getProperty ("noiseEmbed", false);
}
