/*
 * Converts the time to beats and searches the table for the smallest log ratio.
 */
#include "ui/pages/mod/NoteLength.h"

#include "engine/tables/TempoTables.h"

#include <algorithm>
#include <cmath>
#include <limits>

int noteLengthIndex (double seconds, double bpm) noexcept
{
    // The negated test also sends NaN to 0.
    if (! (seconds > 0.0005))
        return 0;

    // 0.5 s at 120 bpm is 1 beat; a non-finite tempo counts as 120.
    const auto beats = seconds * std::max (std::isfinite (bpm) ? bpm : 120.0, 20.0) / 60.0;
    const auto& table = noteDivisionTable();
    auto best = 0;
    auto bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < (int) table.size(); ++i)
    {
        const auto d = std::abs (std::log (table[(size_t) i].beats / beats));
        if (d < bestDistance)
        {
            bestDistance = d;
            best = i;
        }
    }
    return best + 1;
}
