/*
 * Folds three separate runs of 15 source indexes onto one LFO number, -1 meaning no match: source
 * 63 lies in the Y run, so it gives 63 - 61 = 2.
 */
#include "engine/mod/ModSources.h"

namespace
{
    constexpr int numLfos = 15;
    constexpr int firstLfoX = 46;
    constexpr int firstLfoY = 61;
}

bool isLfoModSource (int source) noexcept
{
    return lfoIndexOfModSource (source) >= 0;
}

int lfoIndexOfModSource (int source) noexcept
{
    if (source >= 0 && source < numLfos)
        return source;
    if (source >= firstLfoX && source < firstLfoX + numLfos)
        return source - firstLfoX;
    if (source >= firstLfoY && source < firstLfoY + numLfos)
        return source - firstLfoY;
    return -1;
}
