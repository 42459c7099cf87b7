#include "engine/mod/Envelope.h"

#include "engine/mod/ModShape.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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

namespace
{
    /** One step of stepEnvelope. Without Level, the step moves the stage and the time
        exactly as stepEnvelope does but leaves the level as it was: the level of a step is
        made from the time at its start alone, so only a run's last step needs one. */
    template <bool Level>
    [[gnu::always_inline]] inline float envelopeStep (EnvelopeState& s, double dt,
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
                        if constexpr (Level)
                            s.level = s.startLevel + (1.0f - s.startLevel) * shapeCurve ((float) (s.time * (1.0 / attack)), attackCurve);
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
                        if constexpr (Level)
                            s.level = 1.0f - shapeCurve ((float) (s.time * (1.0 / decay)), decayCurve) * (1.0f - sustain);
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
                        if constexpr (Level)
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
}

float stepEnvelope (EnvelopeState& s, double dt,
                    float attack, float hold, float decay, float sustain, float release,
                    float attackCurve, float decayCurve, float releaseCurve) noexcept
{
    return envelopeStep<true> (s, dt, attack, hold, decay, sustain, release, attackCurve, decayCurve, releaseCurve);
}

namespace
{
    /** t after n additions of dt one by one, each rounded. While the sums stay below the next
        power of two above t, every addition rounds dt to the same multiple of t's unit in the
        last place (unless dt falls exactly halfway between two, where the rounding to even
        alternates), so the n additions are one multiply and one add, both exact. Otherwise
        it adds n times. */
    double addedTimes (double t, double dt, int n) noexcept
    {
        // The powers of two come straight from t's exponent field: no library call.
        const auto biased = (int) ((std::bit_cast<std::uint64_t> (t) >> 52) & 0x7ff);
        if (t > 0.0 && dt > 0.0 && n > 0 && biased > 53 && biased < 2046)
        {
            const auto perUlp = std::bit_cast<double> ((std::uint64_t) (2098 - biased) << 52); // 1 / t's unit in the last place
            const auto top = std::bit_cast<double> ((std::uint64_t) (biased + 1) << 52);        // the next power of two above t
            const auto r = dt * perUlp;                                                         // exact: a power of two; below 2^62 it
                                                                                                // fits the cast
            if (r < 0x1p62 && r - (double) (std::int64_t) r != 0.5)
            {
                const auto step = (t + dt) - t; // exact: a multiple of the unit below t
                const auto end = t + (double) n * step;
                if (end < top)
                    return end;
            }
        }
        for (int i = 0; i < n; ++i)
            t += dt;
        return t;
    }
}

void stepEnvelopeBlock (EnvelopeState& s, double dt,
                        float attack, float hold, float decay, float sustain, float release,
                        float attackCurve, float decayCurve, float releaseCurve, float* out, int n) noexcept
{
    if (s.stage == envSustain)
    {
        // Nothing leaves Sustain but a release; the time still counts as sample by sample.
        s.level = sustain;
        std::fill (out, out + std::max (n, 0), sustain);
        s.time = addedTimes (s.time, dt, n);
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
        const auto reciprocal = 1.0 / attack;  // the stage's fraction is a multiply, in stepEnvelope as here
        const auto clampUnit = [] (float x) { return x >= 0.0f ? std::min (x, 1.0f) : 0.0f; };

        if (! (std::abs (attackCurve) >= 0.001f))
        {
            for (; i < n && s.time < attack; ++i)
            {
                s.level = start + rise * clampUnit ((float) (s.time * reciprocal));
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
                s.level = start + rise * ((std::exp (k * clampUnit ((float) (s.time * reciprocal))) - 1.0f) / denominator);
                s.time += dt;
                out[i] = s.level;
            }
        }
    }

    while (i < n)
    {
        // Hold, where a note with no attack starts: full level while its time lasts.
        if (s.stage == envHold && s.time < hold)
        {
            for (; i < n && s.time < hold; ++i)
            {
                s.level = 1.0f;
                s.time += dt;
                out[i] = 1.0f;
            }
            continue;
        }

        // Decay, as Attack above: the curve's constant part once, each level as stepEnvelope
        // makes it. With Sustain at full level the fall is nothing and the level stays 1
        // whatever the curve, so no curve is worked out.
        if (s.stage == envDecay && decay > 0.0f && s.time < decay)
        {
            const auto fall = 1.0f - sustain;
            const auto reciprocal = 1.0 / decay;
            const auto clampUnit = [] (float x) { return x >= 0.0f ? std::min (x, 1.0f) : 0.0f; };
            if (fall == 0.0f)
            {
                for (; i < n && s.time < decay; ++i)
                {
                    s.level = 1.0f;
                    s.time += dt;
                    out[i] = 1.0f;
                }
            }
            else if (! (std::abs (decayCurve) >= 0.001f))
            {
                for (; i < n && s.time < decay; ++i)
                {
                    s.level = 1.0f - clampUnit ((float) (s.time * reciprocal)) * fall;
                    s.time += dt;
                    out[i] = s.level;
                }
            }
            else
            {
                const auto k = 8.0f * std::min (std::max (decayCurve, -1.0f), 1.0f);
                const auto denominator = std::exp (k) - 1.0f;
                for (; i < n && s.time < decay; ++i)
                {
                    s.level = 1.0f - ((std::exp (k * clampUnit ((float) (s.time * reciprocal))) - 1.0f) / denominator) * fall;
                    s.time += dt;
                    out[i] = s.level;
                }
            }
            continue;
        }

        out[i] = stepEnvelope (s, dt, attack, hold, decay, sustain, release, attackCurve, decayCurve, releaseCurve);
        ++i;
    }
}

void skipEnvelope (EnvelopeState& s, double dt,
                   float attack, float hold, float decay, float sustain, float release,
                   float attackCurve, float decayCurve, float releaseCurve, int n) noexcept
{
    for (; n > 1; --n)
    {
        if (s.stage == envSustain)
        {
            // Nothing leaves Sustain but a release: the rest of the run is its time.
            s.level = sustain;
            s.time = addedTimes (s.time, dt, n);
            return;
        }
        if (s.stage == envIdle)
        {
            s.level = 0.0f;
            return;
        }
        envelopeStep<false> (s, dt, attack, hold, decay, sustain, release, attackCurve, decayCurve, releaseCurve);
    }

    if (n == 1)
        envelopeStep<true> (s, dt, attack, hold, decay, sustain, release, attackCurve, decayCurve, releaseCurve);
}
