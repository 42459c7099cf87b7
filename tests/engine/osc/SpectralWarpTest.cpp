/*
 * Checks the warps that act on one bin's partials, and the helpers that work on a whole spectrum.
 * A bin starts with its own partial in slot 0; a warp changes it in place or appends further ones
 * and returns how many there are. What a warp needs to know beyond that, such as the bin, f0 and
 * optional tables, reaches it through a context. Frequencies are in bins, and expected values are
 * worked out by hand in the tables of cases.
 */
#include "engine/osc/SpectralWarp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace spectralWarpTest
{

namespace
{
    constexpr float binHz = 48000.0f / 2048.0f;

    BinPartials partialsOf (float magnitude, float frequency)
    {
        BinPartials p;
        p.magnitudes[0] = magnitude;
        p.frequencies[0] = frequency;
        return p;
    }

    // Sets no ratio, envelope or sweep; tests of warps that read those must fill them in
    // afterwards.
    SpectralWarpContext contextAt (int bin, float f0, bool isPeak = true)
    {
        SpectralWarpContext c;
        c.bin = bin;
        c.f0 = f0;
        c.binHz = binHz;
        c.isPeak = isPeak;
        return c;
    }
}

TEST (SpectralWarp, MovesTheBinsOwnPartial)
{
    struct Case
    {
        const char* name;
        int mode;
        float amount, frequency, f0, ratio;
        float expectedFrequency;
    };

    // Spread gives 3 + 2 x (13 - 3) = 23. Harmonics rounds 10.4 / 3 = 3.47 to 3 and lands on 9, or
    // on 9.7 halfway. With f0 = 0.2 the division uses 0.5, so 10.4 / 0.5 = 20.8 rounds to 21, but
    // the result is still 21 x 0.2. A harmonic number that rounds to 0 is raised to 1.
    const Case cases[] = {
        { "Detune at its centre", 65, 0.5f, 40.0f, 3.0f, 1.0f, 40.0f },
        { "Spread doubles the distance to f0", 67, 1.0f, 13.0f, 3.0f, 1.0f, 23.0f },
        { "Spread at its centre", 67, 0.5f, 13.0f, 3.0f, 1.0f, 13.0f },
        { "Harmonics pulls to the nearest harmonic", 68, 1.0f, 10.4f, 3.0f, 1.0f, 9.0f },
        { "Harmonics halfway", 68, 0.5f, 10.4f, 3.0f, 1.0f, 9.7f },
        { "Harmonics below 0.5 divides by 0.5", 68, 1.0f, 10.4f, 0.2f, 1.0f, 21.0f * 0.2f },
        { "Robotize pulls like Harmonics", 71, 1.0f, 10.4f, 3.0f, 1.0f, 9.0f },
        { "Harmonics never below the first", 68, 1.0f, 1.0f, 3.0f, 1.0f, 3.0f },
        { "Shift up 2 kHz", 72, 1.0f, 40.0f, 3.0f, 1.0f, 40.0f + 2000.0f / binHz },
        { "Shift down 2 kHz", 72, 0.0f, 100.0f, 3.0f, 1.0f, 100.0f - 2000.0f / binHz },
        { "Pitch Blend keeps the analysed pitch", 83, 1.0f, 80.0f, 3.0f, 2.0f, 40.0f },
        { "Pitch Blend at 0", 83, 0.0f, 80.0f, 3.0f, 2.0f, 80.0f },
        { "Pitch Shift an octave up", 84, 1.0f, 50.0f, 3.0f, 1.0f, 100.0f },
        { "Pitch Shift an octave down", 84, 0.0f, 50.0f, 3.0f, 1.0f, 25.0f },
        { "Smear is the oscillator's", 66, 1.0f, 50.0f, 3.0f, 1.0f, 50.0f },
        { "Gate is the oscillator's", 70, 1.0f, 50.0f, 3.0f, 1.0f, 50.0f },
        { "Phase Twist is the oscillator's", 85, 1.0f, 50.0f, 3.0f, 1.0f, 50.0f },
        { "A wave warp mode", 17, 1.0f, 50.0f, 3.0f, 1.0f, 50.0f },
    };

    for (const auto& c : cases)
    {
        auto p = partialsOf (1.0f, c.frequency);
        auto context = contextAt (17, c.f0);
        context.ratio = c.ratio;
        EXPECT_EQ (applySpectralWarp (c.mode, c.amount, context, p), 1) << c.name;
        EXPECT_NEAR (p.frequencies[0], c.expectedFrequency, 1.0e-3f) << c.name;
        EXPECT_FLOAT_EQ (p.magnitudes[0], 1.0f) << c.name;
    }
}

TEST (SpectralWarp, DetuneIsFixedPerBinAndBoundedByHalfASemitone)
{
    float widest = 0.0f;
    for (int bin = 1; bin < 1024; ++bin)
    {
        auto a = partialsOf (1.0f, 100.0f), b = partialsOf (1.0f, 100.0f);
        applySpectralWarp (65, 1.0f, contextAt (bin, 3.0f), a);
        // The same call twice must agree to the bit: a detune that changed from call to call would
        // make the bin waver from frame to frame.
        applySpectralWarp (65, 1.0f, contextAt (bin, 3.0f), b);
        EXPECT_EQ (a.frequencies[0], b.frequencies[0]);

        const auto cents = 1200.0f * std::abs (std::log2 (a.frequencies[0] / 100.0f));
        EXPECT_LE (cents, 50.0f + 1.0e-3f) << bin;
        widest = std::max (widest, cents);
    }
    // Guards against a detune that respects the limit only because it hardly moves anything.
    EXPECT_GT (widest, 40.0f);
}

TEST (SpectralWarp, AddsPartials)
{
    struct Case
    {
        const char* name;
        int mode;
        float amount;
        bool isPeak;
        std::vector<std::pair<float, float>> expected; ///< (magnitude, frequency) per slot
    };

    const auto m = 2.0f, f = 60.0f;
    // The second number of each pair is in bins. A warp that removes the bin's own partial sets
    // its magnitude to 0 and keeps slot 0, so Mirror at 0.25 counts two partials: the silenced one
    // at 60 and its image at 20.42.
    const Case cases[] = {
        { "Subharm", 69, 0.5f, false, { { m, f }, { 0.5f * m, f / 2 } } },
        { "Peak Oct +12 on a peak", 75, 1.0f, true, { { m, f }, { m, 2 * f } } },
        { "Peak Oct +12 off a peak", 75, 1.0f, false, { { m, f } } },
        { "Peak Oct -12", 76, 0.5f, true, { { m, f }, { 0.5f * m, f / 2 } } },
        { "Peak Hmx +12", 77, 1.0f, true, { { m, f }, { 0.7f * m, 2 * f }, { 0.5f * m, 3 * f }, { 0.35f * m, 4 * f } } },
        { "Peak Hmx -12", 78, 1.0f, true, { { m, f }, { 0.7f * m, f / 2 }, { 0.5f * m, f / 3 }, { 0.35f * m, f / 4 } } },
        { "Peak Follow keeps peaks", 74, 1.0f, true, { { m, f } } },
        { "Peak Follow drops the rest", 74, 1.0f, false, { { 0.0f, f } } },
        { "Subharm at 0 adds nothing", 69, 0.0f, true, { { m, f } } },
        { "Mirror at 0", 73, 0.0f, true, { { m, f } } },
        // F = (31 x 0.25 + 1) x 4 = 35 bins; the image of 60 bins sits at 35^2 / 60.
        { "Mirror at 0.25", 73, 0.25f, true, { { 0.0f, f }, { m, 35.0f * 35.0f / f } } },
    };

    for (const auto& c : cases)
    {
        auto p = partialsOf (m, f);
        const auto count = applySpectralWarp (c.mode, c.amount, contextAt (9, 4.0f, c.isPeak), p);
        // Stops here on a wrong count, as the loop below reads that many slots.
        ASSERT_EQ (count, (int) c.expected.size()) << c.name;
        for (size_t q = 0; q < c.expected.size(); ++q)
        {
            EXPECT_NEAR (p.magnitudes[q], c.expected[q].first, 1.0e-5f) << c.name << " slot " << q;
            EXPECT_NEAR (p.frequencies[q], c.expected[q].second, 1.0e-3f) << c.name << " slot " << q;
        }
    }
}

TEST (SpectralWarp, NeverMakesASeventhPartial)
{
    auto p = partialsOf (1.0f, 50.0f);
    applySpectralWarp (77, 1.0f, contextAt (9, 4.0f), p);  // 4 partials
    // Four partials are there already, so only two of the three additions fit. Both are fractions
    // of the 50 in slot 0, not of the partials added before.
    EXPECT_EQ (applySpectralWarp (78, 1.0f, contextAt (9, 4.0f), p), 6);
    EXPECT_NEAR (p.frequencies[4], 25.0f, 1.0e-4f);
    EXPECT_NEAR (p.frequencies[5], 50.0f / 3.0f, 1.0e-4f) << "the third addition, f / 4, is dropped";
    // With all six slots taken, a further addition leaves the count at 6.
    EXPECT_EQ (applySpectralWarp (69, 1.0f, contextAt (9, 4.0f), p), 6);
}

TEST (SpectralWarp, ShepardWeightsTheOctavesByABellAround600Hz)
{
    const auto f = 600.0f / binHz;
    auto p = partialsOf (1.0f, f);
    ASSERT_EQ (applySpectralWarp (80, 0.0f, contextAt (9, 4.0f), p), 2);
    EXPECT_NEAR (p.magnitudes[0], 1.4f, 1.0e-5f);
    EXPECT_NEAR (p.frequencies[0], f, 1.0e-4f);
    // The second partial lies one octave from the centre of the bell, whose width is 1.2 octaves
    // (1.44 is its square): exp (-1 / 2.88) = 0.707, so the magnitude is about 0.99.
    EXPECT_NEAR (p.magnitudes[1], 1.4f * std::exp (-1.0f / (2.0f * 1.44f)), 1.0e-5f);
    EXPECT_NEAR (p.frequencies[1], f / 2.0f, 1.0e-4f);

    auto wide = partialsOf (1.0f, f);
    applySpectralWarp (81, 0.0f, contextAt (9, 4.0f), wide);
    EXPECT_GT (wide.magnitudes[1], p.magnitudes[1]) << "the wide bell loses less an octave away";
}

TEST (SpectralWarp, CombNotchesBetweenItsTeeth)
{
    // At amount 1 the teeth are 60 Hz apart: full level on a tooth, silence halfway.
    auto onTooth = partialsOf (1.0f, 600.0f / binHz);
    // 600 Hz is 10 x 60 and falls on a tooth; 630 Hz is 10.5 x 60, exactly between two.
    auto between = partialsOf (1.0f, 630.0f / binHz);
    applySpectralWarp (82, 1.0f, contextAt (9, 4.0f), onTooth);
    applySpectralWarp (82, 1.0f, contextAt (9, 4.0f), between);
    EXPECT_NEAR (onTooth.magnitudes[0], 1.0f, 1.0e-4f);
    EXPECT_NEAR (between.magnitudes[0], 0.0f, 1.0e-4f);
}

TEST (SpectralWarp, FormantAndHarmSweepReadTheirTables)
{
    std::vector<float> envelope (1025, 1.0f), ratios (1025, 1.0f);
    envelope[20] = 4.0f;
    // The sweep is looked up by the context's bin, 17, while the envelope is looked up by the
    // partial's frequency, 40 bins. The different indices show which one each warp uses.
    ratios[17] = 1.5f;

    auto context = contextAt (17, 4.0f);
    context.envelope = envelope.data();
    context.sweep = ratios.data();

    auto same = partialsOf (1.0f, 40.0f);
    applySpectralWarp (86, 0.5f, context, same);
    EXPECT_FLOAT_EQ (same.magnitudes[0], 1.0f);

    // One octave up (a = 1): bin 40 takes the envelope of bin 20 over its own.
    auto moved = partialsOf (1.0f, 40.0f);
    applySpectralWarp (86, 1.0f, context, moved);
    EXPECT_FLOAT_EQ (moved.magnitudes[0], 4.0f);

    // The context points at this vector, so the change takes effect at once. The gain would be 100
    // / 1, but it is capped at 8.
    envelope[20] = 100.0f;
    auto capped = partialsOf (1.0f, 40.0f);
    applySpectralWarp (86, 1.0f, context, capped);
    EXPECT_FLOAT_EQ (capped.magnitudes[0], 8.0f);

    auto swept = partialsOf (1.0f, 40.0f);
    applySpectralWarp (79, 1.0f, context, swept);
    EXPECT_FLOAT_EQ (swept.frequencies[0], 60.0f);

    // Without their tables both warps must leave the partial as it is.
    context.envelope = context.sweep = nullptr;
    auto without = partialsOf (1.0f, 40.0f);
    applySpectralWarp (86, 1.0f, context, without);
    applySpectralWarp (79, 1.0f, context, without);
    EXPECT_FLOAT_EQ (without.magnitudes[0], 1.0f);
    EXPECT_FLOAT_EQ (without.frequencies[0], 40.0f);
}

TEST (SpectralWarp, HarmSweepShiftsAlternateRegions)
{
    // The output starts at 0, which is no valid ratio, so a bin that was not written would be
    // noticed.
    std::vector<float> flat (1025, 1.0f), out (1025, 0.0f);
    harmSweepRatios (flat.data(), 0.5f, out.data());
    EXPECT_FLOAT_EQ (out[0], 1.0f);
    EXPECT_FLOAT_EQ (out[1024], 1.0f);
    for (int k = 1; k < 1024; ++k)
        ASSERT_FLOAT_EQ (out[(size_t) k], std::exp2 (0.5f)) << k;

    // Two peaks with a valley between them: the first goes up by a, the second down by
    // less, as it is weaker.
    std::vector<float> twoPeaks (1025, 0.0f);
    twoPeaks[10] = 1.0f;
    twoPeaks[30] = 0.25f;
    harmSweepRatios (twoPeaks.data(), 1.0f, out.data());
    EXPECT_FLOAT_EQ (out[10], 2.0f);
    // The weaker peak moves by 0.8 x 0.5 + 0.2 = 0.6 octaves, a ratio of about 0.66, where the
    // strongest moves the full octave.
    EXPECT_FLOAT_EQ (out[30], std::exp2 (-(0.8f * 0.5f + 0.2f)));
}

TEST (SpectralWarp, GateSilencesBinsBelowItsThreshold)
{
    std::vector<float> mag (1025, 0.0f), companion (1025, 0.0f);
    // A sawtooth from 0 to 1 over ten bins, so the peak is 1 and levels below, on and beyond the
    // ramp all occur.
    for (int k = 0; k < 1025; ++k)
        mag[(size_t) k] = companion[(size_t) k] = (float) (k % 10) / 9.0f;

    auto open = mag;
    // The companion spectrum is optional and may be null.
    spectralGate (open.data(), nullptr, 0.0f);
    EXPECT_EQ (open, mag) << "amount 0 passes everything";

    // Amount 1: the threshold is half the peak, the ramp a quarter of it.
    auto gated = mag;
    spectralGate (gated.data(), companion.data(), 1.0f);
    EXPECT_EQ (gated[3], 0.0f);                       // 0.33 below 0.5
    // Bin 5 holds 0.556, which is 0.056 into a ramp 0.25 wide: the gain is 0.222 and the result
    // 0.123.
    EXPECT_NEAR (gated[5], mag[5] * (mag[5] - 0.5f) / 0.25f, 1.0e-6f);
    EXPECT_EQ (gated[8], mag[8]);                     // 0.89 beyond the ramp
    EXPECT_EQ (companion[3], 0.0f);
    EXPECT_NEAR (companion[5], gated[5], 1.0e-6f);
    EXPECT_EQ (gated[0], mag[0]);
    // Bin 1024 holds 4 / 9 = 0.444, below the threshold of 0.5, so it survives only because it is
    // exempt.
    EXPECT_EQ (gated[1024], mag[1024]) << "bins 0 and 1024 are never gated";
}

} // namespace spectralWarpTest
