#pragma once

#include <juce_core/juce_core.h>

/*  The LFO modes, numbered as the LFO type choice: 0 "Normal" (a drawn shape), 1 "Path",
    2 "Chaos Lorenz", 3 "Chaos Rossler", 4 "S&H".
*/

/** Number of LFO modes. */
inline constexpr int numLfoModes = 5;

/** The five mode names in choice order. [any] Allocates. */
juce::StringArray lfoModeNames();

/** True for the two attractor modes, 2 and 3. [any] */
bool isChaosLfoMode (int mode) noexcept;
