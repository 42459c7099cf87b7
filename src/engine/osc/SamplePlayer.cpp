/*
 * Mixes one output sample of a sample-playing oscillator from its unison playheads. Each
 * unfinished voice is read with cubic interpolation, cross-faded near the loop end, run through
 * the wave warps, moved one step by the loop mode and added with its own gains. Playheads,
 * directions, finished flags and warp states persist in the oscillator passed in, so the order
 * within a voice matters: the read uses the position from before the step.
 */
#include "engine/osc/SamplePlayer.h"

#include "engine/tables/SampleData.h"
#include "engine/tables/WarpContext.h"
#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpProcessing.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float samplePlayerQuarterTurn = 1.5707964f;

    /** Moves unison voice k's playhead one step through the loop mode; sets its finished
        flag when it runs off the audio. */
    void advance (VoiceOscillator& o, const OscRenderSettings& s, size_t k, double x, double length) noexcept
    {
        auto& direction = o.unisonState[k];
        auto& finished = o.unisonFlag[k];
        auto& playhead = o.playhead[k];

        // The sign combines the voice's direction with that of scanSpeed, so a negative scan speed
        // runs a forward voice backwards.
        const auto step = (double) direction * s.increment[k] * s.scanSpeed;
        const auto next = x + step;
        playhead = next;

        const auto start = s.loopStart, end = s.loopEnd;
        const auto loop = end - start;
        // The overshoot is kept: with a loop from 100 to 200, next 203 lands on 103. An empty loop
        // pins the playhead instead, since fmod by zero gives NaN.
        const auto wrapForward = [&] { playhead = loop > 0.0 ? start + std::fmod (next - start, loop) : start; };
        // Mirror of the forward wrap: in the same loop, next 97 lands on 197.
        const auto wrapBackward = [&] { playhead = loop > 0.0 ? end - std::fmod (start - next, loop) : end; };

        switch (s.loopMode)
        {
            case 1: // Fwd Loop
                // Going backwards, only a voice that crosses the loop start from inside wraps. One
                // already ahead of the loop runs on to the beginning of the audio and finishes
                // there.
                if (step >= 0.0 && next >= end)
                    wrapForward();
                else if (step < 0.0 && next < start && x >= start)
                    wrapBackward();
                else if (step < 0.0 && next <= 1.0)
                    finished = true;
                break;

            case 2: // Fwd/Rev Loop
                if (step > 0.0 && next >= end)
                {
                    // The overshoot is reflected: end 200 and next 203 give 197. The bound stops a
                    // step longer than the loop from leaving it on the other side.
                    playhead = std::max (2.0 * end - next, start);
                    direction = -direction;
                }
                else if (step < 0.0 && next <= start)
                {
                    playhead = std::min (2.0 * start - next, end);
                    direction = -direction;
                }
                break;

            case 3: // Rev Loop: forward into the loop, then backwards inside it
                // The turn happens once, at the first arrival at the end; from then on the step is
                // negative and each arrival at the start jumps back to the end.
                if (direction > 0 && step > 0.0 && next >= end)
                {
                    direction = -direction;
                    playhead = std::max (2.0 * end - next, start);
                }
                else if (step < 0.0 && next <= start)
                {
                    wrapBackward();
                }
                break;

            case 4: // Tailed
                if (step >= 0.0 && next >= end)
                    wrapForward();
                else if (step < 0.0 && next <= 1.0)
                    finished = true;
                break;

            default: // One-shot
                // Both limits leave hermite4 its neighbours: above 1.0 index i - 1 exists, and
                // below length - 2 index i + 2 does.
                if (step < 0.0)
                    finished = next <= 1.0;
                else
                    finished = next >= std::min (s.endLimit, length - 2.0);
                break;
        }
    }
}

float SamplePlayer::hermite4 (const std::vector<float>& v, double x) noexcept
{
    const auto last = (int) v.size() - 1;
    const auto i = (int) x;
    const auto t = (float) (x - (double) i);
    // Clamping repeats the first or last sample where the four points reach past the audio.
    const auto read = [&] (int j) { return v[(size_t) std::clamp (j, 0, last)]; };
    const auto y0 = read (i - 1), y1 = read (i), y2 = read (i + 1), y3 = read (i + 2);

    // At t = 0 the polynomial gives y1 and at t = 1 it gives y2, with matching slopes where
    // segments meet.
    const auto c1 = 0.5f * (y2 - y0);
    const auto c2 = y0 - 2.5f * y1 + 2.0f * y2 - 0.5f * y3;
    const auto c3 = 1.5f * (y1 - y2) + 0.5f * (y3 - y0);
    return ((c3 * t + c2) * t + c1) * t + y1;
}

bool SamplePlayer::isWaveWarp (int mode) noexcept
{
    // The tests rule modes out, so a mode number none of them names counts as a wave warp.
    if (mode <= WarpMode::asymDown || mode == WarpMode::mirror || mode == WarpMode::quantize || mode == WarpMode::pdOtherOsc)
        return false;
    if (mode >= WarpMode::asymUpDown && mode <= WarpMode::oddEven)
        return false;
    if (mode >= WarpMode::fmFirst && mode < WarpMode::amFirst)
        return false;
    return mode != WarpMode::mirrorInv;
}

float SamplePlayer::renderSampleVoices (VoiceOscillator& o, const OscRenderSettings& s, const SlotWarps& warps,
                                        float& left, float& right) noexcept
{
    const auto& first = s.sample->left;
    const auto& second = s.sample->right;
    const auto n = first.size();
    const auto length = (double) n;

    const auto wave1 = isWaveWarp (s.warp1Mode);
    const auto wave2 = isWaveWarp (s.warp2Mode);

    // The warps process the mid signal only, so a wave warp makes the player mono.
    const auto stereo = second.size() == n && ! wave1 && ! wave2;

    const auto crossfade = (s.loopMode == 1 || s.loopMode == 4) && s.crossfadeLength > 1.0;
    const auto fadeStart = s.loopEnd - s.crossfadeLength;
    const auto loopLength = s.loopEnd - s.loopStart;

    WarpContext context;
    float centre = 0.0f;

    for (size_t k = 0; k < (size_t) s.voices; ++k)
    {
        // A finished voice adds nothing; when it is voice 0, the returned centre stays 0.
        if (o.unisonFlag[k])
            continue;

        const auto x = o.playhead[k];
        auto m = hermite4 (first, x);
        auto sd = stereo ? hermite4 (second, x) : 0.0f;

        // The end of the loop fades, with equal power, into the audio leading into its start.
        if (crossfade && x > fadeStart && x < s.loopEnd)
        {
            // With a loop from 1000 to 5000 and a fade of 400, x 4800 gives theta pi / 4, so the
            // audio at 4800 and at 800 both weigh about 0.707. At the end only the audio before
            // the loop start is left, which the wrap continues.
            const auto theta = (float) ((x - fadeStart) / s.crossfadeLength) * samplePlayerQuarterTurn;
            const auto y = x - loopLength;
            const auto fadeIn = std::sin (theta), fadeOut = std::cos (theta);
            m = hermite4 (first, y) * fadeIn + m * fadeOut;
            if (stereo)
                sd = hermite4 (second, y) * fadeIn + sd * fadeOut;
        }

        if (wave1 || wave2)
        {
            // One context serves all voices, so its fields are set afresh for each.
            context.phase = x / length;
            context.source = warps.source1;
            context.mute = false;
            context.remapTable = nullptr;

            if (wave1)
            {
                // With spread, each voice needs parameters from its own amount; 0.9 plus an offset
                // of 0.2 is held at 1. Otherwise the ready-made set is shared.
                const auto params = s.spreadWarp1
                    ? makeWarpParams (s.warp1Mode, std::clamp (warps.amount1 + s.warp1Offset[k], 0.0f, 1.0f), warps.params1.classic)
                    : warps.params1;
                m = applyWaveWarp (s.warp1Mode, params, m, o.warpState[0][k], context);
            }
            if (wave2)
            {
                context.source = warps.source2;
                const auto params = s.spreadWarp2
                    ? makeWarpParams (s.warp2Mode, std::clamp (warps.amount2 + s.warp2Offset[k], 0.0f, 1.0f), warps.params2.classic)
                    : warps.params2;
                m = applyWaveWarp (s.warp2Mode, params, m, o.warpState[1][k], context);
            }
        }

        advance (o, s, k, x, length);

        // Mid/side back to left/right; with the bass filter on, the centre voice's mid part
        // reaches the output through the filter.
        if (k == 0)
        {
            // Taken after the warps but before any gain, so the caller has to weight it.
            centre = m;
            if (s.bassFilter)
            {
                left += sd * s.gainLeft[0];
                right -= sd * s.gainRight[0];
                continue;
            }
        }
        left += (m + sd) * s.gainLeft[k];
        right += (m - sd) * s.gainRight[k];
    }

    return centre;
}
