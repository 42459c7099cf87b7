#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** One entry of an effect module's preset list: a name and the values it sets, in order, as
    (parameter suffix, plain value in the parameter's own units). Parameters it does not name
    keep their values. */
struct FxModulePreset
{
    juce::String name;
    std::vector<std::pair<juce::String, float>> values;
};

/** [message] The presets an effect module of a type offers: ten for the reverb (8), eight
    for the delay (7), an empty list for every other type. Built once on first use. */
const std::vector<FxModulePreset>& fxTypePresets (int type);

/** [message] True when reverb algorithm `type` (clamped to 0..8: Room .. Basin) uses the
    parameter with that suffix (exact text), and so shows its knob. */
bool reverbParamsForType (int type, const juce::String& suffix);
