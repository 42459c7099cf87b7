#pragma once

#include "engine/VoicePath.h"

#include <cstdint>
#include <cstring>

/** The rate of one tempo-synced LFO, kept with the inputs it was worked out from: the
    sync-rate search runs again only when the Beat value, the triplet or dotted switch, the
    rate scale or the tempo changes. Inputs are compared by their bits, so a hit returns
    exactly what the full computation would (NaN included). On the plain path it always
    computes. [audio] */
class SyncedRateCache
{
public:
    /** Cycles per second: scale * tempo / 60 / the length in beats of the sync rate nearest
        beatValue among the rows the switches allow. */
    double rate (float beatValue, bool triplet, bool dotted, double scale, double tempo) noexcept
    {
        const Key k { bitsOf (beatValue), (triplet ? 1u : 0u) | (dotted ? 2u : 0u), bitsOf (scale), bitsOf (tempo) };
        if (! (valid && k == key) || VoicePath::plain)
        {
            key = k;
            cached = compute (beatValue, triplet, dotted, scale, tempo);
            valid = true;
        }
        return cached;
    }

    /** The full computation, with no cache. */
    static double compute (float beatValue, bool triplet, bool dotted, double scale, double tempo) noexcept;

private:
    struct Key
    {
        uint32_t beat = 0, switches = 0;
        uint64_t scale = 0, tempo = 0;

        bool operator== (const Key&) const noexcept = default;
    };

    static uint32_t bitsOf (float x) noexcept { uint32_t b; std::memcpy (&b, &x, sizeof b); return b; }
    static uint64_t bitsOf (double x) noexcept { uint64_t b; std::memcpy (&b, &x, sizeof b); return b; }

    Key key;
    double cached = 0.0;
    bool valid = false;
};
