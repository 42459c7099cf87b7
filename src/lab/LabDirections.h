#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** One weighted role of a Lab direction: a parameter id that may hold one '*', and a
    weight; weight 0 means a random sign of strength 0.35, drawn afresh at each use. */
struct LabRole
{
    juce::String pattern;
    float weight = 0.0f;
};

/*  The ten Lab directions: 0 "AI MIX", 1 "CHAOS", 2 "BRIGHT", 3 "DARK", 4 "WIDE",
    5 "MOTION", 6 "GRIT", 7 "SOFT", 8 "AIR", 9 "PUNCH". Tables are built once on first use
    and read-only afterwards; any thread.
*/

/** The weighted roles of a direction in order; an empty list for 0, 1 and numbers outside 0..9. */
const std::vector<LabRole>& labDirectionRoles (int direction);

/** The display name; the number is clamped to 0..9. */
juce::String labDirectionName (int direction);

/** The colour; the number is clamped to 0..9. */
juce::Colour labDirectionColour (int direction);
