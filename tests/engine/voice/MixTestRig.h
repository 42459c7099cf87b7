#pragma once

#include "engine/EngineState.h"
#include "engine/VoiceParamRefs.h"
#include "engine/voice/VoiceMix.h"

#include <atomic>
#include <cmath>
#include <deque>

/*  A voice's mixer on parameter values the test owns, without a voice: the sub on at level
    0.5 and centred, sine; the ring on at level 0.5; every strip routed to the main bus and
    following the amplitude envelope, with no sends, mute or solo; no modulation. The note
    plays at 100 Hz before the sub's octave and coarse tune.
*/
namespace MixTest
{
    constexpr double rate = 48000.0;
    constexpr int subBlock = 32;

    /** The voice's pitch: 100 Hz moved by the offset, through the memo as the voice does. */
    struct FixedPitch final : VoiceMix::VoiceReads
    {
        double pitchToFrequency (float offset, VoiceMix::PitchMemo& memo) const noexcept override
        {
            return hz * memo (offset / 12.0, [] (double x) { return std::exp2 (x); });
        }
        double hz = 100.0;
    };

    struct Rig
    {
        std::deque<std::atomic<float>> values;
        VoiceParamRefs refs;
        EngineState engine;
        VoiceMatrix matrix;
        VoiceMix mix;
        FixedPitch pitch;
        uint32_t serial = 1;   ///< the voice's set-up serial: odd inside a call
        std::array<float, 3> oscLevel {};   ///< Osc A, B, C (0: inactive)
        VoiceMix::StripInputs strips;

        Rig()
        {
            refs.subOn = make (1.0f);
            refs.subShape = make (0.0f);
            refs.subLevel = param (0.5f);
            refs.ringOn = make (1.0f);
            refs.ringLevel = param (0.5f);
            for (auto& strip : refs.strips)
            {
                strip.route = make (1.0f);  // Main
                strip.env = make (1.0f);
                strip.mute = make (0.0f);
                strip.solo = make (0.0f);
                strip.send1 = param (0.0f);
                strip.send2 = param (0.0f);
            }
            strips.sub.sampleRate = rate;
            mix.prepare (rate);
            mix.updateStripRouting (refs);
        }

        std::atomic<float>* make (float v) { return &values.emplace_back (v); }
        ParamRef param (float v) { return ParamRef { make (v), -1 }; }
        static void set (ParamRef& ref, float v) { ref.value->store (v); }
        static void set (ParamValue p, float v) { p->store (v); }

        VoiceMix::Inputs inputs (bool kept) const { return { refs, engine, matrix, serial, kept }; }

        /** One sub-block's set-up of n samples, in the order the voice makes it: in a new
            call of the voice's render, or (`kept`) in the same call after a modulation step
            that changed nothing. Whether the plan was kept. */
        bool setup (int n = subBlock, bool kept = false)
        {
            if (! kept)
                serial += 2;
            const auto in = inputs (kept);
            mix.readMix (in);
            strips.oscLevel = oscLevel;
            strips.bothActive = oscLevel[0] > 0.0f && oscLevel[1] > 0.0f;
            const auto planKept = mix.setupStrips (in, strips, pitch);
            mix.rampLevels (planKept, serial, n);
            return planKept;
        }
    };
}
