#pragma once

#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/VoiceParamRefs.h"
#include "engine/voice/VoiceEnvelopes.h"
#include "engine/voice/VoiceFilters.h"
#include "engine/voice/VoiceLfos.h"
#include "engine/voice/VoiceMatrix.h"
#include "engine/voice/VoiceMix.h"
#include "engine/voice/VoiceModulation.h"
#include "engine/voice/VoiceNote.h"

#include <atomic>
#include <deque>
#include <vector>

/** A voice's modulation step with the stages it takes (matrix, LFOs, envelopes, filters and
    mixer), parameters and an engine state of its own: the LFO and envelope scales at 1, the
    envelopes' and glide's settings at 0 until the caller sets them, no LFO read and no slot.
    The voice's render calls are kept with its set-up serial, as the voice keeps it (odd
    inside a call; beginCall, endCall). Shared by the stage's tests and its benchmark. */
struct VoiceModulationRig
{
    static constexpr double rate = 48000.0;

    std::deque<std::atomic<float>> values;
    std::vector<ModDestination> destinations = std::vector<ModDestination> (200);
    VoiceParamRefs refs;
    EngineState engine;
    VoiceMatrix matrix;
    VoiceLfos lfos;
    VoiceEnvelopes envelopes;
    VoiceFilters filters { refs, engine };
    VoiceMix mixer;
    VoiceNote note;
    VoiceModulation modulation;
    uint32_t setupSerial = 0;

    VoiceModulationRig()
    {
        for (auto* r : { &refs.lfoScale, &refs.envScale })
            r->value = make (1.0f);
        for (auto* r : { &refs.portaTime, &refs.portaCurve })
            r->value = make (0.0f);
        refs.portaScaled = make (0.0f);
        for (auto& e : refs.env)
        {
            for (auto* r : { &e.a, &e.h, &e.d, &e.s, &e.r, &e.ac, &e.dc, &e.rc, &e.ab, &e.hb, &e.db, &e.rb })
                r->value = make (0.0f);
            e.bpm = make (0.0f);
        }
        for (auto& m : refs.macros)
            m = make (0.0f);
        engine.modDestinations = &destinations;
        engine.envScale = 1.0f;
        engine.lfoInUse.fill (false);
    }

    std::atomic<float>* make (float v) { return &values.emplace_back (v); }

    VoiceModulation::Inputs inputs() { return { refs, engine, matrix, lfos, envelopes, filters, mixer, note, setupSerial, rate }; }

    /** A render call's start and end, as the voice moves its serial. */
    void beginCall() { setupSerial = (setupSerial | 1u) + 2u; }
    void endCall()
    {
        lfos.endCall();
        ++setupSerial;
    }

    /** A sub-block of n samples at the call's start: the voice-control offsets, then the step. */
    void step (int n)
    {
        modulation.applyVoiceCtl (engine, setupSerial);
        modulation.step (inputs(), n, 0);
    }

    /** A note start on `key` at `velocity` (0..1), outside a call, as the voice runs it. */
    void startNote (int key, float velocity)
    {
        note.note = key;
        note.velocity = note.curvedVelocity = velocity;
        modulation.startGlide (refs, engine, key);
        modulation.startControllers (engine, note.channel);
        modulation.startVoiceCtl (0, {});
        modulation.applyVoiceCtl (engine, setupSerial);
        modulation.startClock (0.25f);
        lfos.startNote (refs, engine, {});
        envelopes.startModEnvelopes (engine, modulation.sources());
        matrix.clear();
        modulation.step (inputs(), 0, 0);
    }
};
