#pragma once

#include "engine/EngineState.h"
#include "engine/NoteExpression.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/ModShape.h"
#include "engine/mod/UnaryMemo.h"
#include "engine/tables/TempoTables.h"
#include "engine/voice/VoiceEnvelopes.h"
#include "engine/voice/VoiceFilters.h"
#include "engine/voice/VoiceLfos.h"
#include "engine/voice/VoiceMatrix.h"
#include "engine/voice/VoiceMix.h"
#include "engine/voice/VoiceNote.h"

#include <array>
#include <bit>
#include <cstdint>

/** The modulation step of one voice and the state it runs on: the note's controllers and
    expression, the glide, the voice-control offsets, the LFO and envelope time scales, the
    matrix's sources and the note's clock. Owned by the voice (or by a test); used on the
    audio thread only, and never allocates.

    Once per sub-block the voice runs the step (step): the glide and the note expression
    move on, the LFOs and the modulation envelopes step, the fixed sources are written and
    the matrix runs over the sources. The matrix, the LFOs, the envelopes, the filters (their
    envelope is a source) and the mixer (it takes the expression gain) stay the voice's
    stages; the step takes them through its Inputs. The voice's note events start the glide,
    the controllers, the voice-control offsets and the clock.

    Kept across sub-blocks, inside one call of the voice's render (an odd set-up serial):
    - whether the last step kept everything: its sums (as bits, in the same order), its glide
      pitch, expression pitch and envelope time scale equal those of the step before, in the
      same call (kept). The step after a kept one reads the scales as it left them, and the
      voice's stages keep their set-up while it holds;
    - the call in which no slot writes a sum: a held voice with no glide whose envelopes are
      all unread then only moves on in time (the LFOs, the envelopes' log, the sources the
      envelopes and the voice control feed);
    - the fixed sources (the note's, the controllers' and the block's values), written by
      the call's first step, until a slot on a macro moves a macro's source;
    - the voice-control offsets, made once per call from settings that hold still over it.
    A new call (the serial moves on) invalidates all of them; the plain path, a new serial
    at every sub-block, keeps none. The memos of the rate ratio and the voice-control
    exponentials hold the last result by the bits of its input.
*/
class VoiceModulation
{
public:
    /** The voice-control offsets of the note, made from the engine's voice-control settings,
        the note's column and its random spreads (see applyVoiceCtl). */
    struct CtlOffsets
    {
        float pan = 0.0f;                  ///< -1..1
        float pitch = 0.0f;                ///< semitones
        float cutoff = 1.0f;               ///< a ratio to the cutoff frequency
        float envTime = 1.0f;              ///< the envelope time scale (a ratio), with the engine's
        float mod1 = 0.5f, mod2 = 0.5f;    ///< the voice-mod sources, 0..1
        std::array<bool, 5> targets {};    ///< the sub, oscillators 1..3 and the noise take pan and pitch
        int column = 0;                    ///< the note's column 0..7
        std::array<float, 4> spreadRandoms {};  ///< -1..1 each, drawn at the note start
    };

    /** What the step reads and moves of the voice besides its own state. */
    struct Inputs
    {
        const VoiceParamRefs& params;
        const EngineState& engine;
        VoiceMatrix& matrix;        ///< runs over the sources; the parameters are read through its sums
        VoiceLfos& lfos;
        VoiceEnvelopes& envelopes;
        const VoiceFilters& filters;  ///< its envelope's level is a source
        VoiceMix& mixer;              ///< takes the note expression's gain
        const VoiceNote& note;
        uint32_t setupSerial;       ///< the voice's set-up serial: odd inside its render call
        double sampleRate;
    };

    //==============================================================================
    // Note events [audio]

    /** A note start's glide to `note`: from the engine's last note when it glides, else none. */
    void startGlide (const VoiceParamRefs& params, const EngineState& engine, int note) noexcept;

    /** A legato note's glide to `note` from where the glide stands, when `glide` asks for one
        and the glide time is not zero; else it jumps there. */
    void legatoGlide (const VoiceParamRefs& params, int note, bool glide) noexcept;

    /** A note start's controllers on `channel` (1..16): no MPE bend or expression, and the
        channel's slide and pressure as the engine holds them. */
    void startControllers (const EngineState& engine, int channel) noexcept;

    /** The pitch wheel at `value` (0..16383): the MPE bend of a note off channel 1 with MPE
        on, else the wheel and the bend in semitones. */
    void pitchWheelMoved (const VoiceParamRefs& params, const EngineState& engine, int channel, int value) noexcept;

    /** The note's slide and pressure, 0..1. */
    void slideMoved (float value01) noexcept { slide = value01; }
    void pressureMoved (float value01) noexcept { pressure = value01; }

    /** A note start's column (0..7) and random spreads (-1..1) of the voice control. */
    void startVoiceCtl (int column, const std::array<float, 4>& spreadRandoms) noexcept
    {
        ctl.column = column;
        ctl.spreadRandoms = spreadRandoms;
    }

    /** A note start's clock, with the note's random source value (0..1); restartClock only
        puts the clock back to 0, as a retriggered legato note does. */
    void startClock (float noteRandom01) noexcept
    {
        secondsSinceStart = 0.0;
        noteRandom = noteRandom01;
    }
    void restartClock() noexcept { secondsSinceStart = 0.0; }

    //==============================================================================
    // Processing [audio]

    /** The modulation step for numSamples samples of the sub-block at startSample (see the
        class comment). */
    [[gnu::always_inline]] void step (const Inputs& in, int numSamples, int startSample) noexcept;

    /** Steps the 15 LFOs over dt seconds of the sub-block at startSample and writes their
        sources (main, X and Y); with no LFO read, with none of their step's set-up. */
    [[gnu::always_inline]] void stepLfos (const Inputs& in, double dt, int startSample) noexcept;

    /** The voice-control offsets of the engine's settings for the note's column and spreads,
        kept while made in this call (setupSerial odd and the same): the settings, the column,
        the spreads and the envelope scale hold still over a call. */
    void applyVoiceCtl (const EngineState& engine, uint32_t setupSerial) noexcept
    {
        // Its inputs (the voice-control settings, the voice's column and randoms, the envelope
        // scale) hold still over a call of the voice's render.
        if (voiceCtlSerial == setupSerial && (setupSerial & 1u) != 0)
            return;
        makeCtlOffsets (engine, setupSerial);
    }

    //==============================================================================
    // Getters [audio]

    /** The last step's sums, glide and expression pitches and envelope time scale equal the
        step before's, in one call of the voice's render. */
    bool kept() const noexcept { return modulationKept; }

    /** The matrix's sources as the last step left them. */
    VoiceMatrix::Sources& sources() noexcept { return sourceValues; }
    const VoiceMatrix::Sources& sources() const noexcept { return sourceValues; }

    /** The voice-control offsets. */
    const CtlOffsets& ctlOffsets() const noexcept { return ctl; }

    /** The glide's pitch as a (fractional) MIDI note. */
    float glidePitch() const noexcept { return glide.pitch; }

    /** The bend, MPE bend and expression pitch of the note, in semitones. */
    float pitchOffset (const EngineState& engine) const noexcept;

    /** The LFO rate scale and the envelope time ratio the matrix's sums make. */
    float lfoRateScale() const noexcept { return rateScale; }
    float envModRatio() const noexcept { return envRatio; }

    /** Seconds since the note started (or a legato note retriggered), at the next step. */
    double timeSinceStart() const noexcept { return secondsSinceStart; }

    /** What the LFOs read of the voice for a step or a cut now. */
    VoiceLfos::Inputs lfoInputs (const VoiceParamRefs& params, const EngineState& engine, const VoiceMatrix& matrix,
                                 double sampleRate, uint32_t setupSerial) const noexcept
    {
        return { params, engine, matrix, sampleRate, rateScale, secondsSinceStart, setupSerial };
    }

private:
    friend struct VoiceModulationAccess;

    /** The voice-control offsets made again (applyVoiceCtl). */
    void makeCtlOffsets (const EngineState& engine, uint32_t setupSerial) noexcept;

    /** Equal as bits: a value that is not a number equals itself, and -0 is not +0. */
    static bool sameBits (float a, float b) noexcept { return std::bit_cast<uint32_t> (a) == std::bit_cast<uint32_t> (b); }  ///< tests that set the glide, the scales and the offsets directly

    struct Glide
    {
        float pitch = 60.0f, start = 60.0f;
        double elapsed = 0.0, duration = 0.0;  ///< seconds; no glide runs while duration is 0
    };

    // The note's controllers and expression
    float wheel = 0.0f, bend = 0.0f, mpeBend = 0.0f, expressionPitch = 0.0f;
    Glide glide;
    float slide = 0.0f, pressure = 0.0f;
    float exprX = 0.0f, exprY = 0.0f, exprZ = 0.0f;

    CtlOffsets ctl;

    float rateScale = 1.0f, envRatio = 1.0f;

    VoiceMatrix::Sources sourceValues {};
    double secondsSinceStart = 0.0;
    float noteRandom = 0.0f;

    // The last results of the step's dearer functions, by their inputs
    UnaryMemo rateRatioMemo, ctlCutoffMemo, ctlEnvTimeMemo;

    // What lets a step and the voice's set-up keep what the step before made (see the class
    // comment).
    uint32_t modulationSerial = 0;   ///< setupSerial at the last step
    bool modulationKept = false;     ///< the last step's sums, pitches and time scale equal the step before's, in one call
    uint32_t matrixIdleSerial = 0;   ///< setupSerial of the call in which no slot writes a sum
    float keptGlidePitch = 0.0f, keptExpressionPitch = 0.0f, keptEnvModRatio = 0.0f;
    uint32_t voiceCtlSerial = 0;     ///< setupSerial of the kept voice-control offsets
    uint32_t fixedSourcesSerial = 0; ///< setupSerial of the fixed sources, 0 when a slot moves a macro
};

//==============================================================================
// The step and the LFOs' step are defined here, inline: where the voice runs them, the
// stages in their Inputs are the voice's own members, reached without a pointer each.

// The LFOs' common case, no LFO read, runs here with none of their step's set-up.
inline void VoiceModulation::stepLfos (const Inputs& in, double dt, int startSample) noexcept
{
    if (! in.lfos.stepUnread (in.engine.lfoInUse, sourceValues, dt, in.setupSerial))
        in.lfos.stepRead (lfoInputs (in.params, in.engine, in.matrix, in.sampleRate, in.setupSerial), sourceValues, dt, startSample);
}

// The per-sub-block step: glide, expression, scales, LFOs, envelopes, the fixed sources and
// the matrix. Everything the voice's render reads afterwards goes through the destination
// sums computed here.
inline void VoiceModulation::step (const Inputs& in, int numSamples, int startSample) noexcept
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
    const auto same = sameBits (glide.pitch, keptGlidePitch)
                      && sameBits (expressionPitch, keptExpressionPitch)
                      && sameBits (envRatio, keptEnvModRatio) && matrix.sameSumsAsStepBefore();
    keptGlidePitch = glide.pitch;
    keptExpressionPitch = expressionPitch;
    keptEnvModRatio = envRatio;
    fixedSourcesSerial = matrixStep.anySlotOnAMacro ? 0 : setupSerial;
    modulationKept = same && modulationSerial == setupSerial && (setupSerial & 1u) != 0;
    modulationSerial = setupSerial;
}
