/*
 * Produces one stereo sample per call for an oscillator that plays recorded audio, from settings
 * the set-up has already worked out. The note-start step clears only what an earlier render marked
 * through the touched flags, and the render raises those flags again. Grains and sample playback
 * share the mono output kept for other readers, while the zone envelope is stepped separately and
 * keeps its own stage and clock in the same oscillator state.
 */
#include "engine/voice/VoiceOscBank.h"

#include "engine/EngineState.h"
#include "engine/osc/SamplePlayer.h"
#include "engine/osc/UnisonBassFilter.h"
#include "engine/tables/SampleData.h"
#include "engine/tables/WarpParams.h"

// The oscillators that play imported audio in the time domain: Sample and
// Multisample through the unison sample player, Granular through the grain engine and the
// warps on its output.

void VoiceOscBank::startSampleSource (int oscIndex) noexcept
{
    auto& o = osc[(size_t) oscIndex];
    auto& state = sampleSources[(size_t) oscIndex];
    // Grains restart even on a stolen voice, unlike the warp and filter state below, which waits
    // for `reset`.
    if (o.grainsTouched)
    {
        state.start();
        o.grainsTouched = false;
    }

    // A note on an idle voice starts from silence; a stolen or retriggered one carries on.
    if (o.reset)
    {
        if (o.outputWarpsTouched)
        {
            state.outputWarps.clear();
            o.outputWarpsTouched = false;
        }
        o.bass = {};
    }
}

void VoiceOscBank::renderSampleSource (int oscIndex, const OscRenderSettings& s, float amount1, float amount2,
                                     float source1, float source2, float& left, float& right) noexcept
{
    auto& o = osc[(size_t) oscIndex];
    left = right = 0.0f;

    if (s.sample == nullptr || s.type == OscRenderSettings::typeSpectral)
    {
        o.lastOutput = 0.0f;
        return;
    }

    // The table position glides on, though only the spectral oscillator reads it.
    if (o.position.remaining > 0)
    {
        --o.position.remaining;
        // The last step lands on the target itself, so rounding in the summed steps leaves no
        // offset.
        o.position.current = o.position.remaining == 0 ? o.position.target : o.position.current + o.position.step;
    }

    const auto classic = engine.classic;
    const auto warps = makeSlotWarps (s.warp1Mode, s.warp2Mode, amount1, amount2, source1, source2, classic);

    if (s.type == OscRenderSettings::typeGranular)
    {
        auto& state = sampleSources[(size_t) oscIndex];
        o.grainsTouched = o.outputWarpsTouched = true;
        state.granular.render (s, sampleRate, random, o.playhead[0], left, right);
        // The warps take the playhead as a fraction of the source: frame 12000 of 48000 gives
        // 0.25. The divisor is at least 4, as setupSampleSource leaves the sample null for shorter
        // sources.
        state.outputWarps.process (s, warps, sampleRate, classic, o.playhead[0] / (double) s.sample->left.size(),
                                   o.warpState, left, right);
    }
    else
    {
        o.unisonStateStale = true;
        const auto centre = SamplePlayer::renderSampleVoices (o, s, warps, left, right);
        if (s.bassFilter)
            UnisonBassFilter::process (s, o.bass, centre, left, right);
    }

    o.lastOutput = 0.5f * (left + right);
}

float VoiceOscBank::stepZoneEnvelope (int oscIndex, const OscRenderSettings& s) noexcept
{
    auto& z = osc[(size_t) oscIndex].zoneEnv;
    const auto dt = 1.0 / sampleRate;

    if (! z.started)
    {
        // Time is added before the test, so a zero delay starts the attack on the first call. A
        // release during the delay keeps the zone silent.
        z.delayTimer += dt;
        if (z.delayTimer < (double) s.zoneDelay || released)
            return 0.0f;

        z.started = true;
        z.stage = 1;
        z.time = 0.0;
        z.startLevel = 0.0f;
    }

    const auto a = (double) s.zoneAttack, h = (double) s.zoneHold, d = (double) s.zoneDecay, r = (double) s.zoneRelease;
    const auto sustain = s.zoneSustain;

    // A pass either returns a level or moves on one stage, so zero-length stages take no sample:
    // with attack, hold and decay all 0, the fourth pass returns the sustain level.
    for (int changes = 0; changes < 6; ++changes)
    {
        switch (z.stage)
        {
            case 1:
                if (a > 0.0 && z.time < a)
                {
                    z.level = z.startLevel + (1.0f - z.startLevel) * (float) (z.time / a);
                    z.time += dt;
                    return z.level;
                }
                z.stage = 2;
                // The overshoot carries into the next stage, so stage lengths do not round up to
                // whole samples.
                z.time -= a;
                continue;

            case 2:
                if (z.time < h)
                {
                    z.level = 1.0f;
                    z.time += dt;
                    return z.level;
                }
                z.time -= h;
                z.stage = 3;
                continue;

            case 3:
                if (d > 0.0 && z.time < d)
                {
                    // With sustain 0.5, halfway through the decay gives 0.75.
                    z.level = 1.0f - (1.0f - sustain) * (float) (z.time / d);
                    z.time += dt;
                    return z.level;
                }
                z.stage = 4;
                z.time -= d;
                continue;

            case 4:
                z.level = sustain;
                z.time += dt;
                return z.level;

            case 5:
                if (r > 0.0 && z.time < r)
                {
                    // Stage 5 is entered from outside this method, which needs `releaseLevel` and
                    // `time` set by then. The fade scales that level: 0.8 at half the release
                    // gives 0.4.
                    z.level = (1.0f - (float) (z.time / r)) * z.releaseLevel;
                    z.time += dt;
                    return z.level;
                }
                // `started` stays true, so the finished envelope remains silent instead of
                // attacking again.
                z.stage = 0;
                z.level = 0.0f;
                return 0.0f;

            default:
                z.level = 0.0f;
                return 0.0f;
        }
    }
    return z.level;
}
