#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Parses the text of an AnaMark tuning file into per-note offsets in semitones from equal
    temperament. False, with an error text, when the text is not a usable tuning. [message] */
bool parseTunFile (const juce::String& text, std::array<float, 128>& offsets, juce::String& error);

/** Parses the text of a Scala scale file into per-note offsets in semitones. False, with an
    error text, when the text is not a usable scale. [message] */
bool parseSclFile (const juce::String& text, std::array<float, 128>& offsets, juce::String& error);
