#include "plugin/TavrinAudioProcessor.h"

#include "engine/mod/ModShape.h"

// The Distortion units' shaper curves, baked into the tables the units read.

void TavrinAudioProcessor::bakeShaperTable (int bus, int instance, int curve)
{
    const auto b = juce::jlimit (0, 2, bus), i = juce::jlimit (0, 2, instance);
    const auto unit = (size_t) (b * 3 + i);
    const auto which = (size_t) juce::jlimit (0, 1, curve);
    auto& table = shaperTables[unit][which];

    auto* out = table.spare();
    for (int k = 0; k < 257; ++k)
        out[k] = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (shaperCurves[unit][which], (float) k / 256.0f));

    // The Distortion unit reads its own copy, taken once per block: the write waits until
    // the unit has taken its current half, then fills the other one and flips it in.
    fxBuses[(size_t) b].bank (i).getShaperTables().write ((int) which, out);
    table.publish (true);
}
