#pragma once

#include "factory/FactorySoundBuilder.h"

#include <vector>

/** The first list of factory sounds, 40 entries in their fixed order: basses, leads, pads,
    plucks, keys, sequences, effects, synth stabs and the template. Each call returns a new
    vector. [any] Allocates. */
std::vector<Def> library();
