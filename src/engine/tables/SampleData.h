#pragma once

#include "engine/tables/SpectralAnalysis.h"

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
    int32_t rootNote = 60;
    juce::String name;
    juce::String path;

    SpectralAnalysis mid;             ///< analysis of left, or of left + right for stereo audio
    SpectralAnalysis side;            ///< analysis of left - right; empty for mono audio
    std::vector<float> overview;      ///< 512 peaks of |left| for the displays

    /** [message] Normalises to a 0.95 peak, builds the overview and, when analyse is true,
        the spectral analyses. Called once by the loader before the object is shared. */
    void prepare (bool analyse);
};
