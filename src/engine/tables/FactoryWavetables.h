#pragma once

#include "engine/tables/WavetableNames.h"

#include <array>

/** One factory wavetable: its name, its menu category and the formula that computes a
    frame at a position across the table. No factory audio is stored; every frame is
    generated when the tables are first needed. */
struct FactoryWavetable
{
    /** Writes `count` samples of one cycle (count is 2048 in every use) at table position
        0..1. Pure and re-entrant; writes every sample, so buffers need no clearing. */
    using Generator = void (*) (float position01, float* out, int count);

    const char* name;
    const char* category; ///< "Analog", "Spectral", "Digital", "Vowel" or "FM"
    Generator generate;
};

/** The 46 factory wavetables in "Table" choice order. The names shown in the choice lists
    come from here. [any] */
const std::array<FactoryWavetable, numFactoryWavetables>& factoryWavetableCatalogue() noexcept;
