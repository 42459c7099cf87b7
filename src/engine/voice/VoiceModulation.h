#pragma once

#include "engine/mod/UnaryMemo.h"
#include "engine/voice/VoiceLfos.h"
#include "engine/voice/VoiceMatrix.h"
#include "engine/voice/VoiceNote.h"

#include <array>
#include <cstdint>

struct EngineState;
struct VoiceParamRefs;
class VoiceEnvelopes;
class VoiceFilters;
class VoiceMix;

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
    void step (const Inputs& in, int numSamples, int startSample) noexcept;

    /** Steps the 15 LFOs over dt seconds of the sub-block at startSample and writes their
        sources (main, X and Y); with no LFO read, with none of their step's set-up. */
    void stepLfos (const Inputs& in, double dt, int startSample) noexcept;

    /** The voice-control offsets of the engine's settings for the note's column and spreads,
        kept while made in this call (setupSerial odd and the same): the settings, the column,
        the spreads and the envelope scale hold still over a call. */
    void applyVoiceCtl (const EngineState& engine, uint32_t setupSerial) noexcept;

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
    friend struct VoiceModulationAccess;  ///< tests that set the glide, the scales and the offsets directly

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
