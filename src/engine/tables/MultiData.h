#pragma once

#include "engine/tables/SampleData.h"

#include <vector>

/** A multisample: zones of samples, each with its key and velocity window. Reference-counted
    and shared with the audio thread. */
class MultiData : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MultiData>;

    struct Zone
    {
        int32_t lowKey = 0, highKey = 127;
        int32_t lowVel = 0, highVel = 127;
        int32_t rootKey = 60;
        SampleData::Ptr sample;
    };

    /** [audio] The first zone, in list order, holding the note and velocity; nullptr when none. */
    const Zone* findZone (int note, int velocity) const noexcept
    {
        for (auto& z : zones)
            if (note >= z.lowKey && note <= z.highKey && velocity >= z.lowVel && velocity <= z.highVel)
                return &z;
        return nullptr;
    }

    juce::String name;
    std::vector<Zone> zones;
};
