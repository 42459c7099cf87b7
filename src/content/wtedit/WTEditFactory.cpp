/*
 * Renders one factory wavetable into editor frames by running its generator once per frame, with
 * positions running from 0 to 1 inclusive.
 */
#include "content/wtedit/WTEditFactory.h"

#include "engine/tables/FactoryWavetables.h"

#include <algorithm>

namespace WTEdit
{
    Table factoryFrames (int catalogueIndex)
    {
        const auto& catalogue = factoryWavetableCatalogue();
        // The clamp needs a catalogue with at least one entry; an empty one would make its upper
        // limit -1.
        const auto& entry = catalogue[(size_t) std::clamp (catalogueIndex, 0, (int) catalogue.size() - 1)];

        Table frames ((size_t) factoryFrameCount, Frame ((size_t) frameSize, 0.0f));
        for (int i = 0; i < factoryFrameCount; ++i)
            entry.generate ((float) i / (float) (factoryFrameCount - 1), frames[(size_t) i].data(), frameSize);
        return frames;
    }
}
