#pragma once

#include "factory/FactorySoundBuilder.h"

#include <vector>

/** The 8 sounds that play by themselves from held keys ("SQ - ", folder
    "Sequences"): five run the step sequencer over a 16-step pattern (category "Seq"),
    three the arpeggiator (category "Arpeggio"). Each call returns a new vector built from fixed
    data, so two calls give equal lists whose recipes build identical patches. [any]
    Allocates. */
std::vector<Def> sequenceSoundList();
