#include "engine/voice/SynthVoice.h"

#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/NoteExpression.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/ModShape.h"
#include "engine/tables/TempoTables.h"
#include "engine/voice/VoiceCtl.h"

#include <bit>
#include <cstring>
#include <cmath>

// The per-sub-block modulation step: glide, expression, scales, LFOs, envelopes, the fixed
// sources and the matrix. Everything the render core reads afterwards goes through the
// destination sums computed here.

namespace
{
    /** Equal as bits: a value that is not a number equals itself, and -0 is not +0. */
    bool synthVoiceModulationSameBits (float a, float b) noexcept { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b); }
}

inline SynthVoice::SkippedEnvelopeArgs SynthVoice::scaledEnvelopeArgs (const EnvelopeSettings& settings, float timeScale) noexcept
{
    return { (float) (settings.attack * timeScale), (float) (settings.hold * timeScale), (float) (settings.decay * timeScale),
             settings.sustain, (float) (settings.release * timeScale),
             settings.attackCurve, settings.decayCurve, settings.releaseCurve };
}

inline SynthVoice::SkippedEnvelopeArgs SynthVoice::envelopeArgs (size_t j, bool shared, double tempo, float timeScale) const noexcept
{
    // The block's shared settings are read where they are; a modulated voice's are made
    // from its sums, out of line.
    if (shared)
        return scaledEnvelopeArgs (engine.envelopeSettings[j], timeScale);
    return modulatedEnvelopeArgs (j, tempo, timeScale);
}

SynthVoice::SkippedEnvelopeArgs SynthVoice::modulatedEnvelopeArgs (size_t j, double tempo, float timeScale) const noexcept
{
    return scaledEnvelopeArgs (EnvelopeSettings::read (params.env[j], tempo, [this] (const ParamRef& ref) { return modulatedValue (ref); }),
                               timeScale);
}

inline bool SynthVoice::sameSharedArgs (bool shared, float timeScale) const noexcept
{
    // The block's shared settings, unchanged since the log's check, at the same time scale.
    return shared && skippedCheckShared && skippedCheckCount == engine.envelopeSettingsCount
           && synthVoiceModulationSameBits (timeScale, skippedTimeScale);
}

// The LFOs' common case, no LFO read, runs here with none of their step's set-up.
void SynthVoice::updateLfos (double dt, int startSample) noexcept
{
    if (! lfos.stepUnread (engine.lfoInUse, sources, dt, setupSerial))
        lfos.stepRead (lfoInputs(), sources, dt, startSample);
}

void SynthVoice::updateModulation (int numSamples, int startSample) noexcept
{
    const auto dt = (double) numSamples / sampleRate;

    // The envelopes and LFOs below read the sums of the last step; those equal the sums of
    // the step before when the last step kept them.
    const auto inputsKept = modulationKept && modulationSerial == setupSerial && (setupSerial & 1u) != 0;

    // A held voice whose last step kept every sum, with no glide, no slot that writes a sum
    // and every envelope unread, only moves on in time: the LFOs, the envelopes' log and the
    // sources the envelopes and voice controls feed. Everything else the step would make
    // comes out as the last step made it, from inputs that hold still over a call.
    if (inputsKept && glideDuration <= 0.0 && matrix.modulatesNothing() && matrixIdleSerial == setupSerial
        && envelopesUnreadSerial == setupSerial && envelopesUnread == (1u << modEnvs.size()) - 1u
        && ! skippedZeroStart && lastSkippedRunTakes (dt)
        && synthVoiceModulationSameBits (envModRatio * ctlEnvTime, skippedTimeScale))
    {
        updateLfos (dt, startSample);
        ++skippedRunSteps[(size_t) skippedRuns - 1];
        lfos.markStepped();
        sources[30] = ampEnvValue;
        sources[31] = filterEnvValue;
        sources[76] = ctlMod1;
        sources[77] = ctlMod2;
        timeSinceStart += dt;
        matrix.stepIdle();
        return;
    }

    const auto plain = VoicePath::plain;

    // Glide
    if (glideDuration > 0.0)
    {
        glideElapsed += dt;
        const auto h = juce::jmin (glideElapsed / glideDuration, 1.0);
        glidePitch = glideStart + ((float) note - glideStart) * shapeCurve ((float) h, modulatedValue (params.portaCurve));
        if (h >= 1.0)
            glideDuration = 0.0;
    }
    else
    {
        glidePitch = (float) note;
    }

    // Note expression of the voice's channel
    expressionPitch = 0.0f;
    auto exprGain = 1.0f;
    exprX = exprY = exprZ = 0.0f;
    if (engine.noteExpressions != nullptr && channel >= 2 && channel <= 16)
    {
        const auto& e = engine.noteExpressions[channel - 1];
        if (e.active > 0.5f)
        {
            expressionPitch = e.pitchOffset;
            exprGain = e.gain;
            exprX = e.x;
            exprY = e.y;
            exprZ = e.z;
        }
    }
    mixer.setExpressionGain (exprGain);

    // Scales, as the last step made them from the same sums
    if (! inputsKept)
    {
        lfoRateScale = modulatedValue (params.lfoScale);
        if (engine.lfoRateAsRatio)
            lfoRateScale = rateRatioMemo (lfoRateScale, [] (float x) { return (float) nearestRateRatio (x); });
        envModRatio = engine.envScale > 1.0e-6f ? modulatedValue (params.envScale) / engine.envScale : 1.0f;
    }

    updateLfos (dt, startSample);

    // Modulation envelopes
    const auto timeScale = envModRatio * ctlEnvTime;
    const auto tempo = engine.tempoBpm;
    // With nothing modulated every voice reads the same settings: the block's shared ones.
    static_assert (std::tuple_size_v<decltype (modEnvs)> == EngineState::numEnvelopes);
    const auto shared = matrix.modulatesNothing() && engine.envelopeSettingsTempo == tempo && ! plain;

    // The envelopes no slot reads only log their steps (see catchUpSkippedEnvelopes). The
    // slots hold still over a call; outside one (a step run on its own) every envelope steps,
    // but for a note start's step of no time: its log goes on into the call that follows.
    const auto inCall = (setupSerial & 1u) != 0;
    const auto zeroStart = ! inCall && numSamples == 0;
    if (envelopesUnreadSerial != setupSerial || ! inCall)
    {
        envelopesUnreadSerial = setupSerial;
        envelopesUnread = inCall || zeroStart ? envelopesNoSlotReads() : 0u;

        // An envelope read again, or newly unread, starts from where its steps have left it.
        // One on its way to Sustain or Idle gets there by a replay per call, after which its
        // steps need only the sustain level or nothing; the call after a note start goes on
        // from the note start's log.
        if (envelopesLogged != envelopesUnread || (envelopesMoving != 0 && ! (inCall && skippedZeroStart)))
            catchUpSkippedEnvelopes();
    }

    // An envelope stepped below holds its note's start, not only a log of it.
    if ((envelopesStarting & ~envelopesUnread) != 0)
        catchUpSkippedEnvelopes();

    if (envelopesUnread != 0)
    {
        // New sums or a new time scale may bring other settings: the logged steps are
        // replayed with theirs first when they do.
        if (skippedRuns > 0 && (! inputsKept || ! synthVoiceModulationSameBits (timeScale, skippedTimeScale)))
        {
            if (skippedSettingsMoved (shared, tempo, timeScale))
            {
                catchUpSkippedEnvelopes();
            }
            else
            {
                // The moving envelopes' args equal what these settings give; the others'
                // need not.
                if (! sameSharedArgs (shared, timeScale))
                    skippedArgsShared = (uint16_t) (shared ? envelopesMoving : 0u);
                skippedTimeScale = timeScale;
                skippedCheckShared = shared;
                skippedCheckCount = engine.envelopeSettingsCount;
            }
        }

        // A run's count stays far from overflow however long a note is held: a full run
        // starts another, and a full log is replayed.
        if (skippedZeroStart && inCall)
        {
            // A step of no time followed by another leaves what the other alone would: it
            // adds nothing to the time, changes stages only as the next step would from
            // the same time, and the next step makes the level afresh. The note start's
            // step gives way to the call's first.
            skippedZeroStart = false;
            skippedRunDt[0] = dt;
            skippedRunSteps[0] = 1;
        }
        else if (lastSkippedRunTakes (dt))
        {
            ++skippedRunSteps[(size_t) skippedRuns - 1];
        }
        else
        {
            if (skippedRuns == maxSkippedRuns)
                catchUpSkippedEnvelopes();
            if (skippedRuns == 0)
            {
                // The args a copy of the same shared settings at the same time scale would
                // write are there already: a voice's next note mostly starts with them.
                auto kept = sameSharedArgs (shared, timeScale) ? (uint32_t) skippedArgsShared : 0u;
                skippedTimeScale = timeScale;
                skippedCheckShared = shared;
                skippedCheckCount = engine.envelopeSettingsCount;
                skippedZeroStart = zeroStart;
                envelopesLogged = envelopesUnread;
                envelopesMoving = 0;
                for (auto bits = envelopesUnread; bits != 0; bits &= bits - 1)
                {
                    const auto j = (size_t) std::countr_zero (bits);
                    const auto stage = ((envelopesStarting >> j) & 1u) != 0 ? (int) envAttack : modEnvs[j].stage;
                    if (stage == envSustain)
                    {
                        const auto sustain = modulatedValue (params.env[j].s);
                        if (! synthVoiceModulationSameBits (sustain, skippedArgs[j].sustain))
                        {
                            skippedArgs[j].sustain = sustain;
                            kept &= ~(1u << j);
                        }
                    }
                    else if (stage != envIdle)
                    {
                        if (((kept >> j) & 1u) == 0)
                            skippedArgs[j] = envelopeArgs (j, shared, tempo, timeScale);
                        envelopesMoving |= 1u << j;
                    }
                }
                skippedArgsShared = (uint16_t) (shared ? kept | envelopesMoving : 0u);
            }
            skippedRunDt[(size_t) skippedRuns] = dt;
            skippedRunSteps[(size_t) skippedRuns] = 1;
            ++skippedRuns;
        }
    }

    for (auto bits = ~envelopesUnread & ((1u << modEnvs.size()) - 1u); bits != 0; bits &= bits - 1)
    {
        const auto j = (size_t) std::countr_zero (bits);
        auto& state = modEnvs[j];

        // Sustain holds the sustain level and Idle stays at 0: neither needs the times and
        // curves, so they take the envelope's step here without working them out. Whatever
        // step brought an envelope to Sustain left its level at the sustain of the sums then.
        if (state.stage == envSustain && inputsKept)
        {
            state.time += dt;
            continue;
        }

        const auto& e = params.env[j];
        if (state.stage == envSustain)
        {
            state.level = modulatedValue (e.s);
            sources[15 + j] = state.level;
            state.time += dt;
            continue;
        }
        if (state.stage == envIdle)
        {
            state.level = 0.0f;
            sources[15 + j] = 0.0f;
            continue;
        }

        const auto a = envelopeArgs (j, shared, tempo, timeScale);
        sources[15 + j] = stepEnvelope (state, dt, a.attack, a.hold, a.decay, a.sustain, a.release,
                                        a.attackCurve, a.decayCurve, a.releaseCurve);
    }
    lfos.markStepped();

    // Fixed sources. Besides the two envelopes and the voice control's two, they follow the
    // note, the voice's controllers and the block's values, which hold still over a call of
    // renderNextBlock: they are written by the call's first step. Only a slot on a macro
    // moves a macro's source within a call, from what this writes.
    sources[30] = ampEnvValue;
    sources[31] = filterEnvValue;
    sources[76] = ctlMod1;
    sources[77] = ctlMod2;
    if (fixedSourcesSerial != setupSerial || (setupSerial & 1u) == 0)
    {
        sources[32] = curvedVelocity;

        auto noteValue = juce::jlimit (0.0f, 1.0f, (float) note / 127.0f);
        if (const auto* t = engine.noteCurve)
        {
            const auto x = 128.0f * noteValue;
            const auto i = juce::jmin ((int) std::floor (x), 127);
            noteValue = t[i] + (t[i + 1] - t[i]) * (x - (float) i);
        }
        sources[33] = noteValue;

        const auto mpe = engine.mpeOn;
        sources[34] = engine.modWheel;
        sources[35] = mpe ? juce::jmax (pressure, engine.aftertouch) : engine.aftertouch;

        for (int i = 0; i < 8; ++i)
        {
            const auto clip = engine.clipMacros[(size_t) i];
            sources[(size_t) VoiceMatrix::macroSource (i)] = clip >= 0.0f ? clip : ParamRead::value (params.macros[(size_t) i]);
        }

        sources[40] = noteRandom;
        sources[41] = engine.sequencerStepMod;

        const auto b = juce::jlimit (-1.0f, 1.0f, mpeBend / juce::jmax (engine.mpeBendRange, 1.0f));
        if (mpe)
        {
            auto macro = [this] (int i) -> float& { return sources[(size_t) VoiceMatrix::macroSource (i)]; };
            switch (engine.noteExpressionMode)
            {
                case 1:
                    macro (0) = juce::jlimit (0.0f, 1.0f, macro (0) + (engine.mpeBendX ? b : 0.0f));
                    macro (1) = juce::jlimit (0.0f, 1.0f, macro (1) + slide);
                    macro (2) = juce::jlimit (0.0f, 1.0f, macro (2) + pressure);
                    break;
                case 2:
                    macro (0) = juce::jlimit (0.0f, 1.0f, macro (0) + slide);
                    macro (1) = juce::jlimit (0.0f, 1.0f, macro (1) + pressure);
                    break;
                case 3:
                    sources[34] = juce::jmax (slide, engine.modWheel);
                    break;
                default:
                    break;
            }
        }

        sources[78] = juce::jlimit (-1.0f, 1.0f, (mpe ? b : 0.0f) + exprX);
        sources[79] = juce::jmax (mpe ? slide : 0.0f, exprY);
        sources[80] = juce::jmax (mpe ? pressure : 0.0f, exprZ);
        sources[81] = releaseVelocity;
        sources[82] = wheel;
        sources[83] = 1.0f;
    }

    timeSinceStart += dt;

    // The matrix: the macro destinations first, so later slots see modulated macros.
    const auto matrixStep = matrix.run (engine, sources, plain);
    // The slots hold still over a call: with none that writes a sum, none will in this call.
    matrixIdleSerial = matrixStep.anySlotWrites || ! inCall ? 0u : setupSerial;

    // The same destinations with the same sums, in the same order, the same pitch and the
    // same envelope time scale (both made from the last step's sums): every modulated value
    // and every pitch the set-up reads is the last step's.
    const auto same = synthVoiceModulationSameBits (glidePitch, keptGlidePitch)
                      && synthVoiceModulationSameBits (expressionPitch, keptExpressionPitch)
                      && synthVoiceModulationSameBits (envModRatio, keptEnvModRatio) && matrix.sameSumsAsStepBefore();
    keptGlidePitch = glidePitch;
    keptExpressionPitch = expressionPitch;
    keptEnvModRatio = envModRatio;
    fixedSourcesSerial = matrixStep.anySlotOnAMacro ? 0 : setupSerial;
    modulationKept = same && modulationSerial == setupSerial && (setupSerial & 1u) != 0;
    modulationSerial = setupSerial;
}


bool SynthVoice::skippedSettingsMoved (bool shared, double tempo, float timeScale) const noexcept
{
    // The block's shared settings, unchanged since the log's were found equal to them, at the
    // same time scale: every setting a logged step reads is the same.
    if (sameSharedArgs (shared, timeScale))
        return false;

    // What a logged envelope's steps read: nothing in Idle, the sustain level in Sustain
    // (a release replays the log first), every setting in the other stages.
    for (auto bits = envelopesLogged & ~envelopesMoving; bits != 0; bits &= bits - 1)
    {
        const auto j = (size_t) std::countr_zero (bits);
        if (modEnvs[j].stage == envSustain
            && ! synthVoiceModulationSameBits (modulatedValue (params.env[j].s), skippedArgs[j].sustain))
            return true;
    }

    for (auto bits = envelopesMoving; bits != 0; bits &= bits - 1)
    {
        const auto j = (size_t) std::countr_zero (bits);
        const auto now = envelopeArgs (j, shared, tempo, timeScale);
        static_assert (sizeof (SkippedEnvelopeArgs) == 8 * sizeof (float), "compared as bytes: no padding");
        if (std::memcmp (&now, &skippedArgs[j], sizeof (now)) != 0)
            return true;
    }
    return false;
}

uint32_t SynthVoice::envelopesNoSlotReads() const noexcept
{
    // The plain path steps every envelope.
    if (VoicePath::plain)
        return 0u;
    uint32_t read = 0;
    const auto count = juce::jlimit (0, VoiceMatrix::maxSlots, engine.modSlotCount);
    for (int k = 0; k < count; ++k)
    {
        const auto& slot = engine.modSlots[(size_t) k];
        for (const auto source : { slot.source, slot.aux })
            if (source >= 15 && source < 15 + (int) modEnvs.size())
                read |= 1u << (source - 15);
    }
    return ~read & ((1u << modEnvs.size()) - 1u);
}

uint32_t SynthVoice::envelopesStartingLogged() const noexcept
{
    auto starting = envelopesNoSlotReads();
    for (size_t k = 0; k < modEnvs.size(); ++k)
        if (engine.envelopeOptionB[k])
            starting &= ~(1u << k);
    return starting;
}

void SynthVoice::catchUpSkippedEnvelopes() noexcept
{
    // The note start of the logged envelopes that start from silence comes first: their
    // steps were logged after it.
    for (uint32_t bits = envelopesStarting; bits != 0; bits &= bits - 1)
        modEnvs[(size_t) std::countr_zero (bits)].attackFrom (0.0f);
    envelopesStarting = 0;

    if (skippedRuns > 0)
    {
        // Envelopes held in Sustain since the same moment (most of a patch's, alike in their
        // settings) replay the same run from the same time: the time that run leaves is
        // worked out once. Nothing but the time and the sustain level moves in Sustain.
        struct SustainRun
        {
            double from = -1.0, to = 0.0;
            int run = -1;
        } last;

        for (auto bits = envelopesLogged; bits != 0; bits &= bits - 1)
        {
            const auto j = (size_t) std::countr_zero (bits);
            auto& state = modEnvs[j];
            const auto& a = skippedArgs[j];
            for (int r = 0; r < skippedRuns && state.stage != envIdle; ++r)
            {
                const auto steps = skippedRunSteps[(size_t) r];
                const auto sustained = state.stage == envSustain && steps > 0;
                if (sustained && last.run == r && std::bit_cast<uint64_t> (last.from) == std::bit_cast<uint64_t> (state.time))
                {
                    state.level = a.sustain;
                    state.time = last.to;
                    continue;
                }
                const auto from = state.time;
                skipEnvelope (state, skippedRunDt[(size_t) r], a.attack, a.hold, a.decay, a.sustain,
                              a.release, a.attackCurve, a.decayCurve, a.releaseCurve, steps);
                if (sustained)
                    last = { from, state.time, r };
            }
            if (state.stage == envIdle)
                state.level = 0.0f;
            sources[15 + j] = state.level;
        }
    }

    skippedRuns = 0;
    skippedZeroStart = false;
    envelopesLogged = 0;
    envelopesMoving = 0;
}

//==============================================================================
void SynthVoice::applyVoiceCtl() noexcept
{
    // Its inputs (the voice-control settings, the voice's column and randoms, the envelope
    // scale) hold still over a call of renderNextBlock.
    if (voiceCtlSerial == setupSerial && (setupSerial & 1u) != 0)
        return;
    voiceCtlSerial = setupSerial;

    ctlPan = 0.0f;
    ctlPitch = 0.0f;
    ctlCutoff = 1.0f;
    ctlEnvTime = engine.envScale;
    ctlMod1 = ctlMod2 = 0.5f;
    ctlTargets.fill (false);

    const auto* v = engine.voiceControl;
    if (v == nullptr)
        return;

    const auto c = (size_t) (voiceColumn & 7);
    const auto& q = spreadRandoms;
    ctlPan = juce::jlimit (-1.0f, 1.0f, v->s[0][c] + q[0] * v->r[0]);
    ctlPitch = v->s[1][c] + v->r[1] * 0.01f * q[1];
    const auto exp2 = [] (float x) { return std::exp2 (x); };
    ctlCutoff = ctlCutoffMemo ((q[2] * v->r[2] + v->s[2][c] * 24.0f) / 12.0f, exp2);
    ctlEnvTime = ctlEnvTimeMemo ((q[3] * v->r[3] + v->s[3][c]) * 2.0f, exp2) * engine.envScale;
    ctlMod1 = v->s[4][c] * 0.5f + 0.5f;
    ctlMod2 = v->s[5][c] * 0.5f + 0.5f;
    for (size_t i = 0; i < ctlTargets.size(); ++i)
        ctlTargets[i] = v->t[i];
}

void SynthVoice::updateEnvelopeSettings() noexcept
{
    // The same settings again would leave the amplitude settings and the filter envelope as
    // they are: its rates come out the same, and a state they could move on from has moved.
    if (setupKept (envelopeSetupSerial))
        return;
    envelopeSetupSerial = setupSerial;

    const auto a = ctlEnvTime * envModRatio;
    // With nothing modulated these are the block's shared settings of Env 1.
    const auto s = matrix.modulatesNothing() && engine.envelopeSettingsTempo == engine.tempoBpm && ! VoicePath::plain
                       ? engine.envelopeSettings[0]
                       : EnvelopeSettings::read (params.env[0], engine.tempoBpm, [this] (const ParamRef& ref) { return modulatedValue (ref); });

    ampA = (float) (s.attack * a);
    ampH = (float) (s.hold * a);
    ampD = (float) (s.decay * a);
    ampR = juce::jmax ((float) (s.release * a), 0.005f);
    ampS = s.sustain;
    ampAC = s.attackCurve;
    ampDC = s.decayCurve;
    ampRC = s.releaseCurve;

    juce::ADSR::Parameters adsr;
    adsr.attack = juce::jmax (0.0f, modulatedValue (params.fltA) * a);
    adsr.decay = juce::jmax (0.0f, modulatedValue (params.fltD) * a);
    adsr.sustain = juce::jlimit (0.0f, 1.0f, modulatedValue (params.fltS));
    adsr.release = juce::jmax (0.0f, modulatedValue (params.fltR) * a);
    filterEnv.setParameters (adsr);
}
