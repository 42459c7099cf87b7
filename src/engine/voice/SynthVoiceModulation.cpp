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
        && envelopes.logStepAllUnread (setupSerial, dt, envModRatio * ctlEnvTime))
    {
        updateLfos (dt, startSample);
        lfos.markStepped();
        sources[30] = envelopes.ampValue();
        sources[31] = filters.envelopeValue();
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
    envelopes.step (envelopeInputs (envModRatio * ctlEnvTime), sources, dt, numSamples, inputsKept);
    lfos.markStepped();

    // Fixed sources. Besides the two envelopes and the voice control's two, they follow the
    // note, the voice's controllers and the block's values, which hold still over a call of
    // renderNextBlock: they are written by the call's first step. Only a slot on a macro
    // moves a macro's source within a call, from what this writes.
    sources[30] = envelopes.ampValue();
    sources[31] = filters.envelopeValue();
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
    const auto inCall = (setupSerial & 1u) != 0;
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
    // The filter envelope's are read with the amplitude settings, kept with them.
    if (! envelopes.setupAmp (envelopeInputs (ctlEnvTime * envModRatio), modulationKept))
        return;

    const auto a = ctlEnvTime * envModRatio;
    juce::ADSR::Parameters adsr;
    adsr.attack = juce::jmax (0.0f, modulatedValue (params.fltA) * a);
    adsr.decay = juce::jmax (0.0f, modulatedValue (params.fltD) * a);
    adsr.sustain = juce::jlimit (0.0f, 1.0f, modulatedValue (params.fltS));
    adsr.release = juce::jmax (0.0f, modulatedValue (params.fltR) * a);
    filters.setEnvelopeSettings (adsr);
}
