#pragma once

#include <juce_core/juce_core.h>

/*  Where the previous and next arrows of an oscillator panel land in a list of content
    (factory sounds by name, or the selectable ids of the wavetable menu). Pure functions.
*/
namespace ContentStepping
{
    /** [any] The index one step (direction -1 or +1) from position in a list of count
        items, wrapping at both ends; from a position outside the list (-1: the current
        content is not listed) a forward step gives the first item and a backward step the
        last. -1 for an empty list. */
    int step (int count, int position, int direction) noexcept;

    /** [any] The same over names: the position is where current is first found. */
    int stepByName (const juce::StringArray& names, const juce::String& current, int direction);
}
