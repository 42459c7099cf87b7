/*
 * Drives SamplePlayer::renderSampleVoices over a ramp whose values equal their indices, so an
 * output level tells which position was read. Each call reads at the playhead first and then moves
 * it by the increment, the scan speed and the voice's direction, wrapping, reflecting or finishing
 * as the loop mode asks. VoiceOscillator holds the state kept between calls: playhead, direction
 * and a finished flag for each voice. Interpolation, choice of warps, crossfade, stereo and the
 * bass filter are checked on their own.
 */
#include "engine/osc/SamplePlayer.h"
#include "engine/tables/SampleData.h"
#include "engine/tables/WarpModes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace samplePlayerTest
{

namespace
{
    /** One unison voice at unit gain, reading a ramp of n samples (value i at sample i). */
    struct Fixture
    {
        SampleData audio;
        OscRenderSettings s;
        VoiceOscillator o;

        explicit Fixture (size_t n = 1000)
        {
            audio.left.resize (n);
            for (size_t i = 0; i < n; ++i)
                audio.left[i] = (float) i;
            s.sample = &audio;
            s.voices = 1;
            s.increment[0] = 1.0;
            s.gainLeft[0] = s.gainRight[0] = s.gainMono[0] = 1.0f;
            s.endLimit = (double) n - 2.0;
            s.loopStart = 200.0;
            s.loopEnd = 600.0;
            // 1 means the voice follows the scan speed's sign and -1 that it runs against it.
            o.unisonState.fill (1);
        }

        /** One output sample; returns the centre voice. */
        float step (float* left = nullptr, float* right = nullptr)
        {
            float l = 0.0f, r = 0.0f;
            const auto c = SamplePlayer::renderSampleVoices (o, s, warps, l, r);
            if (left != nullptr) *left = l;
            if (right != nullptr) *right = r;
            return c;
        }

        SlotWarps warps;
    };
}

TEST (SamplePlayer, Hermite4IsExactOnARampAndClampsAtTheEnds)
{
    const std::vector<float> ramp { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f };
    EXPECT_FLOAT_EQ (SamplePlayer::hermite4 (ramp, 2.0), 2.0f);
    EXPECT_FLOAT_EQ (SamplePlayer::hermite4 (ramp, 1.25), 1.25f);
    EXPECT_FLOAT_EQ (SamplePlayer::hermite4 (ramp, 4.0), 4.0f) << "indices past the end read the last value";

    const std::vector<float> spike { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    // Halfway between samples the four weights are -1/16, 9/16, 9/16 and -1/16. Next to the spike
    // that gives 0.5625; one interval further away the outer weight leaves -0.0625.
    EXPECT_FLOAT_EQ (SamplePlayer::hermite4 (spike, 1.5), 0.5625f);
    EXPECT_FLOAT_EQ (SamplePlayer::hermite4 (spike, 2.5), 0.5625f);
    EXPECT_FLOAT_EQ (SamplePlayer::hermite4 (spike, 0.5), -0.0625f);
}

TEST (SamplePlayer, WaveWarpsAreEveryModeButPhaseFmAndPd)
{
    for (int mode = 0; mode < WarpMode::count; ++mode)
    {
        // The ranges are spelled out by number, so adding or reordering modes means updating this
        // list as well.
        const auto phaseLike = mode <= 8 || (mode >= 10 && mode <= 12) || (mode >= 22 && mode <= 27)
                            || (mode >= 39 && mode <= 51) || mode == 64;
        EXPECT_EQ (SamplePlayer::isWaveWarp (mode), ! phaseLike) << mode;
    }
}

TEST (SamplePlayer, OneShotStopsAtTheEndLimitOrAtOneBackwards)
{
    Fixture f;
    f.s.loopMode = 0;
    f.s.endLimit = 500.0;
    f.o.playhead[0] = 495.0;
    int played = 0;
    // The cap keeps the test from hanging if the voice never finishes.
    while (! f.o.unisonFlag[0] && played < 100)
    {
        f.step();
        ++played;
    }
    EXPECT_EQ (played, 5) << "the step reaching 500 finishes the voice";

    // Preset to 1, so the zero expected below has to come from the call.
    float l = 1.0f;
    f.step (&l);
    EXPECT_EQ (l, 0.0f) << "a finished voice is silent";

    Fixture back;
    back.s.loopMode = 0;
    back.s.scanSpeed = -1.0;
    back.o.playhead[0] = 4.0;
    for (int i = 0; i < 3; ++i)
        back.step();
    EXPECT_TRUE (back.o.unisonFlag[0]) << "playing backwards it stops at position 1";

    Fixture shortAudio (100);
    shortAudio.s.loopMode = 0;
    // The limit lies beyond the audio, so the bound n - 2 = 98 has to take over: the first step
    // reaches 97.5 and plays on, the second reaches 98.5 and finishes.
    shortAudio.s.endLimit = 1000.0;
    shortAudio.o.playhead[0] = 96.5;
    shortAudio.step();
    EXPECT_FALSE (shortAudio.o.unisonFlag[0]);
    shortAudio.step();
    EXPECT_TRUE (shortAudio.o.unisonFlag[0]) << "never past n - 2";
}

TEST (SamplePlayer, LoopModesWrapAndReflect)
{
    struct Case
    {
        const char* name;
        int mode;
        double scan, from, increment;
        double expected;
        int direction;
    };

    // The loop runs from 200 to 600, a length of 400. Going forward, 598 + 5 = 603 wraps to 203 or
    // reflects to 597; going backwards, 202 - 5 = 197 wraps to 597 or reflects to 203. In the
    // reflection at the start the direction becomes -1 although the playhead now rises, because
    // the scan speed is negative too.
    const Case cases[] = {
        { "Fwd Loop wraps past the end", 1, 1.0, 598.0, 5.0, 203.0, 1 },
        { "Fwd Loop wraps backwards across the start", 1, -1.0, 202.0, 5.0, 597.0, 1 },
        { "Fwd/Rev reflects at the end", 2, 1.0, 598.0, 5.0, 597.0, -1 },
        { "Fwd/Rev reflects at the start", 2, -1.0, 202.0, 5.0, 203.0, -1 },
        { "Rev Loop turns at the end", 3, 1.0, 598.0, 5.0, 597.0, -1 },
        { "Tailed wraps like a forward loop", 4, 1.0, 599.0, 2.0, 201.0, 1 },
    };

    for (const auto& c : cases)
    {
        Fixture f;
        f.s.loopMode = c.mode;
        f.s.scanSpeed = c.scan;
        f.s.increment[0] = c.increment;
        f.o.playhead[0] = c.from;
        f.step();
        EXPECT_DOUBLE_EQ (f.o.playhead[0], c.expected) << c.name;
        EXPECT_EQ (f.o.unisonState[0], c.direction) << c.name;
        EXPECT_FALSE (f.o.unisonFlag[0]) << c.name;
    }
}

TEST (SamplePlayer, RevLoopPlaysIntoTheLoopThenStaysInItBackwards)
{
    Fixture f;
    f.s.loopMode = 3;
    f.s.increment[0] = 7.0;
    f.o.playhead[0] = 0.0;

    double lowest = 1.0e9, highest = -1.0;
    bool turned = false;
    for (int i = 0; i < 2000; ++i)
    {
        f.step();
        turned = turned || f.o.unisonState[0] < 0;
        // The range is recorded only after the turn, since the way in from 0 rightly passes
        // through positions below the loop start.
        if (turned)
        {
            lowest = std::min (lowest, f.o.playhead[0]);
            highest = std::max (highest, f.o.playhead[0]);
        }
    }
    EXPECT_TRUE (turned);
    // 2000 steps of 7 cross the loop about 35 times, so the voice has met the loop start over and
    // over by now.
    EXPECT_EQ (f.o.unisonState[0], -1) << "it keeps going backwards";
    EXPECT_GE (lowest, 200.0);
    EXPECT_LE (highest, 600.0);
    EXPECT_FALSE (f.o.unisonFlag[0]);
}

TEST (SamplePlayer, LoopCrossFadeBlendsTheAudioBeforeTheLoopStart)
{
    Fixture f;
    f.s.loopMode = 1;
    f.s.crossfadeLength = 100.0;

    // Halfway through the fade: equal power of the sample and of the one a loop earlier.
    f.o.playhead[0] = 550.0;
    // The fade covers the last 100 samples, 500 to 600, so 550 is its midpoint and both gains are
    // the square root of 0.5. The partner sample lies one loop length back, at 550 - 400 = 150.
    const auto half = 0.70710677f;
    EXPECT_NEAR (f.step(), 550.0f * half + 150.0f * half, 0.01f);

    // The playhead is set again because the call above moved it on.
    f.o.playhead[0] = 450.0;
    EXPECT_FLOAT_EQ (f.step(), 450.0f) << "before the fade";

    f.s.crossfadeLength = 1.0;
    f.o.playhead[0] = 599.5;
    EXPECT_FLOAT_EQ (f.step(), 599.5f) << "a fade of one sample or less is off";
}

TEST (SamplePlayer, StereoUnlessAWaveWarpActs)
{
    Fixture f;
    // The left channel of the audio carries the mid signal and the right one the side signal, here
    // a constant 10.
    f.audio.right.assign (f.audio.left.size(), 10.0f);
    f.o.playhead[0] = 100.0;

    float l = 0.0f, r = 0.0f;
    f.step (&l, &r);
    EXPECT_FLOAT_EQ (l, 110.0f) << "mid + side";
    EXPECT_FLOAT_EQ (r, 90.0f) << "mid - side";

    // The playhead has moved on by one, so the mid is now 101 and the side is still added and
    // subtracted.
    f.s.warp2Mode = WarpMode::sync;  // a phase warp: no effect, stays stereo
    f.step (&l, &r);
    EXPECT_FLOAT_EQ (l, 111.0f);
    EXPECT_FLOAT_EQ (r, 91.0f);

    f.s.warp2Mode = WarpMode::flip;
    // The mode sits in the settings and its parameters in the slot warps, so the test sets both.
    f.warps.params2 = makeWarpParams (WarpMode::flip, 0.0f, false);
    f.step (&l, &r);
    EXPECT_EQ (l, r) << "a wave warp makes the player mono";
}

TEST (SamplePlayer, BassFilterTakesOnlyTheCentreVoicesSide)
{
    Fixture f;
    f.audio.right.assign (f.audio.left.size(), 10.0f);
    f.s.voices = 2;
    f.s.bassFilter = true;
    f.s.increment[1] = 1.0;
    f.s.gainLeft[1] = f.s.gainRight[1] = 0.5f;
    f.o.playhead[0] = 100.0;
    f.o.playhead[1] = 300.0;

    float l = 0.0f, r = 0.0f;
    const auto centre = f.step (&l, &r);
    EXPECT_FLOAT_EQ (centre, 100.0f);
    // The centre voice's mid, 100, comes back as the return value and is left out of the two
    // sides, which get just its +10 and -10. The second voice adds its full stereo signal at half
    // gain: 310 on the left and 290 on the right, giving 165 and 135.
    EXPECT_FLOAT_EQ (l, 10.0f + 0.5f * 310.0f);
    EXPECT_FLOAT_EQ (r, -10.0f + 0.5f * 290.0f);
}

} // namespace samplePlayerTest
