#include "engine/mod/Envelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace envelopeTest
{

namespace
{
    struct Settings
    {
        float a = 0, h = 0, d = 0, s = 1, r = 0;
    };

    float step (EnvelopeState& e, double dt, const Settings& x)
    {
        return stepEnvelope (e, dt, x.a, x.h, x.d, x.s, x.r, 0.0f, 0.0f, 0.0f);
    }
}

TEST (Envelope, StagesFromAStandingStart)
{
    struct Case
    {
        const char* what;
        Settings settings;
        double dt;
        int steps;          // steps before the checked one
        int stage;          // stage after the checked step
        float level;        // level the checked step returns
    };

    const Case cases[] = {
        { "A = H = D = 0 reaches Sustain at once", { 0, 0, 0, 0.4f, 0 }, 0.01, 0, envSustain, 0.4f },
        { "A = 0 holds at 1 for the hold time", { 0, 0.05f, 0.1f, 0.5f, 0 }, 0.01, 0, envHold, 1.0f },
        { "H = 0 passes straight to Decay", { 0.02f, 0, 0.1f, 0.5f, 0 }, 0.01, 2, envDecay, 1.0f },
        { "halfway through a linear attack", { 0.1f, 0, 0, 1, 0 }, 0.01, 5, envAttack, 0.5f },
        { "halfway down a linear decay", { 0, 0, 0.1f, 0.0f, 0 }, 0.01, 5, envDecay, 0.5f },
        { "a step past the attack carries into Hold", { 0.015f, 0.1f, 0, 1, 0 }, 0.01, 2, envHold, 1.0f },
    };

    for (const auto& c : cases)
    {
        EnvelopeState e;
        e.attackFrom (0.0f);
        for (int i = 0; i < c.steps; ++i)
            step (e, c.dt, c.settings);

        EXPECT_NEAR (step (e, c.dt, c.settings), c.level, 1.0e-5f) << c.what;
        EXPECT_EQ (e.stage, c.stage) << c.what;
    }
}

TEST (Envelope, ReleaseFromTheCurrentLevel)
{
    const Settings s { 0, 0, 0, 0.8f, 0.1f };
    EnvelopeState e;
    e.attackFrom (0.0f);
    step (e, 0.01, s);

    e.release();
    EXPECT_EQ (e.savedStage, envSustain);
    EXPECT_NEAR (step (e, 0.05, s), 0.8f, 1.0e-6f);
    EXPECT_NEAR (step (e, 0.05, s), 0.4f, 1.0e-5f);

    // A second release restarts from the current level and keeps the first saved stage.
    e.release();
    EXPECT_EQ (e.savedStage, envSustain);
    EXPECT_NEAR (e.releaseLevel, 0.4f, 1.0e-5f);
    EXPECT_NEAR (e.time, 0.0, 1.0e-12);

    step (e, 0.2, s);
    EXPECT_EQ (step (e, 0.2, s), 0.0f);
    EXPECT_EQ (e.stage, envIdle);
}

TEST (Envelope, ZeroReleaseGoesIdleAndIdleStaysIdle)
{
    EnvelopeState e;
    e.release();
    EXPECT_EQ (e.stage, envIdle) << "releasing an idle envelope does nothing";

    e.attackFrom (0.0f);
    step (e, 0.01, {});
    e.release();
    EXPECT_EQ (step (e, 0.01, {}), 0.0f);
    EXPECT_EQ (e.stage, envIdle);
}

TEST (Envelope, ContinueFromCurrentLevelAttacksFromThere)
{
    EnvelopeState e;
    e.level = 0.6f;
    e.attackFrom (e.level);
    const Settings s { 0.1f, 0, 0, 1, 0 };
    EXPECT_NEAR (step (e, 0.05, s), 0.6f, 1.0e-6f);
    EXPECT_NEAR (step (e, 0.05, s), 0.8f, 1.0e-5f);

    e.attackFrom (3.0f);
    EXPECT_EQ (e.startLevel, 1.0f) << "start levels are clamped";
}

TEST (Envelope, BlockStepsMatchSingleSteps)
{
    // A whole life in blocks of uneven length, released in Decay or in Sustain,
    // against the same life one step at a time: same levels and state, bit for bit.
    // Sustain at full level (Decay then falls by nothing), a curve-less Decay and Release,
    // and a Release bent the other way too.
    constexpr double dt = 1.0 / 48000.0;
    struct Case
    {
        float sustain, decayCurve;
        int releaseAt;
        float releaseCurve = 0.7f;
    };
    for (const auto& c : { Case { 0.6f, -0.5f, 500 }, Case { 0.6f, -0.5f, 1200 }, Case { 1.0f, -0.5f, 500 }, Case { 1.0f, -0.5f, 1200 },
                           Case { 0.6f, 0.0f, 1200 }, Case { 0.6f, -0.5f, 1200, 0.0f }, Case { 0.6f, 0.0f, 500, -0.4f } })
    {
        const Settings s { 0.004f, 0.002f, 0.01f, c.sustain, 0.008f };
        const float curves[] = { 0.3f, c.decayCurve, c.releaseCurve };
        const auto releaseAt = c.releaseAt;
        EnvelopeState single, block;
        single.attackFrom (0.1f);
        block.attackFrom (0.1f);
        std::array<float, 64> out {}; // block sizes run 1, 8, 15 ... up to 38
        int done = 0, size = 1;
        while (done < 2400)
        {
            if (done >= releaseAt && single.stage != envRelease && single.stage != envIdle)
            {
                single.release();
                block.release();
            }
            const auto n = std::min ({ size, releaseAt > done ? releaseAt - done : 32, (int) out.size() });
            stepEnvelopeBlock (block, dt, s.a, s.h, s.d, s.s, s.r, curves[0], curves[1], curves[2], out.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (out[(size_t) i], stepEnvelope (single, dt, s.a, s.h, s.d, s.s, s.r, curves[0], curves[1], curves[2]))
                    << "sample " << done + i << ", release at " << releaseAt;
            EXPECT_EQ (block.stage, single.stage);
            EXPECT_EQ (block.time, single.time);
            EXPECT_EQ (block.level, single.level);
            done += n;
            size = size % 32 + 7;
        }
        EXPECT_EQ (block.stage, envIdle);
    }
}

TEST (Envelope, SustainCountsItsTimeAsSingleStepsDo)
{
    // Long sustains in blocks: the time crosses many powers of two, from a tiny leftover
    // of Decay up to seconds, and some steps are exact binary fractions.
    const Settings s { 0.0f, 0.0f, 0.001f, 0.5f, 0.1f };
    for (const auto dt : { 1.0 / 48000.0, 1.0 / 44100.0, 1.0 / 96000.0, 1.0 / 32768.0, 3.0 / 65536.0, 0.1 })
    {
        EnvelopeState single, block;
        single.attackFrom (0.0f);
        block.attackFrom (0.0f);
        std::array<float, 32> out {};
        for (int done = 0; done < 300000; done += (int) out.size())
        {
            stepEnvelopeBlock (block, dt, s.a, s.h, s.d, s.s, s.r, 0.0f, 0.0f, 0.0f, out.data(), (int) out.size());
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_EQ (out[i], stepEnvelope (single, dt, s.a, s.h, s.d, s.s, s.r, 0.0f, 0.0f, 0.0f)) << "dt " << dt;
            ASSERT_EQ (block.time, single.time) << "dt " << dt << ", after " << done << " steps";
        }
        EXPECT_EQ (block.stage, envSustain);
    }
}

TEST (Envelope, LongStagesInBlocksMatchSingleSteps)
{
    // Attacks, holds and decays of seconds, straight and curved: their times cross many
    // powers of two, where a block's times are no longer one step apart in units of the last
    // place. The second starts straight in a long hold, as a note with no attack does.
    for (const Settings s : { Settings { 1.5f, 0.0f, 2.5f, 0.3f, 0.1f }, Settings { 0.0f, 1.3f, 0.5f, 0.3f, 0.1f } })
    for (const auto dt : { 1.0 / 48000.0, 1.0 / 44100.0, 1.0 / 32768.0, 3.0 / 65536.0 })
        for (const auto curve : { 0.0f, 0.4f })
        {
            EnvelopeState single, block;
            single.attackFrom (0.0f);
            block.attackFrom (0.0f);
            std::array<float, 32> out {};
            int size = 32;
            for (int done = 0; block.stage != envSustain;)
            {
                stepEnvelopeBlock (block, dt, s.a, s.h, s.d, s.s, s.r, curve, curve, 0.0f, out.data(), size);
                for (int i = 0; i < size; ++i)
                    ASSERT_EQ (out[(size_t) i], stepEnvelope (single, dt, s.a, s.h, s.d, s.s, s.r, curve, curve, 0.0f))
                        << "dt " << dt << ", curve " << curve << ", sample " << done + i;
                ASSERT_EQ (block.time, single.time) << "dt " << dt << ", curve " << curve << ", after " << done;
                done += size;
                size = size == 32 ? 13 : 32;
            }
        }
}

TEST (Envelope, SkippedStepsLeaveTheStateOfSingleSteps)
{
    // Runs of steps whose levels nobody reads, across every stage change, against the
    // same steps one by one: stage, time and level bit for bit.
    const Settings s { 0.01f, 0.004f, 0.02f, 0.45f, 0.015f };
    const float curves[] = { 0.5f, -0.3f, 0.2f };
    for (const auto run : { 1, 3, 17, 64 })
    {
        EnvelopeState single, skipped;
        single.attackFrom (0.2f);
        skipped.attackFrom (0.2f);
        const auto dt = 32.0 / 48000.0;
        for (int done = 0; done < 200; done += run)
        {
            if (done >= 100 && single.stage != envRelease && single.stage != envIdle)
            {
                single.release();
                skipped.release();
            }
            skipEnvelope (skipped, dt, s.a, s.h, s.d, s.s, s.r, curves[0], curves[1], curves[2], run);
            for (int i = 0; i < run; ++i)
                stepEnvelope (single, dt, s.a, s.h, s.d, s.s, s.r, curves[0], curves[1], curves[2]);
            ASSERT_EQ (skipped.stage, single.stage) << "run " << run << ", after " << done;
            ASSERT_EQ (skipped.time, single.time) << "run " << run << ", after " << done;
            ASSERT_EQ (skipped.level, single.level) << "run " << run << ", after " << done;
        }
        EXPECT_EQ (skipped.stage, envIdle);
    }
}

TEST (Envelope, SustainRunsCrossingPowersOfTwoAddAsSingleSteps)
{
    // A held note's time replayed in one run against the same steps one by one, bit for bit:
    // runs crossing many powers of two, steps exactly halfway between two units of the last
    // place (where the rounding to even decides), steps too small to move the time, steps
    // larger than the time, and a start at zero.
    struct Case
    {
        double start, dt;
        int steps;
    };
    const Case cases[] = {
        { 0.0, 1.0 / 48000.0, 3'000'000 },          // 0 to 62 s: every binade from 2^-15 up
        { 0.0013, 256.0 / 44100.0, 200'000 },      // block-sized steps
        { 1.7, 1.0 / 96000.0, 1'000'000 },
        { 0.0, 1.0 / 32768.0, 2'000'000 },         // exact binary fractions
        { 0.0, 3.0 / 65536.0, 1'500'000 },
        { 2.0 - 1000.0 * 0x1p-52, 3.0 * 0x1p-53, 5'000 },  // halfway steps from odd and even times
        { 2.0 - 1001.0 * 0x1p-52, 3.0 * 0x1p-53, 5'000 },
        { 0x1p40, 1.0 / 48000.0, 1'000 },          // a step below half a unit: the time stands
        { 1.0e-300, 0.5, 100 },                     // the time far below the step
        { 0.25, 7.0, 64 },
    };
    for (const auto& c : cases)
        for (const auto steps : { 1, 2, 3, c.steps / 3, c.steps })
        {
            EnvelopeState single, run;
            single.stage = run.stage = envSustain;
            single.time = run.time = c.start;
            for (int i = 0; i < steps; ++i)
                single.time += c.dt;
            skipEnvelope (run, c.dt, 0.0f, 0.0f, 0.0f, 0.5f, 0.1f, 0.0f, 0.0f, 0.0f, steps);
            ASSERT_EQ (run.time, single.time) << "start " << c.start << ", dt " << c.dt << ", steps " << steps;
            ASSERT_EQ (run.level, 0.5f);
        }
}

TEST (Envelope, ALongSustainRunReplaysInAFewSteps)
{
    // 2^26 steps of a block (a note held for days) must cost what a few additions cost: the
    // time only crosses a few dozen powers of two. One by one it would take 2^26 additions.
    // The fastest of a few rounds, so that a busy machine's preemption does not count.
    const auto dt = 256.0 / 48000.0;
    auto fastest = 1.0;
    EnvelopeState s;
    for (int round = 0; round < 5; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i)
        {
            s.stage = envSustain;
            s.time = 0.003 + i * 1.0e-9;
            skipEnvelope (s, dt, 0.0f, 0.0f, 0.0f, 0.5f, 0.1f, 0.0f, 0.0f, 0.0f, 1 << 26);
        }
        fastest = std::min (fastest, std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
    }
    EXPECT_LT (fastest, 1.0e-3) << "100 replays of 2^26 steps";
    EXPECT_NEAR (s.time, 0.003 + 99.0e-9 + (1 << 26) * dt, 1.0e-3);
}

} // namespace envelopeTest
