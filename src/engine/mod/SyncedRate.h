#pragma once

#include "engine/VoiceParamRefs.h"
#include "engine/tables/TempoTables.h"

/** The length in beats of a tempo-synced LFO: the sync-rate row nearest its Beat value,
    triplet and dotted rows allowed by the LFO's own switches. [audio] */
inline double syncedRateBeats (const VoiceParamRefs::Lfo& lfo, float beatValue) noexcept
{
    return syncRateBeats (beatValue, ParamRead::on (lfo.trip), ParamRead::on (lfo.dot));
}
