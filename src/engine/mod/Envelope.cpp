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
                            s.level = EnvelopeLevel::attack (s.startLevel, (float) (s.time * (1.0 / attack)), attackCurve);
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
                            s.level = EnvelopeLevel::decay ((float) (s.time * (1.0 / decay)), decayCurve, sustain);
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
                            s.level = EnvelopeLevel::release (s.releaseLevel, (float) (s.time / release), releaseCurve);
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
    /** t after n additions of dt one by one, each rounded, in a few steps per power of two
        the sum crosses (O(log n) in all), bit for bit the one-by-one sum.

        Within one binade [2^e, 2^(e+1)) the sum lies on the grid of that binade's unit in the
        last place u, and t + dt rounds to t + round(dt / u) * u whatever t is, unless dt / u
        falls exactly halfway between two whole numbers: then the rounding to even picks the
        neighbour with an even last digit, and after the first such addition t is even and so
        is every step after it. So inside a binade the additions are one multiply and one add
        on the binade's integer grid; the addition that leaves the binade is taken as it is,
        and the next binade starts again. Times below the normal range (only ever the first
        step of a stage) are added one by one until they reach it. */
    [[gnu::noinline]] double addedTimesAcross (double t, double dt, int n) noexcept
    {
        if (n <= 0 || dt == 0.0)
            return t;
        if (! (dt > 0.0) || ! std::isfinite (t))
            return t + dt; // NaN or an infinity stays what one addition makes it

        // While the time is below a few steps, a binade holds a step or two: add them as they
        // are (a note's sustain starts just past its decay, far below a step of a block).
        for (const auto few = 4.0 * dt; n > 0 && t < few; --n)
            t += dt;

        while (n > 0)
        {
            // The binade's unit comes straight from t's exponent field: no library call.
            const auto biased = (int) ((std::bit_cast<std::uint64_t> (t) >> 52) & 0x7ff);
            if (! (t > 0.0) || biased <= 53 || biased >= 2046)
            {
                t += dt;
                --n;
                continue;
            }

            const auto perUlp = std::bit_cast<double> ((std::uint64_t) (2098 - biased) << 52); // 1 / u: a power of two
            const auto d = dt * perUlp;                                                         // dt in units of u, exact
            const auto grid = (std::int64_t) (t * perUlp);                                      // t / u, exact: in [2^52, 2^53)
            constexpr auto top = (std::int64_t) 1 << 53;                                        // the next binade, in units of u

            if (! (d < 0x1p62))
            {
                // A step far above t: each addition leaves the binade.
                t += dt;
                --n;
                continue;
            }

            const auto whole = (std::int64_t) d;
            if (d - (double) whole == 0.5 && (grid & 1) != 0)
            {
                // Halfway from an odd t: this addition makes t even, and then the steps hold.
                t += dt;
                --n;
                continue;
            }

            const auto step = (std::int64_t) (((t + dt) - t) * perUlp); // exact: a whole number of units
            if (step == 0)
                return t; // each addition rounds back to t

            // The steps that stay inside the binade: a floating division (cheaper than an
            // integer one), then put right by one where its rounding crossed a whole number.
            const auto room = top - 1 - grid;
            auto fits = (std::int64_t) ((double) room / (double) step);
            if (fits * step > room)
                --fits;
            else if ((fits + 1) * step <= room)
                ++fits;
            const auto within = std::min ((std::int64_t) n, fits);
            t = (double) (grid + within * step) / perUlp; // exact: a whole number of units below 2^53
            n -= (int) within;
            if (n > 0)
            {
                // The addition that leaves the binade rounds on the next binade's grid.
                t += dt;
                --n;
            }
        }
        return t;
    }

    /** addedTimes' common case inline: a held note's sub-block, a run that stays in t's
        binade without a halfway step, is one multiply and one add. */
    [[gnu::always_inline]] inline double addedTimes (double t, double dt, int n) noexcept
    {
        const auto biased = (int) ((std::bit_cast<std::uint64_t> (t) >> 52) & 0x7ff);
        if (t > 0.0 && dt > 0.0 && n > 0 && biased > 53 && biased < 2046)
        {
            const auto perUlp = std::bit_cast<double> ((std::uint64_t) (2098 - biased) << 52); // 1 / t's unit in the last place
            const auto top = std::bit_cast<double> ((std::uint64_t) (biased + 1) << 52);        // the next power of two above t
            const auto r = dt * perUlp;                                                         // exact: a power of two
            if (r < 0x1p62 && r - (double) (std::int64_t) r != 0.5)
            {
                const auto step = (t + dt) - t; // exact: a multiple of the unit below t
                const auto end = t + (double) n * step;
                if (end < top)
                    return end;
            }
        }
        return addedTimesAcross (t, dt, n);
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

        // Release, where every note ends: as Decay above, with the division stepEnvelope
        // makes of the stage's fraction. Once Idle, the rest of the block is silence.
        if (s.stage == envRelease && release > 0.0f && s.time < release)
        {
            const auto from = s.releaseLevel;
            const auto clampUnit = [] (float x) { return x >= 0.0f ? std::min (x, 1.0f) : 0.0f; };
            if (! (std::abs (releaseCurve) >= 0.001f))
            {
                for (; i < n && s.time < release; ++i)
                {
                    s.level = from * (1.0f - clampUnit ((float) (s.time / release)));
                    s.time += dt;
                    out[i] = s.level;
                }
            }
            else
            {
                const auto k = 8.0f * std::min (std::max (releaseCurve, -1.0f), 1.0f);
                const auto denominator = std::exp (k) - 1.0f;
                for (; i < n && s.time < release; ++i)
                {
                    s.level = from * (1.0f - (std::exp (k * clampUnit ((float) (s.time / release))) - 1.0f) / denominator);
                    s.time += dt;
                    out[i] = s.level;
                }
            }
            continue;
        }

        if (s.stage == envIdle)
        {
            s.level = 0.0f;
            std::fill (out + i, out + n, 0.0f);
            return;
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
