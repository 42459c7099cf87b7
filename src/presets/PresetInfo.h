#pragma once

#include <juce_core/juce_core.h>

/** The metadata of one sound: what a preset file's root carries and what the patch state
    keeps under its preset keys. A plain value, copied freely on any thread; brace
    initialisation may name only the first fields. */
struct PresetInfo
{
    juce::String name {};
    juce::String author {};
    juce::String category {};      ///< as a rule one of the library's categories; any text is kept
    juce::String description {};
    juce::String tags {};          ///< joined by ","
    juce::String notes {};
    bool authorLocked = false;     ///< the author may not be changed
};
