#pragma once

#include "engine/tables/SampleData.h"

#include <cstdint>
#include <cstdlib>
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

    /** [audio] The index of the zone that best suits a note and velocity, -1 when there are
        no zones. A zone pays 1000 when the note is outside its keys, 100 when the velocity is
        outside its velocities, plus the distance from its root key; the cheapest zone wins,
        the earlier one on a tie. */
    int findZone (int note, int velocity) const noexcept
    {
        int best = -1;
        int64_t bestCost = (int64_t) 1 << 30;
        for (size_t i = 0; i < zones.size(); ++i)
        {
            const auto& z = zones[i];
            const auto cost = (note < z.lowKey || note > z.highKey ? 1000 : 0)
                            + (velocity < z.lowVel || velocity > z.highVel ? 100 : 0)
                            + std::abs ((int64_t) note - (int64_t) z.rootKey);
            if (cost < bestCost)
            {
                bestCost = cost;
                best = (int) i;
            }
        }
        return best;
    }

    juce::String name;      ///< the source file's name without its extension
    juce::String path;      ///< the source file's full path (an SFZ file or an audio file)
    std::vector<Zone> zones;
};
