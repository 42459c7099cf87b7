#pragma once

#include "engine/voice/OscRenderSettings.h"
#include "engine/voice/VoiceOscillator.h"
#include "engine/voice/WavetableReads.h"

#include <array>
#include <cstring>

/** The start of a wavetable oscillator's decimator chain at a fresh note: its phases moved
    ahead by the chain's delay and its rings (or a single voice's histories) filled with the
    waveform just before them, so that the note starts at its start phase without the
    filters' start-up transient. Stages that the oversampling factor skips on a lasting table
    are primed only when a factor first runs them. Used by the oscillator render on the audio
    thread; nothing here allocates.
*/
namespace WavetablePrime
{
    /** The decimator stages an oversampling factor runs, from the first. */
    constexpr int stagesOfFactor (int factor) noexcept { return factor >= 8 ? 3 : (factor >= 4 ? 2 : (factor >= 2 ? 1 : 0)); }

    /** Notes the gains of the single voice whose centre goes into the histories. Frames the
        histories hold ahead of the rings were made with the gains noted before: other gains
        (a pan that moved) first put those frames into the rings with theirs, as the
        per-sample render made them. */
    inline void keepCentreGains (VoiceOscillator& o, const OscRenderSettings& s) noexcept
    {
        const auto sides = ! s.bassFilter;
        const std::array<float, 3> gains { sides ? s.gainLeft[0] : 0.0f, sides ? s.gainRight[0] : 0.0f, s.gainMono[0] };
        if ((o.centre2.ahead || o.centre4.ahead || o.centre8.ahead) && std::memcmp (&gains, &o.centreGains, sizeof (gains)) != 0)
            [[unlikely]]
        {
            const auto [left, right, mono] = o.centreGains;
            Decimator::restoreRing (o.centre8, o.ring8, left, right, mono);
            Decimator::restoreRing (o.centre4, o.ring4, left, right, mono);
            Decimator::restoreRing (o.centre2, o.ring2, left, right, mono);
        }
        o.centreGains = gains;
    }

    /** Primes the rings of oscillator o for the unison stack of s read through reads, at
        oversampling `factor`; plain when the render has no warp and no FM input. */
    void primeRings (VoiceOscillator& o, const OscRenderSettings& s, const WavetableReads::StackReads& reads, int factor, bool plain) noexcept;

    /** Primes the stages a note start left for later, from the reads it kept. */
    void primeLaterStagesNow (VoiceOscillator& o) noexcept;

    /** [audio] Before a decimation at `factor`: primes the stages it runs that the note start
        left for later. */
    inline void primeLaterStages (VoiceOscillator& o, int factor) noexcept
    {
        if (stagesOfFactor (factor) > o.primedStages)
            primeLaterStagesNow (o);
    }
}
