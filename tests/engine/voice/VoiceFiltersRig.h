#pragma once

#include "engine/EngineState.h"
#include "engine/VoiceParamRefs.h"
#include "engine/voice/VoiceFilters.h"

#include <array>
#include <atomic>
#include <cmath>
#include <deque>

/** A voice's filters on parameter values, an engine state and a matrix (which modulates
    nothing) of their own, prepared at 48 kHz: both voice filters off on "Low 24" at 1 kHz
    with no resonance, fed by Osc A, full mix and level, centred; the global filter off, a
    low pass at 1 kHz with no drive, envelope amount or key tracking. Sub-blocks are set up
    as a voice sets them up, each call of its render with a new odd serial. Shared by the
    stage's tests and its benchmark. */
struct VoiceFiltersRig
{
    static constexpr double rate = 48000.0;
    static constexpr int subBlock = 32;

    /** The key pitch a voice would hand over: its note, with no bend or tuning. */
    struct KeyReads final : VoiceFilters::VoiceReads
    {
        float keyPitch() const noexcept override { return pitch; }
        float pitch = 60.0f;
    };

    std::deque<std::atomic<float>> values;
    VoiceParamRefs refs;
    EngineState engine;
    VoiceMatrix matrix;
    KeyReads key;
    VoiceFilters filters { refs, engine };
    uint32_t serial = 1;

    VoiceFiltersRig()
    {
        for (auto& f : refs.filter)
        {
            f.on = make (0.0f);
            f.type = make (5.0f);
            f.key = make (0.0f);
            f.out = make (0.0f);
            f.inA = make (1.0f);
            for (auto* v : { &f.inSub, &f.inB, &f.inC, &f.inN })
                *v = make (0.0f);
            const std::pair<ParamRef*, float> defaults[] = {
                { &f.cutoff, 1000.0f }, { &f.res, 0.0f }, { &f.drive, 0.0f }, { &f.var, 0.0f }, { &f.pan, 0.0f },
                { &f.mix, 1.0f },       { &f.level, 1.0f }, { &f.send1, 0.0f }, { &f.send2, 0.0f },
            };
            for (const auto& [ref, value] : defaults)
                ref->value = make (value);
        }
        refs.fltOn = make (0.0f);
        refs.fltType = make (0.0f);
        const std::pair<ParamRef*, float> global[] = {
            { &refs.fltCutoff, 1000.0f }, { &refs.fltReso, 0.0f }, { &refs.fltDrive, 0.0f }, { &refs.fltEnvAmt, 0.0f },
            { &refs.fltKeyTrack, 0.0f },  { &refs.fltA, 0.0f },    { &refs.fltD, 0.0f },     { &refs.fltS, 1.0f },
            { &refs.fltR, 0.0f },
        };
        for (const auto& [ref, value] : global)
            ref->value = make (value);
        filters.prepare (rate);
    }

    std::atomic<float>* make (float v) { return &values.emplace_back (v); }

    static void set (ParamValue p, float v) { p->store (v); }
    static void set (const ParamRef& p, float v) { p.value->store (v); }

    /** What a voice hands the set-up of a sub-block of n samples. */
    VoiceFilters::SetupInputs inputs (int n = subBlock, bool modulationKept = false, bool planKept = false, bool rampsPrimed = true) const
    {
        return { matrix, serial, modulationKept, planKept, rampsPrimed, 1.0f, 60, 1.0f / (float) n };
    }

    /** The set-up of a sub-block in a new call of the voice's render. */
    void setupNewCall (int n = subBlock)
    {
        serial += 2;
        filters.setup (inputs (n), key);
    }

    /** A sine of `hz` at amplitude 1, sample `i` of a run. */
    static float sine (double hz, int i) { return (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate); }
};
