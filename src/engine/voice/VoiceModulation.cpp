#include "engine/voice/VoiceModulation.h"

#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/NoteExpression.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/ModShape.h"
#include "engine/tables/TempoTables.h"
#include "engine/voice/VoiceCtl.h"
#include "engine/voice/VoiceEnvelopes.h"
#include "engine/voice/VoiceFilters.h"
#include "engine/voice/VoiceMix.h"

#include <bit>
#include <cmath>

namespace
{
    /** Equal as bits: a value that is not a number equals itself, and -0 is not +0. */
    bool voiceModulationSameBits (float a, float b) noexcept { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b); }
}

//==============================================================================
void VoiceModulation::startGlide (const VoiceParamRefs& params, const EngineState& engine, int note) noexcept
{
    const auto from = engine.glide ? engine.glideFromNote : -1;
    const auto time = params.portaTime.raw();

    if (from >= 0 && time > 0.0005f && from != note)
    {
        glide.pitch = glide.start = (float) from;
        glide.elapsed = 0.0;
        glide.duration = ParamRead::on (params.portaScaled) ? std::abs (note - from) * time / 12.0 : (double) time;
    }
    else
    {
        glide.duration = 0.0;
        glide.pitch = glide.start = (float) note;
    }
}

void VoiceModulation::legatoGlide (const VoiceParamRefs& params, int note, bool glides) noexcept
{
    const auto time = params.portaTime.raw();
    if (glides && time > 0.0005f && std::abs (glide.pitch - (float) note) >= 0.0001f)
    {
        glide.start = glide.pitch;
        glide.elapsed = 0.0;
        glide.duration = ParamRead::on (params.portaScaled) ? std::abs ((float) note - glide.pitch) * time / 12.0 : (double) time;
    }
    else
    {
        glide.pitch = glide.start = (float) note;
        glide.duration = 0.0;
    }
}

void VoiceModulation::startControllers (const EngineState& engine, int channel) noexcept
{
    mpeBend = 0.0f;
    expressionPitch = 0.0f;
    slide = engine.slide[(size_t) (channel - 1)];
    pressure = engine.pressure[(size_t) (channel - 1)];
}

void VoiceModulation::pitchWheelMoved (const VoiceParamRefs& params, const EngineState& engine, int channel, int value) noexcept
{
    const auto b = (float) (value - 8192) * (1.0f / 8192.0f);

    if (engine.mpeOn)
    {
        if (channel != 1)
            mpeBend = b * engine.mpeBendRange;
        return;
    }

    wheel = b;
    bend = b * ParamRead::value (b >= 0.0f ? params.pbUp : params.pbDown);
}

float VoiceModulation::pitchOffset (const EngineState& engine) const noexcept
{
    return (engine.mpeOn ? mpeBend + engine.globalBendSemitones : bend) + expressionPitch;
}

//==============================================================================
// The LFOs' common case, no LFO read, runs here with none of their step's set-up.
void VoiceModulation::stepLfos (const Inputs& in, double dt, int startSample) noexcept
{
    if (! in.lfos.stepUnread (in.engine.lfoInUse, sourceValues, dt, in.setupSerial))
        in.lfos.stepRead (lfoInputs (in.params, in.engine, in.matrix, in.sampleRate, in.setupSerial), sourceValues, dt, startSample);
}

// The per-sub-block step: glide, expression, scales, LFOs, envelopes, the fixed sources and
// the matrix. Everything the voice's render reads afterwards goes through the destination
// sums computed here.
void VoiceModulation::step (const Inputs& in, int numSamples, int startSample) noexcept
{
    const auto& params = in.params;
    const auto& engine = in.engine;
    auto& matrix = in.matrix;
    auto& envelopes = in.envelopes;
    auto& sources = sourceValues;
    const auto setupSerial = in.setupSerial;
    const auto& note = in.note;
    const auto dt = (double) numSamples / in.sampleRate;

    // The envelopes and LFOs below read the sums of the last step; those equal the sums of
    // the step before when the last step kept them.
    const auto inputsKept = modulationKept && modulationSerial == setupSerial && (setupSerial & 1u) != 0;

    // A held voice whose last step kept every sum, with no glide, no slot that writes a sum
    // and every envelope unread, only moves on in time: the LFOs, the envelopes' log and the
    // sources the envelopes and voice controls feed. Everything else the step would make
    // comes out as the last step made it, from inputs that hold still over a call.
    if (inputsKept && glide.duration <= 0.0 && matrix.modulatesNothing() && matrixIdleSerial == setupSerial
        && envelopes.logStepAllUnread (setupSerial, dt, envRatio * ctl.envTime))
    {
        stepLfos (in, dt, startSample);
        in.lfos.markStepped();
        sources[30] = envelopes.ampValue();
        sources[31] = in.filters.envelopeValue();
        sources[76] = ctl.mod1;
        sources[77] = ctl.mod2;
        secondsSinceStart += dt;
        matrix.stepIdle();
        return;
    }

    const auto plain = VoicePath::plain;

    // Glide
    if (glide.duration > 0.0)
    {
        glide.elapsed += dt;
        const auto h = juce::jmin (glide.elapsed / glide.duration, 1.0);
        glide.pitch = glide.start + ((float) note.note - glide.start) * shapeCurve ((float) h, matrix.read (params.portaCurve, engine));
        if (h >= 1.0)
            glide.duration = 0.0;
    }
    else
    {
        glide.pitch = (float) note.note;
    }

    // Note expression of the voice's channel
    expressionPitch = 0.0f;
    auto exprGain = 1.0f;
    exprX = exprY = exprZ = 0.0f;
    if (engine.noteExpressions != nullptr && note.channel >= 2 && note.channel <= 16)
    {
        const auto& e = engine.noteExpressions[note.channel - 1];
        if (e.active > 0.5f)
        {
            expressionPitch = e.pitchOffset;
            exprGain = e.gain;
            exprX = e.x;
            exprY = e.y;
            exprZ = e.z;
        }
    }
    in.mixer.setExpressionGain (exprGain);

    // Scales, as the last step made them from the same sums
    if (! inputsKept)
    {
        rateScale = matrix.read (params.lfoScale, engine);
        if (engine.lfoRateAsRatio)
            rateScale = rateRatioMemo (rateScale, [] (float x) { return (float) nearestRateRatio (x); });
        envRatio = engine.envScale > 1.0e-6f ? matrix.read (params.envScale, engine) / engine.envScale : 1.0f;
    }

    stepLfos (in, dt, startSample);

    // Modulation envelopes
    envelopes.step ({ params, engine, matrix, setupSerial, envRatio * ctl.envTime }, sources, dt, numSamples, inputsKept);
    in.lfos.markStepped();

    // Fixed sources. Besides the two envelopes and the voice control's two, they follow the
    // note, the voice's controllers and the block's values, which hold still over a call of
    // the voice's render: they are written by the call's first step. Only a slot on a macro
    // moves a macro's source within a call, from what this writes.
    sources[30] = envelopes.ampValue();
    sources[31] = in.filters.envelopeValue();
    sources[76] = ctl.mod1;
    sources[77] = ctl.mod2;
    if (fixedSourcesSerial != setupSerial || (setupSerial & 1u) == 0)
    {
        sources[32] = note.curvedVelocity;

        auto noteValue = juce::jlimit (0.0f, 1.0f, (float) note.note / 127.0f);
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
            auto macro = [&sources] (int i) -> float& { return sources[(size_t) VoiceMatrix::macroSource (i)]; };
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
        sources[81] = note.releaseVelocity;
        sources[82] = wheel;
        sources[83] = 1.0f;
    }

    secondsSinceStart += dt;

    // The matrix: the macro destinations first, so later slots see modulated macros.
    const auto matrixStep = matrix.run (engine, sources, plain);
    // The slots hold still over a call: with none that writes a sum, none will in this call.
    const auto inCall = (setupSerial & 1u) != 0;
    matrixIdleSerial = matrixStep.anySlotWrites || ! inCall ? 0u : setupSerial;

    // The same destinations with the same sums, in the same order, the same pitch and the
    // same envelope time scale (both made from the last step's sums): every modulated value
    // and every pitch the set-up reads is the last step's.
    const auto same = voiceModulationSameBits (glide.pitch, keptGlidePitch)
                      && voiceModulationSameBits (expressionPitch, keptExpressionPitch)
                      && voiceModulationSameBits (envRatio, keptEnvModRatio) && matrix.sameSumsAsStepBefore();
    keptGlidePitch = glide.pitch;
    keptExpressionPitch = expressionPitch;
    keptEnvModRatio = envRatio;
    fixedSourcesSerial = matrixStep.anySlotOnAMacro ? 0 : setupSerial;
    modulationKept = same && modulationSerial == setupSerial && (setupSerial & 1u) != 0;
    modulationSerial = setupSerial;
}

//==============================================================================
void VoiceModulation::applyVoiceCtl (const EngineState& engine, uint32_t setupSerial) noexcept
{
    // Its inputs (the voice-control settings, the voice's column and randoms, the envelope
    // scale) hold still over a call of the voice's render.
    if (voiceCtlSerial == setupSerial && (setupSerial & 1u) != 0)
        return;
    voiceCtlSerial = setupSerial;

    ctl.pan = 0.0f;
    ctl.pitch = 0.0f;
    ctl.cutoff = 1.0f;
    ctl.envTime = engine.envScale;
    ctl.mod1 = ctl.mod2 = 0.5f;
    ctl.targets.fill (false);

    const auto* v = engine.voiceControl;
    if (v == nullptr)
        return;

    const auto c = (size_t) (ctl.column & 7);
    const auto& q = ctl.spreadRandoms;
    ctl.pan = juce::jlimit (-1.0f, 1.0f, v->s[0][c] + q[0] * v->r[0]);
    ctl.pitch = v->s[1][c] + v->r[1] * 0.01f * q[1];
    const auto exp2 = [] (float x) { return std::exp2 (x); };
    ctl.cutoff = ctlCutoffMemo ((q[2] * v->r[2] + v->s[2][c] * 24.0f) / 12.0f, exp2);
    ctl.envTime = ctlEnvTimeMemo ((q[3] * v->r[3] + v->s[3][c]) * 2.0f, exp2) * engine.envScale;
    ctl.mod1 = v->s[4][c] * 0.5f + 0.5f;
    ctl.mod2 = v->s[5][c] * 0.5f + 0.5f;
    for (size_t i = 0; i < ctl.targets.size(); ++i)
        ctl.targets[i] = v->t[i];
}
