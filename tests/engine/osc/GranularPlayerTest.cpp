/*
 * Renders a GranularPlayer one sample at a time and inspects both its output and its public state.
 * The settings decide when grains start, how long they last and which unison voice each one takes,
 * while the scan moves the position they start from. The tests follow that chain from spawn timing
 * to slot limits, scan behaviour in the loop modes, manual mode and reset. The player, the random
 * generator and the playhead carry over between calls, so each test builds its own fixture.
 */
#include "engine/osc/GranularPlayer.h"
#include "engine/tables/SampleData.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace granularPlayerTest
{

namespace
{
    constexpr double outputRate = 48000.0;

    /** A granular oscillator on one second of a 48 kHz sine, one unison voice. */
    struct Fixture
    {
        SampleData audio;
        OscRenderSettings s;
        GranularPlayer player;
        // A fixed seed makes spray and random pitch repeat from run to run.
        juce::Random random { 1234 };
        double playhead = 0.0;

        Fixture()
        {
            // Equal to the output rate, so an increment of 1 reads one audio sample per output
            // sample.
            audio.sampleRate = outputRate;
            audio.left.resize (48000);
            for (size_t i = 0; i < audio.left.size(); ++i)
                audio.left[i] = (float) std::sin (0.05 * (double) i);
            s.type = OscRenderSettings::typeGranular;
            s.sample = &audio;
            s.voices = 1;
            s.increment.fill (1.0);
            s.gainMono.fill (1.0f);
            s.width = 1.0f;
            s.grainDensity = 10.0f;
            s.grainSize = 0.01f;
            s.grainPosition = 0.5f;
            s.loopMode = 1;
            s.loopStartFraction = 0.25f;
            s.loopEndFraction = 0.75f;
        }

        /** Renders n samples; returns the sample indices at which grains started. */
        std::vector<int> run (int n, float* peak = nullptr)
        {
            std::vector<int> starts;
            for (int i = 0; i < n; ++i)
            {
                // A changed counter after the render call is what marks a grain start, so one
                // sample can report at most one index.
                const auto before = player.grainCounter;
                float l = 0.0f, r = 0.0f;
                player.render (s, outputRate, random, playhead, l, r);
                if (player.grainCounter != before)
                    starts.push_back (i);
                if (peak != nullptr)
                    *peak = std::max ({ *peak, std::abs (l), std::abs (r) });
            }
            return starts;
        }
    };
}

TEST (GranularPlayer, DensityTenAt48kHzStartsAGrainEvery4800Samples)
{
    Fixture f;
    float peak = 0.0f;
    const auto starts = f.run (48000, &peak);

    // The clock has to run a full interval of 48000 / 10 samples before the first grain. A tenth
    // start would fall right on the last sample, 47999, so nine are required.
    ASSERT_GE (starts.size(), 9u);
    EXPECT_NEAR (starts[0], 4799, 1);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_NEAR (starts[i] - starts[i - 1], 4800, 1) << i;
    EXPECT_GT (peak, 0.1f);
}

TEST (GranularPlayer, GrainsLastTheirSizeAndAtLeast16Samples)
{
    // 0.0625 seconds at 48 kHz are 3000 samples; a size of 0 is raised to the minimum of 16.
    for (const auto& [size, expected] : { std::pair { 0.0625f, 3000 }, std::pair { 0.0f, 16 } })
    {
        Fixture f;
        f.s.grainSize = size;
        f.s.grainDensity = 48000.0f;  // a grain every sample
        f.run (1);
        ASSERT_TRUE (f.player.grains[0].active);
        EXPECT_EQ (f.player.grains[0].length, expected);

        // Starts at 1 because the call that spawned the grain already rendered its first sample.
        int lived = 1;
        while (f.player.grains[0].active && lived < 5000)
        {
            // With no density nothing new can move into slot 0 once its grain ends, which would
            // make the grain seem to live on. The bound of 5000 ends the loop if it never does.
            f.s.grainDensity = 0.0f;
            f.run (1);
            ++lived;
        }
        EXPECT_EQ (lived, expected) << size;
    }
}

TEST (GranularPlayer, GrainsGoToTheUnisonVoicesInTurn)
{
    Fixture f;
    f.s.voices = 3;
    f.s.increment[0] = 1.0;
    f.s.increment[1] = 2.0;
    f.s.increment[2] = 3.0;
    f.s.spread[1] = 1.0f;
    f.s.spread[2] = -1.0f;
    f.s.grainDensity = 6000.0f;  // every 8 samples
    f.s.grainSize = 0.5f;

    // 56 samples at one grain per 8 give seven grains, and at 24000 samples each none has ended,
    // so slot g still holds the grain numbered g.
    f.run (56);
    ASSERT_EQ (f.player.activeGrains(), 7);
    const double expected[] = { 1.0, 2.0, 3.0, 1.0, 2.0, 3.0, 1.0 };
    for (size_t g = 0; g < 7; ++g)
        EXPECT_DOUBLE_EQ (f.player.grains[g].rate, expected[g]) << g;

    // Voice 1 sits at the right: its grains cluster there.
    EXPECT_GT (f.player.grains[1].rightGain, f.player.grains[1].leftGain);
    EXPECT_GT (f.player.grains[2].leftGain, f.player.grains[2].rightGain);
}

TEST (GranularPlayer, SlotsRunOutAt48Grains)
{
    Fixture f;
    f.s.grainDensity = 48000.0f;
    f.s.grainSize = 0.5f;
    // A hundred grains are asked for, each 24000 samples long, so no slot becomes free during the
    // run.
    f.run (100);
    EXPECT_EQ (f.player.activeGrains(), GranularPlayer::maxGrains);
    EXPECT_EQ (f.player.grainCounter, GranularPlayer::maxGrains) << "spawns are dropped while every slot is busy";
}

TEST (GranularPlayer, OneShotScanPastTheEndStartsNoGrains)
{
    Fixture f;
    f.s.loopMode = 0;
    f.s.grainScan = 100.0f;     // a hundred times through the audio per second
    f.s.grainDensity = 1000.0f;
    f.s.grainPosition = 0.0f;

    const auto starts = f.run (4800);
    ASSERT_FALSE (starts.empty());
    // At 100 passes per second the scan crosses the whole audio in 48000 / 100 = 480 samples.
    EXPECT_LT (starts.back(), 480 + 1) << "no grain once the scan passed 1";
    // The 4800 samples would amount to ten passes, so this shows that the offset stops growing
    // once the end is reached.
    EXPECT_LE (std::abs (f.player.scanOffset), 2.0);
    EXPECT_DOUBLE_EQ (f.playhead, (double) f.audio.left.size()) << "the playhead rests at the end";
}

TEST (GranularPlayer, LoopKeepsTheScanInsideAndGrainsInsideTheAudio)
{
    for (int mode = 1; mode <= 4; ++mode)
    {
        Fixture f;
        f.s.loopMode = mode;
        f.s.grainScan = 7.0f;
        f.s.grainDensity = 2000.0f;
        f.s.grainSpray = 1.0f;
        f.s.grainPitchRand = 12.0f;
        f.s.grainSize = 0.05f;

        // Calls the player directly, since the playhead and the grains need checking after each
        // sample.
        for (int i = 0; i < 20000; ++i)
        {
            float l = 0.0f, r = 0.0f;
            f.player.render (f.s, outputRate, f.random, f.playhead, l, r);
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << mode;
            // The loop covers samples 12000 to 36000, with one sample of slack. Mode 3 is held to
            // the upper bound only.
            if (mode != 3)
            {
                ASSERT_GE (f.playhead, 0.25 * 48000.0 - 1.0) << mode << " at " << i;
            }
            ASSERT_LE (f.playhead, 0.75 * 48000.0 + 1.0) << mode << " at " << i;
            for (const auto& g : f.player.grains)
            {
                if (g.active)
                {
                    ASSERT_LT (g.position, 48000.0 - 2.0) << mode;
                }
            }
        }
    }
}

TEST (GranularPlayer, ManualHoldsTheScanAndResetClearsTheGrains)
{
    Fixture f;
    // Manual mode must ignore the scan speed below: the playhead stays at the grain position, 0.5
    // * 48000 = 24000, while grains keep starting.
    f.s.manual = true;
    f.s.grainScan = 5.0f;
    f.s.grainDensity = 1000.0f;
    f.run (1000);
    EXPECT_EQ (f.player.scanOffset, 0.0);
    EXPECT_DOUBLE_EQ (f.playhead, 0.5 * 48000.0);
    EXPECT_GT (f.player.activeGrains(), 0);

    // The clock and the counter go back to zero along with the slots, so spawn timing begins
    // afresh.
    f.player.reset();
    EXPECT_EQ (f.player.activeGrains(), 0);
    EXPECT_EQ (f.player.grainClock, 0.0);
    EXPECT_EQ (f.player.grainCounter, 0);
}

} // namespace granularPlayerTest
