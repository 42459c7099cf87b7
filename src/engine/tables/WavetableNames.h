#pragma once

#include <juce_core/juce_core.h>

#include <array>

/*  Names of the factory wavetables, in catalogue order, and the choice list of an
    oscillator's "Table" parameter built from them.
*/

/** The number of factory wavetables; "Table" choice indexes 0..45 select them. */
constexpr int numFactoryWavetables = 46;

/** The factory wavetable names in catalogue order. [any] */
const std::array<const char*, numFactoryWavetables>& factoryWavetableNames() noexcept;

/** The 46 factory names followed by "Imported (WAV)", which selects the oscillator's own
    user table (47 entries). [any] Allocates. */
juce::StringArray wavetableChoiceNames();

/** The factory table categories in menu order ("Analog", "Digital", "FM", "Spectral",
    "Vowel"), taken from the catalogue. [any] Allocates. */
juce::StringArray wavetableCategoryNames();
