/*
 * Checks that the warp preview draws the same curve as the chain of engine functions it stands
 * for. A reference written out step by step and the preview are fed the same positions and phases,
 * and their samples are compared one by one. Some warps carry state from sample to sample, so both
 * have to be called equally often, in the same order, and be reset together. The last test pins
 * down the frame reader that the reference relies on.
 */
#include "ui/pages/osc/WarpPreview.h"

#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpProcessing.h"
#include "engine/tables/WarpShaper.h"
#include "engine/tables/Wavetable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace warpPreviewTest
{

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    /** Two frames: a sine and a bright saw-like wave, so positions and warps both show. */
    const Wavetable& testTable()
    {
        // A function-local static, built on first use and then shared by the tests, so the
        // returned reference stays valid between them.
        static const Wavetable table = []
        {
            std::vector<float> sine (2048), saw (2048);
            for (int i = 0; i < 2048; ++i)
            {
                // One full cycle over 2048 samples without repeating the start: the last sample
                // sits one step before the cycle closes.
                sine[(size_t) i] = (float) std::sin (twoPi * i / 2048.0);
                saw[(size_t) i] = (float) (0.6 * std::sin (twoPi * i / 2048.0) + 0.3 * std::sin (2.0 * twoPi * i / 2048.0)
                                           + 0.2 * std::sin (5.0 * twoPi * i / 2048.0));
            }
            // The order matters to the tests: position 0 reads the sine and position 1 the
            // brighter wave.
            return Wavetable ("test", { sine, saw }, false);
        }();
        return table;
    }

    /** What a voice does with one sample: both phase warps, the frame read, Odd/Even, both
        wave warps, each with its own state; the other oscillator is a sine at the phase. */
    struct Reference
    {
        int mode1, mode2;
        WarpParams p1, p2;
        // These persist between calls, unlike the context, which is made anew for each sample.
        // Each slot has its own, so two filters in a row don't share memory.
        WarpState s1, s2;
        const float* remap;

        float operator() (float position, double phase)
        {
            WarpContext c;
            c.phase = phase;
            c.source = (float) std::sin (twoPi * phase);
            c.remapTable = remap;
            // The second phase warp gets the output of the first, so swapping the slots can change
            // the curve.
            auto q = phase;
            if (mode1 != 0) q = applyPhaseWarp (mode1, p1, q, c);
            if (mode2 != 0) q = applyPhaseWarp (mode2, p2, q, c);
            // A phase warp may set the mute flag, so it can be read only after both have run.
            auto v = c.mute ? 0.0f : wavetableFrameSample (testTable(), position, q);
            if (! c.mute)
            {
                // Odd/Even also needs the sample half a cycle away, wrapped back into one cycle:
                // 0.7 + 0.5 = 1.2 becomes 0.2.
                auto half = q + 0.5;
                half -= std::floor (half);
                // Rounding can turn a tiny negative value into exactly 1.0 after the wrap. The
                // frame reader would then give the last sample, so the phase is put back to 0.
                const auto u = wavetableFrameSample (testTable(), position, half >= 1.0 ? 0.0 : half);
                if (mode1 == WarpMode::oddEven) v = applyOddEven (v, u, p1.amount, p1.classic);
                if (mode2 == WarpMode::oddEven) v = applyOddEven (v, u, p2.amount, p2.classic);
            }
            // Wave warps run on muted samples too, with 0 as input, so that their state moves on
            // through the silent part.
            if (mode1 != 0) v = applyWaveWarp (mode1, p1, v, s1, c);
            if (mode2 != 0) v = applyWaveWarp (mode2, p2, v, s2, c);
            return juce::jlimit (-1.3f, 1.3f, v);
        }
    };

    struct Case
    {
        const char* name;
        int mode1, mode2;
        bool classic;
        bool withRemap;
    };
}

TEST (WarpPreview, MatchesTheVoicesWarpOrderForEveryKindOfMode)
{
    // Done before either side computes a sample, as both go through the same warp functions.
    WarpShaper::prepareTables();

    std::array<float, 257> remap {};
    // 257 points make 256 equal steps with both ends included: index 128 is x = 0.5 and holds
    // 0.25, index 256 holds exactly 1.
    for (size_t i = 0; i < remap.size(); ++i)
    {
        const auto x = (float) i / 256.0f;
        remap[i] = x * x;
    }

    const Case cases[] = {
        { "off", 0, 0, false, false },
        { "phase warp (Bend +)", WarpMode::bendUp, 0, false, false },
        { "amplitude warp (LPF) with state", WarpMode::lowPass, 0, false, false },
        { "phase then amplitude warp", WarpMode::sync, WarpMode::sineFold, false, false },
        { "PD (other osc)", WarpMode::pdOtherOsc, 0, false, false },
        { "AM (other osc)", WarpMode::amOtherOsc, 0, false, false },
        { "RM (other osc)", 0, WarpMode::rmOtherOsc, false, false },
        { "Odd/Even", WarpMode::oddEven, 0, false, false },
        { "Odd/Even classic", WarpMode::oddEven, 0, true, false },
        { "Odd/Even in both slots", WarpMode::oddEven, WarpMode::oddEven, false, false },
        { "PWM mutes part of the cycle", WarpMode::pwm, WarpMode::softClip, false, false },
        { "Remap without a table", WarpMode::remap1, 0, false, false },
        { "Remap with a table", WarpMode::remap1 + 1, 0, false, true },
    };

    for (const auto& c : cases)
        for (const auto amount : { 0.0f, 0.5f, 1.0f })
        {
            // Null means that no remap curve has been drawn; one of the two Remap cases runs that
            // way.
            const auto* table = c.withRemap ? remap.data() : nullptr;
            WarpPreview preview (c.mode1, c.mode2, amount, amount, c.classic, table);
            Reference reference { c.mode1, c.mode2, makeWarpParams (c.mode1, amount, c.classic),
                                  makeWarpParams (c.mode2, amount, c.classic), {}, {}, table };

            float largest = 0.0f;
            for (int i = 0; i < 200; ++i)
            {
                // The phase goes from 0 to 0.995 in steps of 0.005 and so stays below the end of
                // the cycle.
                const auto phase = i / 200.0;
                // Runs through seven positions from 0 to 1 while the phase advances, so blends
                // between the frames are covered: i = 9 gives 2 / 6.
                const auto position = (float) (i % 7) / 6.0f;
                const auto expected = reference (position, phase);
                const auto got = preview.sample (testTable(), position, phase);
                // Stops at the first mismatch, since with running state one wrong sample would
                // spoil those after it.
                ASSERT_FLOAT_EQ (got, expected) << c.name << " amount " << amount << " phase " << phase;
                largest = juce::jmax (largest, std::abs (got));
            }
            EXPECT_LE (largest, 1.3f) << c.name;

            // A reset puts the running states back: the same curve comes out again.
            preview.resetStates();
            // The reference has to forget its history as well, or a filter case would compare a
            // fresh curve with a continued one.
            reference.s1 = {};
            reference.s2 = {};
            EXPECT_FLOAT_EQ (preview.sample (testTable(), 0.5f, 0.3), reference (0.5f, 0.3)) << c.name;
        }
}

TEST (WarpPreview, ModesReadingAnotherOscillatorSeeASineAtTheSamePhase)
{
    WarpShaper::prepareTables();
    // Ring modulation by a sine of the same phase turns the sine frame into sin^2 >= 0.
    WarpPreview ring (WarpMode::rmOtherOsc, 0, 1.0f, 0.0f, false, nullptr);
    // Each starts at the opposite end, so the samples seen decide both extremes.
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 64; ++i)
    {
        // Position 0 is the pure sine frame. At i = 16 the phase is 0.25, where both sines peak
        // and the product is close to 1.
        const auto v = ring.sample (testTable(), 0.0f, i / 64.0);
        lowest = juce::jmin (lowest, v);
        highest = juce::jmax (highest, v);
    }
    // Not exactly 0: the frame is read over 2047 steps while the other oscillator uses the exact
    // phase, so the two can differ slightly in sign near a zero crossing.
    EXPECT_GE (lowest, -1.0e-3f);
    EXPECT_GT (highest, 0.9f);
}

TEST (WavetableFrameSample, ReadsFramesLinearlyWithoutWrappingAndMixesPositions)
{
    const auto& table = testTable();
    const auto* sine = table.getFrame (0);
    const auto* other = table.getFrame (1);

    EXPECT_FLOAT_EQ (wavetableFrameSample (table, 0.0f, 0.0), sine[0]);
    EXPECT_FLOAT_EQ (wavetableFrameSample (table, 0.0f, 1.0), sine[2047]);   // the last sample, not the first again
    // Phase is scaled by 2047, the last index, so this lands on index 2.5, halfway between samples
    // 2 and 3.
    EXPECT_FLOAT_EQ (wavetableFrameSample (table, 0.0f, 2.5 / 2047.0), 0.5f * (sine[2] + sine[3]));
    // 0.25 * 2047 = 511.75, so the result lies three quarters of the way from sample 511 to 512.
    EXPECT_FLOAT_EQ (wavetableFrameSample (table, 1.0f, 0.25), other[(int) (0.25 * 2047)] + (other[(int) (0.25 * 2047) + 1] - other[(int) (0.25 * 2047)]) * (float) (0.25 * 2047 - (int) (0.25 * 2047)));
    // The position mixes the two frames linearly, so 0.5 has to equal the mean of both frames at
    // the same phase.
    EXPECT_NEAR (wavetableFrameSample (table, 0.5f, 0.1), 0.5f * (wavetableFrameSample (table, 0.0f, 0.1) + wavetableFrameSample (table, 1.0f, 0.1)), 1.0e-6f);
    // Position 2 is held to 1 and phase -1 to 0, which leaves the first sample of the second
    // frame.
    EXPECT_FLOAT_EQ (wavetableFrameSample (table, 2.0f, -1.0), other[0]);     // both held to 0..1
}

} // namespace warpPreviewTest
