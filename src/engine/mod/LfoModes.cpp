/*
 * Lists the LFO mode names and picks out the attractor modes.
 */
#include "engine/mod/LfoModes.h"

juce::StringArray lfoModeNames()
{
    return { "Normal", "Path", "Chaos Lorenz", "Chaos Rossler", "S&H" };
}

bool isChaosLfoMode (int mode) noexcept
{
    return mode == 2 || mode == 3;
}
