#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The content the noise source plays: a user or library noise. Reference-counted and
    handed to the audio thread like oscillator content. */
struct NoiseCycle : public juce::ReferenceCountedObject
{
    using Ptr = juce::ReferenceCountedObjectPtr<NoiseCycle>;
    std::vector<float> samples;
    double sampleRate = 44100.0;
    bool cycle = true;
    juce::String name;
};
