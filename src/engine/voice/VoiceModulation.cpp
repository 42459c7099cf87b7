/*
 * Note events set up here what the modulation step later runs on. The glide functions only record
 * a start pitch and a duration; the step moves the pitch towards the voice's current note and
 * zeroes the duration on arrival. Controller values are stored per note and joined in pitchOffset,
 * while the voice-control offsets are rebuilt under a set-up serial so that one render call can
 * reuse them.
 */
#include "engine/voice/VoiceModulation.h"

#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/VoiceParamRefs.h"
#include "engine/voice/VoiceCtl.h"

#include <cmath>

//==============================================================================
void VoiceModulation::startGlide (const VoiceParamRefs& params, const EngineState& engine, int note) noexcept
{
    const auto from = engine.glide ? engine.glideFromNote : -1;
    const auto time = params.portaTime.raw();

    if (from >= 0 && time > 0.0005f && from != note)
    {
        glide.pitch = glide.start = (float) from;
        glide.elapsed = 0.0;
        // When scaled, the time is per octave: 24 semitones at 0.5 s gives 24 * 0.5 / 12 = 1 s.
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
        // Starting from the current, possibly fractional pitch keeps a glide interrupted midway
        // from jumping.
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
    // Channels count from 1, so a channel of 0 would wrap to a huge index.
    slide = engine.slide[(size_t) (channel - 1)];
    pressure = engine.pressure[(size_t) (channel - 1)];
}

void VoiceModulation::pitchWheelMoved (const VoiceParamRefs& params, const EngineState& engine, int channel, int value) noexcept
{
    // Maps 0 to -1, 8192 to 0 and 16383 to just under 1.
    const auto b = (float) (value - 8192) * (1.0f / 8192.0f);

    if (engine.mpeOn)
    {
        // Channel 1 leaves the note's own bend alone; pitchOffset adds the engine's global bend
        // instead.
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
void VoiceModulation::makeCtlOffsets (const EngineState& engine, uint32_t setupSerial) noexcept
{
    voiceCtlSerial = setupSerial;

    // These neutral values stand when there is no voice control; the envelope time still carries
    // the engine's scale.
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
    // The random spread is in hundredths of a semitone: 50 with a draw of -0.5 adds -0.25.
    ctl.pitch = v->s[1][c] + v->r[1] * 0.01f * q[1];
    const auto exp2 = [] (float x) { return std::exp2 (x); };
    // The sum is in semitones: a column value of 1 with no spread gives 24 / 12 = 2 octaves, a
    // ratio of 4.
    ctl.cutoff = ctlCutoffMemo ((q[2] * v->r[2] + v->s[2][c] * 24.0f) / 12.0f, exp2);
    ctl.envTime = ctlEnvTimeMemo ((q[3] * v->r[3] + v->s[3][c]) * 2.0f, exp2) * engine.envScale;
    ctl.mod1 = v->s[4][c] * 0.5f + 0.5f;
    ctl.mod2 = v->s[5][c] * 0.5f + 0.5f;
    for (size_t i = 0; i < ctl.targets.size(); ++i)
        ctl.targets[i] = v->t[i];
}
