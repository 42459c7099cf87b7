#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** An imported sample: the mid signal (L + R) / 2 in `left`, the side signal (L - R) / 2 in
    `right` (empty for mono audio). Reference-counted and shared with the audio thread;
    released through the processor's keep-alive pool. */
class SampleData : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<SampleData>;

    std::vector<float> left;
    std::vector<float> right;
    double sampleRate = 44100.0;
    juce::String name;
    juce::String path;
};
