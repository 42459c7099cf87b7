#pragma once

#include "factory/FactorySoundBuilder.h"

#include <vector>

/** The further factory sounds, written after library(): the 45 FM sounds, then the 19
    analog sounds, then the 8 sequence sounds. Each call returns a new vector. [any]
    Allocates. */
std::vector<Def> extraLibrary();
