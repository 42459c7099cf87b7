#pragma once

#include <juce_core/juce_core.h>

/** The display names of the 20 built-in LFO shape presets, in preset order. */
juce::StringArray lfoShapeNames();

/** The display names of the 8 built-in LFO path presets, in path type order. */
juce::StringArray lfoPathShapeNames();
