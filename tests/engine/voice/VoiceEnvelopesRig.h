#pragma once

#include "engine/EngineState.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/EnvelopeSettings.h"
#include "engine/voice/VoiceEnvelopes.h"

#include <atomic>
#include <deque>

/** A voice's envelopes with parameters, an engine state and a matrix of their own (which
    modulates nothing), stepped as the voice's modulation step and render step them: every
    setting at 0 until the caller sets it, no slot reading an envelope. The voice's render
    calls are kept with its set-up serial (odd inside a call; beginCall, endCall); the first
    step of a call reads its sums afresh, the others keep them. Shared by the stage's tests
    and its benchmark. */
struct VoiceEnvelopesRig
{
    std::deque<std::atomic<float>> values;
    VoiceParamRefs refs;
    EngineState engine;
    VoiceMatrix matrix;
    VoiceMatrix::Sources sources {};
    VoiceEnvelopes envelopes;
    uint32_t setupSerial = 0;
    float timeScale = 1.0f;
    bool stepInCall = false;  ///< a step of this call has run: the next keeps the sums

    VoiceEnvelopesRig()
    {
        for (auto& e : refs.env)
        {
            for (auto* r : { &e.a, &e.h, &e.d, &e.s, &e.r, &e.ac, &e.dc, &e.rc, &e.ab, &e.hb, &e.db, &e.rb })
                r->value = make (0.0f);
            e.bpm = make (0.0f);
        }
    }

    std::atomic<float>* make (float v) { return &values.emplace_back (v); }

    VoiceEnvelopes::Inputs inputs() const { return { refs, engine, matrix, setupSerial, timeScale }; }

    /** Publishes the parameters as the block's shared settings, as the processor does once
        per block, counting the change. */
    void shareSettings()
    {
        for (size_t j = 0; j < engine.envelopeSettings.size(); ++j)
            engine.envelopeSettings[j] = EnvelopeSettings::read (refs.env[j], engine.tempoBpm, [] (const ParamRef& r) { return r.raw(); });
        engine.envelopeSettingsTempo = engine.tempoBpm;
        ++engine.envelopeSettingsCount;
    }

    void beginCall()
    {
        ++setupSerial;
        stepInCall = false;
    }
    void endCall() { ++setupSerial; }

    /** The modulation step's envelope part over a sub-block of `samples` at `rate`: the
        whole step logged when it may be, as the voice's idle step does, else a full step. */
    void step (int samples, double rate)
    {
        const auto dt = (double) samples / rate;
        const auto inputsKept = stepInCall && (setupSerial & 1u) != 0;
        stepInCall = true;
        if (inputsKept && envelopes.logStepAllUnread (setupSerial, dt, timeScale))
            return;
        envelopes.step (inputs(), sources, dt, samples, inputsKept);
    }

    /** A note start: the envelopes' start, then the step of no time outside a call. */
    void startNote()
    {
        envelopes.startModEnvelopes (engine, sources);
        step (0, 48000.0);
    }
};
