#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>

/** The texts of the key map: note names and typed zones ("C3", "G8 - C-2", "100"). [any] */
namespace KeyMapText
{
/** "C-2" for 0, "C3" for 60, "G8" for 127: pitch class name then n / 12 - 2. */
juce::String noteName (int note);

/** One value: decimal digits, or in KEY view (velocity false) a note such as "C#3", "Eb-1".
    The octave must be an optional "-" and digits; anything else, or a value too large to
    hold, fails. Not clamped. */
std::optional<int> parseValue (const juce::String& token, bool velocity);

/** A typed zone: one value, or two joined by "-" (or an en dash) after a digit, so "C-1-C3"
    splits after "C-1". Values are clamped to the axis (0..127, velocities 1..127) and
    ordered low, high. */
std::optional<std::pair<int, int>> parseRange (const juce::String& text, bool velocity);
} // namespace KeyMapText
