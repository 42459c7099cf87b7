#pragma once

#include "factory/FactorySampleRecords.h"

namespace FactorySamples
{
    /** The factory drum samples: 47 one-shots in six folders under "Non-Tonal/Digital Drums/"
        and 32 loops under "Non-Tonal/Digital Loops/", all of type 1 (Sample) with seconds 0.
        One-shots set the loop mode to one-shot; loops loop forward over the whole sample.
        Builds a new list on each call; generators run only when called. [any] Allocates. */
    std::vector<Def> nonTonal();
}
