#pragma once

#include "factory/FactorySoundBuilder.h"

#include <vector>

/** The 45 two-operator FM sounds ("DX - ", folder "DX FM"), in their fixed order:
    electric pianos, bells and mallets, basses, brass, keys and plucks, organs, pads, leads
    and effects. Each call returns a new vector built from fixed
    data, so two calls give equal lists whose recipes build identical patches. [any]
    Allocates. */
std::vector<Def> fmSoundList();
