#pragma once

#include "engine/mod/ModShape.h"

/** The stages an envelope moves through: Idle, Attack, Hold, Decay, Sustain, Release, Idle. */
enum EnvelopeStage
{
    envIdle = 0,
    envAttack,
    envHold,
    envDecay,
    envSustain,
    envRelease
};

/** The running state of one envelope of a voice. */
struct EnvelopeState
{
    int stage = envIdle;
    double time = 0.0;          ///< seconds spent in the current stage
    float level = 0.0f;
    float releaseLevel = 0.0f;  ///< the level when Release began
    float startLevel = 0.0f;    ///< the level Attack rises from
    int savedStage = envSustain; ///< the stage Release interrupted
    double savedTime = 0.0;

    /** [audio] Starts Attack from the given level (clamped to 0..1). */
    void attackFrom (float from) noexcept;

    /** [audio] Enters Release from the current level unless Idle. A second release keeps the
        stage the first one interrupted and restarts from the current level. */
    void release() noexcept;

    /** [audio] Idle at level 0, time 0. */
    void cut() noexcept;
};

/** The level inside a curved stage, `fraction` (0..1) of the way through it, bent by the
    stage's shape tension: the envelopes step with these and the envelope editor draws with
    them. [any] */
namespace EnvelopeLevel
{
    /** Attack, rising from startLevel to 1. */
    [[nodiscard]] inline float attack (float startLevel, float fraction, float curve) noexcept
    {
        return startLevel + (1.0f - startLevel) * shapeCurve (fraction, curve);
    }

    /** Decay, falling from 1 to sustain. */
    [[nodiscard]] inline float decay (float fraction, float curve, float sustain) noexcept
    {
        return 1.0f - shapeCurve (fraction, curve) * (1.0f - sustain);
    }

    /** Release, falling from releaseLevel to 0. */
    [[nodiscard]] inline float release (float releaseLevel, float fraction, float curve) noexcept
    {
        return releaseLevel * (1.0f - shapeCurve (fraction, curve));
    }
}

/** [audio] Advances an envelope by dt seconds and returns its level. The level is taken at
    the start of the step; a step longer than the current stage carries the excess into the
    following stages (at most six stage changes per call). Curves are shape tensions. */
float stepEnvelope (EnvelopeState& state, double dt,
                    float attack, float hold, float decay, float sustain, float release,
                    float attackCurve, float decayCurve, float releaseCurve) noexcept;

/** [audio] n steps of stepEnvelope into out[0..n-1], with the same levels and the same state
    afterwards. Sustain and Idle, where a voice spends most of its time, take a short path. */
void stepEnvelopeBlock (EnvelopeState& state, double dt,
                        float attack, float hold, float decay, float sustain, float release,
                        float attackCurve, float decayCurve, float releaseCurve, float* out, int n) noexcept;

/** [audio] n steps of stepEnvelope (n >= 0) of which only the state afterwards is wanted:
    the same stage, time and level as n calls would leave, with the level worked out for
    the last step alone. */
void skipEnvelope (EnvelopeState& state, double dt,
                   float attack, float hold, float decay, float sustain, float release,
                   float attackCurve, float decayCurve, float releaseCurve, int n) noexcept;
