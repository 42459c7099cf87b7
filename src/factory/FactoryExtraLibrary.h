#pragma once

#include "factory/FactorySoundBuilder.h"

#include <vector>

/** The further factory sound lists, written after library() in their own order. Each call
    returns a new vector. [any] Allocates. */
std::vector<Def> extraLibrary();
