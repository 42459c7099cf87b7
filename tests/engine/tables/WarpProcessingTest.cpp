/*
 * Checks the two per-sample steps of a warp: applyPhaseWarp() moves the read phase, the wave is
 * read there, and applyWaveWarp() then changes the sample. WarpParams stays fixed over a run,
 * WarpContext carries the phase, source and mute flag, and WarpState keeps history from one sample
 * to the next, so it has to live as long as the signal. Single values are pinned first, then whole
 * sweeps are checked for range and finiteness. The shaper tests cover the antiderivative method,
 * which needs the previous sample, and compare its aliasing with plain shaping.
 */
#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpProcessing.h"
#include "engine/tables/WarpShaper.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

namespace warpProcessingTest
{

namespace
{
constexpr int sweepPoints = 4096;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

double sweepPhase (int i) { return (double) i / sweepPoints; }

/** A test input with some harmonics, read at the unwarped phase. */
float inputAt (double phase) { return (float) (0.8 * std::sin (twoPi * phase) + 0.2 * std::sin (3.0 * twoPi * phase)); }

/** A warp source at an unrelated rate. */
float sourceAt (int i) { return (float) std::sin (twoPi * 2.37 * i / sweepPoints); }

// A fresh state makes this the first sample, so no history enters the result.
float shapedOnce (int mode, const WarpParams& p, float in)
{
    WarpState state;
    WarpContext context;
    return applyWaveWarp (mode, p, in, state, context);
}
} // namespace

TEST (WarpProcessing, ModesPerformedElsewherePassThrough)
{
    WarpShaper::prepareTables();

    for (const auto& row : WarpModes::catalogue())
        for (const auto amount : { 0.3f, 1.0f })
        {
            const auto p = makeWarpParams (row.mode, amount, false);
            WarpContext context;
            context.source = 0.7f;
            context.phase = 0.8;

            if (! WarpModes::bendsPhase (row.mode))
            {
                // Equality is exact here: a mode that doesn't bend the phase must hand it back
                // untouched, so even a change in the last bit fails.
                EXPECT_EQ (applyPhaseWarp (row.mode, p, 0.123, context), 0.123) << row.mode;
            }

            if (! WarpModes::shapesWave (row.mode))
            {
                WarpState state;
                EXPECT_EQ (applyWaveWarp (row.mode, p, 0.456f, state, context), 0.456f) << row.mode;
            }

            EXPECT_FALSE (context.mute && row.mode != WarpMode::pwm) << row.mode;
        }
}

TEST (WarpProcessing, PhaseWarpMappings)
{
    struct Case { const char* what; int mode; float amount; bool classic; double phase; float source; double expected; };
    // Sync takes 0.2 * 8 = 1.6 and keeps 0.6, the 1024-step quantizer floors 716.8 to 716, the
    // classic mirror folds 2 * 0.75 = 1.5 back to 0.5, and PD adds source times depth, 0.1 + 0.5 *
    // 1.09375. A result that would reach the end of the cycle stops at 0.999999: remap 4 turns
    // 0.2499999 into 0.9999996 and is held there. The tolerance below is fine enough to tell these
    // apart.
    const Case cases[] = {
        { "sync ratio 8", WarpMode::sync, 1.0f, false, 0.2, 0.0f, 0.6 },
        { "sync wraps", WarpMode::sync, 1.0f, false, 0.125, 0.0f, 0.0 },
        { "quantize 2 steps", WarpMode::quantize, 1.0f, false, 0.7, 0.0f, 0.5 },
        { "quantize 1024 steps", WarpMode::quantize, 0.0f, false, 0.70001, 0.0f, 716.0 / 1024.0 },
        { "bend +/- identity at 0.5", WarpMode::bendUpDown, 0.5f, false, 0.37, 0.0f, 0.37 },
        { "bend + keeps the half-cycle", WarpMode::bendUp, 1.0f, false, 0.5, 0.0f, 0.5 },
        { "bend + bends up", WarpMode::bendUp, 1.0f, false, 0.25, 0.0f, 0.25 / 5.0 },
        { "bend - classic", WarpMode::bendDown, 0.25f, true, 0.5, 0.0f, 0.5 / 2.0 },
        { "asym + classic knee", WarpMode::asymUp, 1.0f, true, 0.01, 0.0f, 0.5 },
        { "asym -", WarpMode::asymDown, 0.5f, false, 0.5, 0.0f, 1.0 - 0.5 / 3.0 },
        { "mirror classic", WarpMode::mirror, 1.0f, true, 0.75, 0.0f, 0.5 },
        { "mirror keeps below 1", WarpMode::mirror, 1.0f, false, 0.5, 0.0f, 0.999999 },
        { "mirror inv", WarpMode::mirrorInv, 0.5f, false, 0.75, 0.0f, 0.5 },
        { "pd, classic", WarpMode::pdOtherOsc, 0.5f, true, 0.1, 0.5f, 0.6 },
        { "pd", WarpMode::pdFirst + 3, 0.5f, false, 0.1, 0.5f, 0.1 + 0.5 * (1.0 + 6.0 / 64.0) },
        { "pd wraps below 0", WarpMode::pdFirst, 1.0f, true, 0.1, -0.3f, 0.5 },
        { "remap 2 repeats its curve", WarpMode::remap1 + 1, 1.0f, false, 0.3, 0.0f, 0.6 },
        { "remap keeps below 1", WarpMode::remap4, 1.0f, false, 0.2499999, 0.0f, 0.999999 },
        { "remap 1 classic", WarpMode::remap1, 1.0f, true, 0.5, 0.0f, 0.0625 },
        { "asym +/- classic", WarpMode::asymUpDown, 0.0f, true, 0.75, 0.0f, 0.75 },
    };

    for (const auto& c : cases)
    {
        WarpContext context;
        context.source = c.source;
        const auto p = makeWarpParams (c.mode, c.amount, c.classic);
        EXPECT_NEAR (applyPhaseWarp (c.mode, p, c.phase, context), c.expected, 1.0e-7) << c.what;
    }

    // A baked remap curve replaces the plain ramp.
    std::array<float, 257> squared {};
    // 257 points span 256 intervals, the last being the end of the cycle. Phase 0.5 falls on point
    // 128, which holds 0.25.
    for (size_t i = 0; i < squared.size(); ++i)
        squared[i] = (float) ((i / 256.0) * (i / 256.0));

    WarpContext context;
    context.remapTable = squared.data();
    const auto p = makeWarpParams (WarpMode::remap1, 1.0f, false);
    EXPECT_NEAR (applyPhaseWarp (WarpMode::remap1, p, 0.5, context), 0.25, 1.0e-6);
}

TEST (WarpProcessing, PwmMutesTheRestOfTheCycle)
{
    struct Case { float amount; double soundingShare; };
    // The expected share is 1 - 0.95 * amount, the inverse of the PWM ratio: 1, 0.05 and 0.525.
    for (const auto& c : { Case { 0.0f, 1.0 }, Case { 1.0f, 0.05 }, Case { 0.5f, 1.0 - 0.475 } })
    {
        const auto p = makeWarpParams (WarpMode::pwm, c.amount, false);
        int sounding = 0;

        for (int i = 0; i < sweepPoints; ++i)
        {
            // A new context per point keeps a mute set at the previous one from being counted
            // again.
            WarpContext context;
            const auto y = applyPhaseWarp (WarpMode::pwm, p, sweepPhase (i), context);
            if (! context.mute)
            {
                ++sounding;
                EXPECT_LT (y, 1.0);
            }
        }

        EXPECT_NEAR ((double) sounding / sweepPoints, c.soundingShare, 1.0 / sweepPoints) << c.amount;
    }
}

TEST (WarpProcessing, WaveWarpMappings)
{
    struct Case { const char* what; int mode; float amount; double phase; float source; float in; float expected; };
    // Flip at 0.25 turns the sign from phase 1 - 0.25 on, 0.75 included. RM multiplies by 1.4
    // times the source, giving -0.7. The AM rows fit a gain of 1.4 * (1 + source) / 2: 0.7 for
    // source 0, and for source 1 half of 1.4 plus half of the input, 1.2. Bitcrush rounds to
    // multiples of 1/2, so 0.3 * 2 = 0.6 becomes 1 and then 0.5. The high pass subtracts a low
    // pass that has moved 0.6005 of the way from 0.
    const Case cases[] = {
        { "sync window", WarpMode::syncWindow, 1.0f, 0.5, 0.0f, 0.8f, 0.8f },
        { "sync window closes", WarpMode::syncWindow, 1.0f, 0.0, 0.0f, 0.8f, 0.0f },
        { "flip before", WarpMode::flip, 0.25f, 0.7, 0.0f, 0.5f, 0.5f },
        { "flip after", WarpMode::flip, 0.25f, 0.75, 0.0f, 0.5f, -0.5f },
        { "mirror inv", WarpMode::mirrorInv, 0.0f, 0.6, 0.0f, 0.5f, -0.5f },
        { "am", WarpMode::amOtherOsc, 1.0f, 0.0, 0.0f, 1.0f, 0.7f },
        { "am full source", WarpMode::amFirst + 2, 0.5f, 0.0, 1.0f, 1.0f, 1.2f },
        { "rm", WarpMode::rmFirst, 1.0f, 0.0, -0.5f, 1.0f, -0.7f },
        { "rectify", WarpMode::rectify, 1.0f, 0.0, 0.0f, -0.5f, 0.0f },
        { "bitcrush", WarpMode::bitcrush, 1.0f, 0.0, 0.0f, 0.3f, 0.5f },
        { "bitcrush halves away from 0", WarpMode::bitcrush, 1.0f, 0.0, 0.0f, -0.25f, -0.5f },
        { "lpf open", WarpMode::lowPass, 0.0f, 0.0, 0.0f, 0.9f, 0.9f },
        { "hpf first sample", WarpMode::highPass, 1.0f, 0.0, 0.0f, 1.0f, 1.0f - 0.6005f },
    };

    for (const auto& c : cases)
    {
        WarpState state;
        WarpContext context;
        context.phase = c.phase;
        context.source = c.source;
        const auto p = makeWarpParams (c.mode, c.amount, false);
        EXPECT_NEAR (applyWaveWarp (c.mode, p, c.in, state, context), c.expected, 1.0e-6) << c.what;
    }
}

TEST (WarpProcessing, DownsampleHoldsAndFiltersSettle)
{
    struct Case { float amount; int hold; };
    for (const auto& c : { Case { 0.0f, 1 }, Case { 1.0f, 64 } })
    {
        const auto p = makeWarpParams (WarpMode::downsample, c.amount, false);
        WarpState state;
        WarpContext context;

        for (int i = 0; i < 200; ++i)
        {
            const auto out = applyWaveWarp (WarpMode::downsample, p, (float) i, state, context);
            // The integer division gives the start of the current hold: with 64, sample 130 still
            // puts out 128.
            EXPECT_EQ (out, (float) (i / c.hold * c.hold)) << "hold " << c.hold << " at " << i;
        }
    }

    for (const auto mode : { WarpMode::lowPass, WarpMode::highPass })
    {
        const auto p = makeWarpParams (mode, 0.5f, false);
        WarpState state;
        WarpContext context;
        float out = 0.0f;
        // On a constant input the low pass climbs to the input and the high pass falls to 0; 5000
        // samples leave time for that.
        for (int i = 0; i < 5000; ++i)
            out = applyWaveWarp (mode, p, 0.5f, state, context);

        EXPECT_NEAR (out, mode == WarpMode::lowPass ? 0.5f : 0.0f, 1.0e-5) << mode;
    }
}

TEST (WarpShaper, AntiderivativesMatchTheirCurves)
{
    for (const auto& row : WarpModes::catalogue())
    {
        if (! row.shaper)
            continue;

        // A central difference over 2h turns the integral back into a slope, which must equal the
        // curve. The step of 0.173 keeps the points clear of 0 and +/-1, where a curve may have a
        // corner or jump; the nearest to 1 is 0.993.
        constexpr double h = 1.0e-5;
        const double shape = 0.3;

        for (double v = -6.1; v < 6.1; v += 0.173)
        {
            const auto slope = (WarpShaper::shapeIntegral (row.mode, v + h, shape)
                                - WarpShaper::shapeIntegral (row.mode, v - h, shape)) / (2.0 * h);
            EXPECT_NEAR (slope, shapeSample (row.mode, v, shape), 1.0e-4) << row.name << " at " << v;
        }
    }

    // The integral counts from 0: the ramp up to 1 adds 0.5 and the flat part from 1 to 3 adds 2.
    EXPECT_DOUBLE_EQ (WarpShaper::shapeIntegral (WarpMode::hardClip, 3.0, 0.0), 2.5);
    EXPECT_DOUBLE_EQ (shapeSample (WarpMode::hardClip, 3.0, 0.0), 1.0);
    // The integral of tanh is log (cosh (v)), but cosh (800) overflows a double, so large inputs
    // need the equivalent form |v| - log (2).
    EXPECT_NEAR (WarpShaper::shapeIntegral (WarpMode::softClip, 800.0, 0.0), 800.0 - std::log (2.0), 1.0e-9);
}

TEST (WarpShaper, FirstSampleHistoryAndDryDelay)
{
    WarpShaper::prepareTables();

    // First sample after a reset: f of the driven input, blended with the dry input.
    const auto p = makeWarpParams (WarpMode::hardClip, 0.1f, false);
    const auto v = 0.6 * p.drive;
    // The wet path subtracts the offset before applying the gain. With no previous sample there is
    // no difference of integrals to take, so the curve itself is used.
    const auto wet = ((float) shapeSample (WarpMode::hardClip, v, 0.0) - p.coeff) * p.gain;
    EXPECT_NEAR (shapedOnce (WarpMode::hardClip, p, 0.6f), 0.6f + p.mix * (wet - 0.6f), 1.0e-6);

    // A constant input gives f (v) from then on as well.
    {
        WarpState state;
        WarpContext context;
        float out = 0.0f;
        // With equal neighbours the difference quotient of the integral would be 0 / 0, so the
        // curve's own value has to take over.
        for (int i = 0; i < 4; ++i)
            out = applyWaveWarp (WarpMode::hardClip, p, 0.6f, state, context);
        EXPECT_NEAR (out, 0.6f + p.mix * (wet - 0.6f), 1.0e-6);
    }

    // Amount 0 has no wet share: the dry signal, half a sample late.
    const auto dryOnly = makeWarpParams (WarpMode::tube, 0.0f, false);
    WarpState state;
    WarpContext context;
    // After the first sample the output is the mean of two neighbours: (0.2 + 0.6) / 2 = 0.4, then
    // (0.6 - 0.4) / 2 = 0.1. The antiderivative method delays the wet signal by the same half
    // sample, so the two stay aligned when mixed.
    const float in[] = { 0.2f, 0.6f, -0.4f, 0.0f };
    const float expected[] = { 0.2f, 0.4f, 0.1f, -0.2f };
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR (applyWaveWarp (WarpMode::tube, dryOnly, in[i], state, context), expected[i], 1.0e-6) << i;

    // After clear() the next sample is a first sample again.
    state.clear();
    EXPECT_TRUE (state.reset);
    EXPECT_EQ (state.counter, 1000000000.0f);
}

TEST (WarpProcessing, EveryModeAndAmountStaysFiniteAndBounded)
{
    WarpShaper::prepareTables();

    for (const auto classic : { false, true })
        for (const auto& row : WarpModes::catalogue())
            for (const auto amount : { 0.0f, 0.5f, 1.0f })
            {
                const auto p = makeWarpParams (row.mode, amount, classic);
                // One state spans the whole sweep so that history builds up, while the context is
                // renewed at each point.
                WarpState state;
                double worstPhase = 0.0;
                float peak = 0.0f;
                bool finite = true;

                for (int i = 0; i < sweepPoints; ++i)
                {
                    WarpContext context;
                    context.phase = sweepPhase (i);
                    context.source = sourceAt (i);

                    // The order matters: the phase warp sets mute, which decides whether the wave
                    // is read or replaced by silence, and the wave warp works on that result.
                    const auto phase = applyPhaseWarp (row.mode, p, context.phase, context);
                    const auto in = context.mute ? 0.0f : inputAt (phase);
                    const auto out = applyWaveWarp (row.mode, p, in, state, context);

                    finite = finite && std::isfinite (phase) && std::isfinite (out);
                    // This rises above 0 only if a phase leaves the range 0 to 1. A NaN can slip
                    // through such comparisons, which is why finite is tracked separately.
                    worstPhase = std::max ({ worstPhase, -phase, phase - 1.0 });
                    peak = std::max (peak, std::abs (out));
                }

                const auto label = juce::String (row.name) + " at " + juce::String (amount) + (classic ? " classic" : "");
                EXPECT_TRUE (finite) << label;
                EXPECT_LE (worstPhase, 0.0) << label;
                EXPECT_LT (peak, 4.0f) << label;
            }
}

TEST (WarpProcessing, PerSampleWorkDoesNotAllocate)
{
    // The tables are built before the counter exists, so their memory isn't counted.
    WarpShaper::prepareTables();
    size_t allocations = 0;
    {
        AllocationCounter counter;
        float sink = 0.0f;

        for (int mode = 0; mode < WarpMode::count; ++mode)
        {
            const auto p = makeWarpParams (mode, 0.6f, mode % 2 == 0);
            WarpState state;
            WarpContext context;
            for (int i = 0; i < 64; ++i)
            {
                // 63 * 61 = 3843 is below 4096, so the 64 phases spread over one cycle without
                // leaving it.
                context.phase = sweepPhase (i * 61);
                sink += applyWaveWarp (mode, p, inputAt (applyPhaseWarp (mode, p, context.phase, context)), state, context);
            }
        }

        // The count is read before the test macro, which might allocate itself; the sum is checked
        // so that the calls can't be dropped as unused.
        allocations = counter.count();
        EXPECT_TRUE (std::isfinite (sink));
    }
    EXPECT_EQ (allocations, 0u);
}

namespace
{
/** Power outside the harmonics of `frequencyHz` relative to the power on them, in dB, of a
    Hann-windowed signal. */
double aliasToHarmonicDb (const std::vector<float>& signal, double frequencyHz, double sampleRateHz)
{
    constexpr int order = 13;
    constexpr int size = 1 << order;
    juce::dsp::FFT fft (order);
    // The transform works in place and needs twice its size as room.
    std::vector<float> data (2 * size, 0.0f);

    // The window keeps a harmonic that falls between bins from leaking across the spectrum and
    // passing for aliasing. The signal must hold at least 8192 samples.
    for (int i = 0; i < size; ++i)
        data[(size_t) i] = signal[(size_t) i] * (float) (0.5 - 0.5 * std::cos (twoPi * i / size));

    fft.performFrequencyOnlyForwardTransform (data.data(), true);

    double onHarmonics = 0.0, elsewhere = 0.0;
    const auto binHz = sampleRateHz / size;

    for (int bin = 1; bin < size / 2; ++bin)
    {
        // The ratio is the bin's place counted in harmonics. At 48 kHz the 5th harmonic of 4987
        // Hz, 24935 Hz, folds down to 23065 Hz: ratio 4.625, 1870 Hz from the nearest harmonic, so
        // it counts as elsewhere. The limit of 4 bins, about 23 Hz, takes in the main lobe of the
        // window.
        const auto ratio = bin * binHz / frequencyHz;
        const auto distanceHz = std::abs (ratio - std::round (ratio)) * frequencyHz;
        const auto power = (double) data[(size_t) bin] * data[(size_t) bin];
        (distanceHz < 4.0 * binHz ? onHarmonics : elsewhere) += power;
    }

    return 10.0 * std::log10 (elsewhere / onHarmonics);
}
} // namespace

TEST (WarpShaper, AntiderivativeShapingAliasesLessThanPlainShaping)
{
    WarpShaper::prepareTables();
    constexpr double sampleRateHz = 48000.0, frequencyHz = 4987.0;
    // 8192 samples fill the transform; the 64 extra ones are dropped as the start of the run.
    constexpr int length = 8192 + 64;

    for (const auto mode : { WarpMode::hardClip, WarpMode::softClip, WarpMode::sineFold })
    {
        const auto p = makeWarpParams (mode, 0.6f, false);
        WarpState state;
        WarpContext context;
        std::vector<float> smooth, plain;

        for (int i = 0; i < length; ++i)
        {
            const auto in = (float) std::sin (twoPi * frequencyHz * i / sampleRateHz);
            const auto out = applyWaveWarp (mode, p, in, state, context);
            // copysign() restores the sign after the power, since pow() of a negative base with a
            // fractional exponent is NaN. This direct path uses the same parameters as
            // applyWaveWarp() but no history.
            const auto v = std::copysign (std::pow (std::abs ((double) in), p.exponent), (double) in) * p.drive;
            const auto direct = in + p.mix * (((float) shapeSample (mode, v, p.shape) - p.coeff) * p.gain - in);

            if (i >= 64)
            {
                smooth.push_back (out);
                plain.push_back (direct);
            }
        }

        const auto smoothDb = aliasToHarmonicDb (smooth, frequencyHz, sampleRateHz);
        const auto plainDb = aliasToHarmonicDb (plain, frequencyHz, sampleRateHz);
        // Both values are alias power relative to harmonic power, so lower is better; 6 dB is
        // about a quarter of the power.
        EXPECT_LT (smoothDb, plainDb - 6.0) << mode << ": " << smoothDb << " dB against " << plainDb << " dB";
    }
}

} // namespace warpProcessingTest
