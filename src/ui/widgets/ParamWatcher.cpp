/*
 * Caches the raw value cells of one parameter family and reduces them to a single float on each
 * call, which is compared with the float of the call before.
 */
#include "ui/widgets/ParamWatcher.h"

bool ParamWatcher::changed (juce::AudioProcessorValueTreeState& state, const juce::String& familyPrefix)
{
    if (familyPrefix != prefix)
    {
        prefix = familyPrefix;
        values.clear();

        for (auto* parameter : state.processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr || ! ranged->paramID.startsWith (prefix))
                continue;
            if (auto* cell = state.getRawParameterValue (ranged->paramID))
                values.push_back (cell);
        }

        last = -1e30f;
    }

    auto sum = 0.0f;
    int k = 1;
    for (const auto* cell : values)
    {
        // Unequal weights catch swapped values: 0, 1 in the first two cells sums to 3, while 1, 0
        // sums to 2.
        sum += (float) (k % 7 + 1) * cell->load (std::memory_order_relaxed);
        ++k;
    }

    // A NaN on either side compares unequal, so it always counts as a change.
    const auto result = ! (sum == last);
    last = sum;
    return result;
}
