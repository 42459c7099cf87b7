#pragma once

#include "factory/FactorySoundBuilder.h"

#include <vector>

/** The 19 subtractive sounds ("AN - ", folder "Analog"), in their fixed order: one
    or two wavetable oscillators through the low pass, with envelopes, modulation and
    effects. Each call returns a new vector built from fixed
    data, so two calls give equal lists whose recipes build identical patches. [any]
    Allocates. */
std::vector<Def> analogSoundList();
