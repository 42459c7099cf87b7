/*
 * Checks the distortion unit on two levels: its static curves directly, with one input value and
 * one expected output, and the whole unit with sample buffers, where mix, filter, DC blocker and
 * held samples also take part. Most tests go through a helper that prepares a new unit for each
 * call, so two outputs differ only by their settings. Tests about reset and block splitting keep
 * one unit alive across calls instead, because its carried state is what they examine. Several
 * comparisons are bit exact and depend on the test signal being the same at each call.
 */
#include "fx/FxUnitBank.h"
#include "fx/units/FxDistortion.h"
#include "fx/units/FxDistortionCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fxDistortionTest
{

namespace
{
    constexpr double rate = 48000.0;
    constexpr int length = 2048;

    struct Stereo
    {
        std::vector<float> left, right;
    };

    /** A deterministic test signal: two detuned sines with a little noise, peak about 0.9. */
    Stereo testSignal (int n = length, float level = 0.6f)
    {
        // The fixed seed makes each call return the same samples, and left is drawn before right
        // within a step. Tests that compare separate runs rely on this.
        juce::Random random (42);
        Stereo s { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
        for (int i = 0; i < n; ++i)
        {
            const auto t = (double) i / rate;
            s.left[(size_t) i] = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t) + 0.1f * (random.nextFloat() - 0.5f);
            s.right[(size_t) i] = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 331.0 * t) + 0.1f * (random.nextFloat() - 0.5f);
        }
        return s;
    }

    Fx::DistortionParams settings (int mode, float drive, float mix = 1.0f, int filterMode = 0)
    {
        Fx::DistortionParams p;
        p.mode = mode;
        p.drive = drive;
        p.mix = mix;
        p.filtMode = filterMode;
        p.freqHz = 2000.0f;
        p.q = 1.0f;
        return p;
    }

    // Keeps the caller's unit, so filter, hold and blocker state carries on from the previous
    // call. The signal is a copy, which leaves the caller's input unchanged.
    Stereo run (FxDistortion& unit, const Fx::DistortionParams& p, Stereo s, float keyTrackHz = 261.63f)
    {
        unit.process (s.left.data(), s.right.data(), (int) s.left.size(), p, keyTrackHz);
        return s;
    }

    Stereo run (const Fx::DistortionParams& p, const Stereo& s, float keyTrackHz = 261.63f)
    {
        FxDistortion unit;
        unit.prepare (rate);
        return run (unit, p, s, keyTrackHz);
    }

    // Silence gives exactly -200, the floor passed to gainToDecibels, so tests may compare with ==
    // to detect it. The start index must be below the size, or the mean divides by zero.
    float rmsDb (const std::vector<float>& x, size_t from)
    {
        double sum = 0.0;
        for (auto i = from; i < x.size(); ++i)
            sum += (double) x[i] * x[i];
        return juce::Decibels::gainToDecibels ((float) std::sqrt (sum / (double) (x.size() - from)), -200.0f);
    }

    std::vector<float> sine (double hz, int n, float level = 0.5f)
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = level * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate);
        return x;
    }
}

TEST (FxDistortion, MixZeroReturnsTheInputExactly)
{
    const auto input = testSignal();

    for (int mode = 0; mode < 14; ++mode)
    {
        // The filter is switched on in two of the three modes, so the exact match also shows that
        // mix 0 bypasses the filter and not just the curve.
        for (const auto filterMode : { 0, 1, 2 })
        {
            const auto out = run (settings (mode, 0.8f, 0.0f, filterMode), input);
            ASSERT_EQ (out.left, input.left) << "mode " << mode << ", filter " << filterMode;
            ASSERT_EQ (out.right, input.right) << "mode " << mode << ", filter " << filterMode;
        }
    }
}

TEST (FxDistortion, CurvesFollowTheirDrive)
{
    // One point on a mode's curve: the input x at a given drive and the output expected for it.
    // For example, Soft Clip at drive 1 turns 0.01 into tanh(0.631) / 1.6, about 0.349.
    struct Case { int mode; float drive; float x; float expected; };

    // clang-format off
    const Case cases[] {
        { 1, 0.0f, 0.5f,   std::tanh (0.5f) },                          // Soft Clip at drive 0
        { 1, 1.0f, 0.01f,  std::tanh (0.01f * 63.095734f) / 1.6f },     // +36 dB in, 1/1.6 out
        { 0, 0.7f, 0.0f,   0.0f },                                      // Tube maps 0 to 0
        { 2, 0.0f, 1.7f,   1.0f },
        { 2, 0.0f, -0.3f,  -0.3f },
        { 3, 0.0f, -1.0f,  -(1.0f - std::exp (-1.0f)) },
        { 5, 1.0f, 0.3f,   0.25f },                                     // Bitcrush in steps of 1/4
        { 5, 1.0f, 0.375f, 0.5f },                                      // halves round away from zero
        { 5, 1.0f, -0.375f, -0.5f },
        { 4, 0.0f, 0.5f,   0.5f },                                      // linear fold is the identity at drive 0
        { 4, 0.0f, 1.0f,   1.0f },
        { 8, 0.0f, 1.0f,   1.0f },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // A constant input keeps the result independent of the sample position, so the last of the
        // eight samples stands for the curve's value at x.
        std::vector<float> left ((size_t) 8, c.x), right ((size_t) 8, c.x);
        FxDistortion unit;
        unit.prepare (rate);
        unit.process (left.data(), right.data(), 8, settings (c.mode, c.drive), 261.63f);
        EXPECT_NEAR (left[7], c.expected, 1e-5f) << "mode " << c.mode << " drive " << c.drive << " x " << c.x;
    }

    // The DC-blocked modes are checked on their curves: a constant input would be blocked.
    EXPECT_EQ (Fx::distortionCurve (9, 0.1f, 0.0f), 0.0f);
    // Mode 9 keeps the sign of its input: 0.38 x 1.4 = 0.532, squared and negated, is about
    // -0.283.
    EXPECT_NEAR (Fx::distortionCurve (9, -0.5f, 0.0f), -(0.38f * 1.4f) * (0.38f * 1.4f), 1e-6f);
    // Mode 11 rectifies: the negative input comes out positive, at about 0.462.
    EXPECT_NEAR (Fx::distortionCurve (11, -0.5f, 0.0f), std::tanh (0.5f), 1e-6f);
    EXPECT_NEAR (Fx::distortionCurve (10, -0.5f, 0.0f), 0.6f * std::tanh (-0.9f), 1e-6f);
    EXPECT_NEAR (Fx::distortionCurve (7, 1.0f, 0.0f), 1.0f - std::exp (-1.6f), 1e-6f);
    EXPECT_NEAR (Fx::distortionCurve (4, 1.0f, 0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR (Fx::distortionCurve (4, -1.0f, 0.0f), -1.0f, 1e-6f);
    EXPECT_NEAR (Fx::distortionCurve (8, 0.5f, 0.0f), std::sin (0.25f * juce::MathConstants<float>::pi), 1e-6f);
    // The plain curve function hands mode 12 its input back, even at drive 1. The X-Shaper's shape
    // comes from tables and is tested through xShaperCurve.
    EXPECT_EQ (Fx::distortionCurve (12, 0.3f, 1.0f), 0.3f);
    EXPECT_NEAR (Fx::foldCurve (8, 1.0f, 0.0f), 1.0f, 1e-6f);
    EXPECT_NEAR (Fx::foldCurve (4, -1.0f, 0.0f), -1.0f, 1e-6f);
    EXPECT_TRUE (Fx::isFoldMode (4) && Fx::isFoldMode (8) && ! Fx::isFoldMode (5));
}

TEST (FxDistortion, BitcrushQuantisesToItsSteps)
{
    const auto input = testSignal();

    // The step counts fit 2 to the power of (16 - 14 x drive): 16 bits at drive 0, 9 bits at 0.5
    // and 2 bits at 1.
    for (const auto& [drive, steps] : { std::pair { 1.0f, 4.0f }, std::pair { 0.0f, 65536.0f }, std::pair { 0.5f, 512.0f } })
    {
        const auto out = run (settings (5, drive), input);
        for (size_t i = 0; i < out.left.size(); ++i)
        {
            const auto scaled = out.left[i] * steps;
            // The step counts are powers of two, so this scaling is exact in float and the check
            // for a whole number needs no tolerance.
            ASSERT_EQ (scaled, std::round (scaled)) << "drive " << drive;
            // Rounding to the nearest step moves a sample by at most half a step, which is 0.125
            // at drive 1. The small extra term covers float rounding.
            ASSERT_LE (std::abs (out.left[i] - input.left[i]), 0.5f / steps + 1e-7f) << "drive " << drive;
        }
    }
}

TEST (FxDistortion, DownsampleHoldsForItsLength)
{
    const auto input = testSignal();
    EXPECT_EQ (run (settings (6, 0.0f), input).left, input.left) << "a hold of one sample passes the input";

    const auto held = run (settings (6, 1.0f), input).left;
    // The first value is taken after 41 samples, then every 41 samples.
    for (size_t i = 0; i + 1 < held.size(); ++i)
    {
        // Mix 1 computes dry + (held - dry), so values match to rounding only.
        if ((i + 1) % 41 == 0)
        {
            // With a hold of 41 the first new value lands at index 40, the next at 81, and each
            // equals the input at that same index.
            EXPECT_NEAR (held[i], input.left[i], 1e-6f) << i;
        }
        else if (i > 41)
        {
            // Between two takes the output repeats its predecessor. Indices 0 to 39 come before
            // the first take and are not checked.
            EXPECT_NEAR (held[i], held[i - 1], 1e-6f) << i;
        }
    }
}

TEST (FxDistortion, XShaperWithTheDefaultCurvesAtDriveZero)
{
    FxUnitBank bank;
    bank.prepare (rate, 256);

    for (float x = -1.5f; x <= 1.5f; x += 0.01f)
    {
        // With the default curve A both modes act as a straight line that clips at -1 and 1, so
        // the sweep runs to 1.5 on either side to reach the clipped parts.
        EXPECT_NEAR (Fx::xShaperCurve (bank, 13, x, 0.0f), juce::jlimit (-1.0f, 1.0f, x), 2e-6f) << x;
        EXPECT_NEAR (Fx::xShaperCurve (bank, 12, x, 0.0f), juce::jlimit (-1.0f, 1.0f, x), 2e-6f) << x;
    }
    EXPECT_NEAR (Fx::xShaperCurve (bank, 12, 1.0f, 1.0f), 1.0f, 1e-6f) << "curve B ends at 1";
    // Curve B is tanh(2.5 x) / tanh(2.5), and the symmetric mode mirrors it for negative input:
    // -0.5 gives about -0.86.
    EXPECT_NEAR (Fx::xShaperCurve (bank, 12, -0.5f, 1.0f), -std::tanh (1.25f) / std::tanh (2.5f), 1e-5f);

    // The asymmetric mode is followed by its DC blocker; the symmetric one is not.
    const auto input = testSignal();
    const auto symmetric = run (settings (12, 0.0f), input);
    const auto asymmetric = run (settings (13, 0.0f), input);
    float xPrev = 0.0f, yPrev = 0.0f;
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        // Reference DC blocker: the difference between neighbouring inputs plus 0.995 of the last
        // output. A constant 1 would give 1, 0.995, 0.990 and so on towards 0. The raw input can
        // stand for the shaper's output here because it stays within 0.65, where the curve at
        // drive 0 changes nothing.
        const auto blocked = input.left[i] - xPrev + 0.995f * yPrev;
        xPrev = input.left[i];
        yPrev = blocked;
        ASSERT_NEAR (symmetric.left[i], input.left[i], 2e-6f) << i;
        ASSERT_NEAR (asymmetric.left[i], blocked, 1e-5f) << i;
    }
}

TEST (FxDistortion, ShaperCurvesAreClampedWhenWritten)
{
    FxShaperTables tables;
    std::array<float, FxShaperTables::size> values {};
    // The entries cycle through 2, -1 and NaN, which must be stored as 1, 0 and 0. A NaN left in a
    // table would reach the audio.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = i % 3 == 0 ? 2.0f : (i % 3 == 1 ? -1.0f : std::nanf (""));

    tables.write (0, values.data());
    for (int i = 0; i < FxShaperTables::size; ++i)
        ASSERT_EQ (tables.active (0)[i], i % 3 == 0 ? 1.0f : 0.0f) << i;

    EXPECT_TRUE (std::isfinite (tables.shape (12, std::nanf (""), 0.5f)));
    EXPECT_TRUE (std::isfinite (tables.shape (13, std::numeric_limits<float>::infinity(), 0.5f)));
}

TEST (FxDistortion, FilterCutoffIsKeptInsideItsRange)
{
    // Downsample at drive 0 passes its input, so the output is the "Pre" low-pass alone.
    auto lowPass = settings (6, 0.0f, 1.0f, 1);
    lowPass.filtType = 0.0f;
    lowPass.keyTrk = true;

    // Raised to 20 Hz: at its cutoff a Q of 1 passes the level unchanged.
    lowPass.freqHz = 20.0f;
    // A second-order low-pass has a gain equal to its Q at the cutoff, hence level 1 here. With a
    // cutoff left below 20 Hz the tone would come out much quieter. Two seconds of signal let the
    // slow filter settle before the second half is measured.
    const auto low = sine (20.0, 96000);
    const auto belowRange = run (lowPass, { low, low }, 8.18f);
    EXPECT_NEAR (rmsDb (belowRange.left, 48000), rmsDb (low, 48000), 1.0f);

    // Key tracking far above the top stops at 0.45 x the sample rate: stable, still passing.
    lowPass.freqHz = 20000.0f;
    const auto mid = sine (1000.0, 9600);
    // The top of the range is 0.45 x 48000 = 21600 Hz, so a 1 kHz tone lies far below the cutoff
    // and must keep its level.
    const auto aboveRange = run (lowPass, { mid, mid }, 12543.85f);
    EXPECT_NEAR (rmsDb (aboveRange.left, 4800), rmsDb (mid, 4800), 0.1f);

    // Q below 0.05 acts as 0.05.
    auto tiny = lowPass;
    tiny.freqHz = 500.0f;
    tiny.q = 0.001f;
    auto floor = tiny;
    floor.q = 0.05f;
    const auto input = testSignal();
    // Exact equality holds only if both Q values lead to the same filter coefficients.
    EXPECT_EQ (run (tiny, input).left, run (floor, input).left);
}

TEST (FxDistortion, EveryModeStaysFiniteBoundedAndSilentAfterReset)
{
    auto loud = testSignal (length, 40.0f);
    // A single spike far above the rest of the signal hits the filter at its highest resonance
    // setting in this test. The bound of 1e8 used below leaves it a factor of 100 to ring.
    loud.left[100] = 1.0e6f;

    for (int mode = 0; mode < 14; ++mode)
    {
        for (const auto filterMode : { 0, 1, 2 })
        {
            for (const auto drive : { 0.0f, 1.0f })
            {
                FxDistortion unit;
                unit.prepare (rate);
                auto p = settings (mode, drive, 1.0f, filterMode);
                p.q = 20.0f;
                p.freqHz = 20000.0f;
                p.filtType = 1.0f;

                // The asymmetric X-Shaper blended towards curve B maps 0 to a DC offset that
                // only its blocker removes, so it settles instead of starting silent.
                const auto settles = mode == 13 && drive > 0.0f;
                // Silence has to go through the new unit before the loud signal: this output is
                // the reference that the run after the reset is compared with.
                const auto silent = run (unit, p, { std::vector<float> (2048), std::vector<float> (2048) });
                if (settles)
                    ASSERT_LT (std::abs (silent.left.back()), 1e-3f);
                else
                    ASSERT_EQ (rmsDb (silent.left, 0), -200.0f) << "silence in, silence out: mode " << mode;

                const auto out = run (unit, p, loud);
                for (const auto& channel : { out.left, out.right })
                    for (const auto y : channel)
                        ASSERT_TRUE (std::isfinite (y) && std::abs (y) < 1.0e8f)
                            << "mode " << mode << " filter " << filterMode << " drive " << drive;

                unit.reset();
                // Uses the same unit after the loud signal, so a filter, hold or blocker value
                // that survived the reset would show up in this output.
                const auto after = run (unit, p, { std::vector<float> (2048), std::vector<float> (2048) });
                if (settles)
                    ASSERT_EQ (after.left, silent.left) << "reset starts from the same state";
                else
                    ASSERT_EQ (rmsDb (after.left, 0), -200.0f) << "reset clears the state: mode " << mode;
            }
        }
    }
}

TEST (FxDistortion, SplitBlocksGiveTheSameOutput)
{
    auto p = settings (6, 0.37f, 0.8f, 1);
    p.filtType = 0.3f;
    const auto input = testSignal();

    for (const auto mode : { 6, 7, 13 })
    {
        p.mode = mode;
        const auto whole = run (p, input);

        FxDistortion unit;
        unit.prepare (rate);
        auto split = input;
        // 2048 samples in steps of 37 make 55 full blocks and a last one of 13. State that
        // restarted at a block edge would change the result, and a step that does not divide 41
        // moves the edges through the hold periods of mode 6.
        for (size_t start = 0, step = 37; start < split.left.size(); start += step)
        {
            const auto n = (int) juce::jmin (step, split.left.size() - start);
            unit.process (split.left.data() + start, split.right.data() + start, n, p, 261.63f);
        }
        EXPECT_EQ (split.left, whole.left) << "mode " << mode;
    }
}

} // namespace fxDistortionTest
