/*
 * Divides beats per second by the beats in one cycle: 120 BPM over half a beat at scale 1 gives 4
 * Hz.
 */
#include "engine/mod/SyncedRateCache.h"

#include "engine/tables/TempoTables.h"

double SyncedRateCache::compute (float beatValue, bool triplet, bool dotted, double scale, double tempo) noexcept
{
    return scale * tempo / 60.0 / syncRateBeats (beatValue, triplet, dotted);
}
