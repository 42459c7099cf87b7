/*
 * Chooses rows of the sync rate table and converts LFO times between seconds and note lengths. The
 * snapping works on row numbers alone, while the conversion reads and writes the plugin's
 * parameters.
 */
#include "ui/pages/mod/LfoRate.h"

#include "engine/EngineMonitor.h"
#include "engine/tables/TempoTables.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "ui/pages/mod/NoteLength.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
    int rows() noexcept { return (int) syncRateTable().size(); }

    /** Rounds half away from zero like the knob's stepping expects; NaN counts as 0. */
    int roundedRow (double v) noexcept
    {
        // Positive infinity goes to the last row. Finite values are limited before rounding, so
        // the result fits an int.
        if (! std::isfinite (v))
            return v > 0 ? rows() - 1 : 0;
        return (int) std::lround (juce::jlimit (-1.0e6, 1.0e6, v));
    }
}

bool isSyncRateAllowed (int row, bool trip, bool dot) noexcept
{
    if (row < 0 || row >= rows())
        return false;
    switch (syncRateTable()[(size_t) row].kind)
    {
        case SyncRate::triplet: return trip;
        case SyncRate::dotted:  return dot;
        default:                return true;
    }
}

int snapSyncRate (double attempted, double current, bool dragging, bool trip, bool dot) noexcept
{
    const auto nearest = nearestSyncRate (std::isfinite (attempted) ? (float) attempted : 0.0f, trip, dot);
    if (dragging)
        return nearest;

    const auto r = roundedRow (current);
    // A value that still rounds to the current row is no step, so nothing needs to be skipped
    // over.
    if (nearest != r || roundedRow (attempted) == r)
        return nearest;

    const auto d = attempted > current ? 1 : -1;
    // If row 11 is barred, a step up from 10 may snap back to 10; the walk then tries 11, 12 and
    // onwards.
    for (auto m = r + d; m >= 0 && m < rows(); m += d)
        if (isSyncRateAllowed (m, trip, dot))
            return m;
    return r;
}

void convertLfoTimes (TavrinAudioProcessor& processor, int lfo, bool toNoteLengths)
{
    const auto tempo = (double) processor.getEngineMonitor().tempo.load (std::memory_order_relaxed);
    // A tempo that is not finite counts as 120 BPM.
    const auto bpm = juce::jmax (20.0, std::isfinite (tempo) ? tempo : 120.0);
    for (const auto& [timeSuffix, noteSuffix] : ParamSuffix::Lfo::timedStages)
    {
        const auto timeId = lfoId (lfo, timeSuffix), noteId = lfoId (lfo, noteSuffix);
        auto* time = processor.apvts.getParameter (timeId);
        auto* note = processor.apvts.getParameter (noteId);
        if (time == nullptr || note == nullptr)
            continue;
        // One side of the pair is written; the parameter read from keeps its value.
        if (toNoteLengths)
            PlainValues::setClamped (*note, (float) noteLengthIndex (getParameterValue (processor.apvts, timeId), bpm));
        else
            PlainValues::setClamped (*time, (float) noteDivisionSeconds (getParameterValue (processor.apvts, noteId), bpm));
    }
}
