#include "engine/mod/Envelope.h"

#include "engine/mod/ModShape.h"

#include <algorithm>
#include <cmath>

void EnvelopeState::attackFrom (float from) noexcept
{
    startLevel = std::clamp (from, 0.0f, 1.0f);
    stage = envAttack;
    time = 0.0;
}

void EnvelopeState::release() noexcept
{
    if (stage == envIdle)
        return;

    if (stage != envRelease)
    {
        savedStage = stage;
        savedTime = time;
    }

    releaseLevel = level;
    stage = envRelease;
    time = 0.0;
}

void EnvelopeState::cut() noexcept
{
    stage = envIdle;
    time = 0.0;
    level = 0.0f;
}

float stepEnvelope (EnvelopeState& s, double dt,
                    float attack, float hold, float decay, float sustain, float release,
                    float attackCurve, float decayCurve, float releaseCurve) noexcept
{
    for (int changes = 0; changes < 6; ++changes)
    {
        switch (s.stage)
        {
            case envAttack:
                if (attack > 0.0f && s.time < attack)
                {
                    s.level = s.startLevel + (1.0f - s.startLevel) * shapeCurve ((float) (s.time / attack), attackCurve);
                    s.time += dt;
                    return s.level;
                }
                s.stage = envHold;
                s.time -= attack;
                break;

            case envHold:
                if (s.time < hold)
                {
                    s.level = 1.0f;
                    s.time += dt;
                    return s.level;
                }
                s.stage = envDecay;
                s.time -= hold;
                break;

            case envDecay:
                if (decay > 0.0f && s.time < decay)
                {
                    s.level = 1.0f - shapeCurve ((float) (s.time / decay), decayCurve) * (1.0f - sustain);
                    s.time += dt;
                    return s.level;
                }
                s.stage = envSustain;
                s.time -= decay;
                break;

            case envSustain:
                s.level = sustain;
                s.time += dt;
                return s.level;

            case envRelease:
                if (release > 0.0f && s.time < release)
                {
                    s.level = s.releaseLevel * (1.0f - shapeCurve ((float) (s.time / release), releaseCurve));
                    s.time += dt;
                    return s.level;
                }
                s.stage = envIdle;
                s.level = 0.0f;
                return 0.0f;

            default:
                s.level = 0.0f;
                return 0.0f;
        }
    }

    return s.level;
}

void stepEnvelopeBlock (EnvelopeState& s, double dt,
                        float attack, float hold, float decay, float sustain, float release,
                        float attackCurve, float decayCurve, float releaseCurve, float* out, int n) noexcept
{
    if (s.stage == envSustain)
    {
        // Nothing leaves Sustain but a release; the time still counts sample by sample (the
        // same additions in the same order), four to a turn of the loop.
        s.level = sustain;
        std::fill (out, out + std::max (n, 0), sustain);
        auto time = s.time;
        auto i = 0;
        for (; i + 4 <= n; i += 4)
        {
            time += dt;
            time += dt;
            time += dt;
            time += dt;
        }
        for (; i < n; ++i)
            time += dt;
        s.time = time;
        return;
    }

    if (s.stage == envIdle)
    {
        s.level = 0.0f;
        for (int i = 0; i < n; ++i)
            out[i] = 0.0f;
        return;
    }

    int i = 0;

    // Attack, where every note starts: the samples stepEnvelope would take in it, with the
    // curve's constant part worked out once. Each level comes out as stepEnvelope makes it.
    if (s.stage == envAttack && attack > 0.0f)
    {
        const auto start = s.startLevel, rise = 1.0f - s.startLevel;
        const auto clampUnit = [] (float x) { return x >= 0.0f ? std::min (x, 1.0f) : 0.0f; };

        if (! (std::abs (attackCurve) >= 0.001f))
        {
            for (; i < n && s.time < attack; ++i)
            {
                s.level = start + rise * clampUnit ((float) (s.time / attack));
                s.time += dt;
                out[i] = s.level;
            }
        }
        else
        {
            const auto k = 8.0f * std::min (std::max (attackCurve, -1.0f), 1.0f);
            const auto denominator = std::exp (k) - 1.0f;
            for (; i < n && s.time < attack; ++i)
            {
                s.level = start + rise * ((std::exp (k * clampUnit ((float) (s.time / attack))) - 1.0f) / denominator);
                s.time += dt;
                out[i] = s.level;
            }
        }
    }

    for (; i < n; ++i)
        out[i] = stepEnvelope (s, dt, attack, hold, decay, sustain, release, attackCurve, decayCurve, releaseCurve);
}
