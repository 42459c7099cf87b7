#pragma once

#include <juce_core/juce_core.h>

/** [any] The 32 preset categories in their fixed order, "808" first. The browser filters by
    them and the save dialog offers them, "Synth" by default. */
juce::StringArray presetCategories();
