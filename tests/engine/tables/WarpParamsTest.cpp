/*
 * Checks how a warp mode, an amount and the classic switch become the numbers the per-sample code
 * uses. One table reads single fields of makeWarpParams(), another pins the bandwidth factor,
 * followed by the FM depth. For shaper modes the gain and offset come from tables, so
 * WarpShaper::prepareTables() runs before they are compared with a separate measurement of a
 * shaped sine. The last test ties the table slots to the modes that count as shapers.
 */
#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpParams.h"
#include "engine/tables/WarpShaper.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>

namespace warpParamsTest
{

namespace
{
constexpr double halfPi = 1.5707964; // the drive constant, single precision

/** RMS and mean of f(sin) over a fine grid, independent of the table's own grid. */
void measureShapedSine (const std::function<double (double)>& f, double& rms, double& mean)
{
    constexpr int points = 200000;
    double sum = 0.0, squares = 0.0;
    for (int i = 0; i < points; ++i)
    {
        // Sampling at midpoints avoids phases 0 and 0.5, where the sine changes sign and a curve
        // may jump. It also pairs each positive sample with its negative, so an odd curve has a
        // mean near 0.
        const auto y = f (std::sin (juce::MathConstants<double>::twoPi * (i + 0.5) / points));
        sum += y;
        squares += y * y;
    }
    mean = sum / points;
    // The mean is taken out of the RMS, since the shaper subtracts its offset before the gain is
    // applied.
    rms = std::sqrt (squares / points - mean * mean);
}
} // namespace

TEST (WarpParams, MappingsFromModeAndAmount)
{
    using Field = std::function<double (const WarpParams&)>;
    // A row checks one field, picked by a getter; float fields are widened to double for the
    // comparison.
    const Field ratio = [] (const WarpParams& p) { return p.ratio; };
    const Field shape = [] (const WarpParams& p) { return p.shape; };
    const Field knee = [] (const WarpParams& p) { return p.knee; };
    const Field steps = [] (const WarpParams& p) { return p.steps; };
    const Field mix = [] (const WarpParams& p) { return (double) p.mix; };
    const Field coeff = [] (const WarpParams& p) { return (double) p.coeff; };
    const Field drive = [] (const WarpParams& p) { return (double) p.drive; };
    const Field exponent = [] (const WarpParams& p) { return p.exponent; };

    struct Case { const char* what; int mode; float amount; bool classic; Field field; double expected; };
    // Some of these values return in the processing tests: a PWM ratio of 20 leaves 1/20 of the
    // cycle sounding, the classic asym + knee of 0.01 is the phase sent to 0.5, and the high-pass
    // coefficient 0.6005 is the share the first output sample loses. No shaper row reads coeff,
    // and gain isn't read at all; both are compared after prepareTables() below.
    const Case cases[] = {
        { "sync ratio", WarpMode::sync, 1.0f, false, ratio, 8.0 },
        { "sync window ratio", WarpMode::syncWindow, 0.0f, false, ratio, 1.0 },
        { "pwm ratio at 0", WarpMode::pwm, 0.0f, false, ratio, 1.0 },
        { "pwm ratio at 1", WarpMode::pwm, 1.0f, false, ratio, 20.0 },
        { "pwm ratio past 1 stays finite", WarpMode::pwm, 2.0f, false, ratio, 20.0 },
        { "bend shape", WarpMode::bendUpDown, 0.5f, false, shape, 4.0 },
        { "asym + knee, classic", WarpMode::asymUp, 1.0f, true, knee, 0.01 },
        { "asym - knee, classic", WarpMode::asymDown, 1.0f, true, knee, 0.99 },
        { "asym + knee", WarpMode::asymUp, 1.0f, false, knee, 0.5 },
        { "asym +/- shape", WarpMode::asymUpDown, 0.0f, false, shape, -1.0 },
        { "asym +/- knee", WarpMode::asymUpDown, 1.0f, false, knee, 0.05 },
        { "quantize at 1", WarpMode::quantize, 1.0f, false, steps, 2.0 },
        { "quantize at 0", WarpMode::quantize, 0.0f, false, steps, 1024.0 },
        { "bitcrush at 0", WarpMode::bitcrush, 0.0f, false, steps, 4096.0 },
        { "bitcrush at 1", WarpMode::bitcrush, 1.0f, false, steps, 2.0 },
        { "downsample hold at 0", WarpMode::downsample, 0.0f, false, mix, 1.0 },
        { "downsample hold at 1", WarpMode::downsample, 1.0f, false, mix, 64.0 },
        { "lpf open", WarpMode::lowPass, 0.0f, false, coeff, 1.0 },
        { "lpf closed", WarpMode::lowPass, 1.0f, false, coeff, 0.005 },
        { "hpf at 0", WarpMode::highPass, 0.0f, false, coeff, 0.0005 },
        { "hpf at 1", WarpMode::highPass, 1.0f, false, coeff, 0.6005 },
        { "zero-square exponent", WarpMode::zeroSquare, 1.0f, false, shape, 0.125 },
        { "zero-square drive", WarpMode::zeroSquare, 1.0f, false, drive, 1.0 },
        { "hard clip drive", WarpMode::hardClip, 1.0f, false, drive, 32.0 },
        { "hard clip drive, classic", WarpMode::hardClip, 1.0f, true, drive, 16.0 },
        { "sine fold drive", WarpMode::sineFold, 1.0f, false, drive, 40.0 * halfPi },
        { "sine fold drive, classic", WarpMode::sineFold, 1.0f, true, drive, 8.0 * halfPi },
        { "linear fold drive", WarpMode::linearFold, 1.0f, false, drive, 76.0 },
        { "sine shaper drive", WarpMode::sineShaper, 0.5f, false, drive, 4.0 },
        { "soft clip mix", WarpMode::softClip, 0.1f, false, mix, 0.4 },
        { "soft clip mix at 0", WarpMode::softClip, 0.0f, false, mix, 0.0 },
        { "sine fold exponent", WarpMode::sineFold, 0.1f, false, exponent, 1.0 / 1.12 },
        { "sine fold mix", WarpMode::sineFold, 0.01f, false, mix, 0.25 },
        { "sine fold exponent, classic", WarpMode::sineFold, 0.1f, true, exponent, 1.0 },
        { "sine fold mix, classic", WarpMode::sineFold, 0.1f, true, mix, 0.4 },
        { "linear fold exponent", WarpMode::linearFold, 1.0f, false, exponent, 1.0 / 2.2 },
        { "tube exponent", WarpMode::tube, 1.0f, false, exponent, 1.0 },
        { "off keeps defaults", WarpMode::off, 0.7f, false, ratio, 1.0 },
        { "spectral keeps defaults", 70, 0.7f, false, mix, 1.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.field (makeWarpParams (c.mode, c.amount, c.classic)), c.expected, 1.0e-5) << c.what;

    const auto p = makeWarpParams (WarpMode::sync, 0.3f, true);
    EXPECT_FLOAT_EQ (p.amount, 0.3f);
    EXPECT_TRUE (p.classic);
}

TEST (WarpParams, BandwidthFactorAndFmDepth)
{
    struct Case { int mode; float amount; double expected; };
    // A factor of 1 means no extra bandwidth, as for bend +/- at 0.5, where the phase mapping is
    // the identity. The PD rows fit 2 * depth + 1: a depth of 1 + 6/64 at amount 0.5 gives 3.1875,
    // and 17 at full amount goes with a depth of 8.
    const Case cases[] = {
        { WarpMode::sync, 1.0f, 8.0 },         { WarpMode::bendUp, 1.0f, 9.0 },
        { WarpMode::pdOtherOsc, 0.5f, 5.0 },   { WarpMode::bendUpDown, 0.5f, 1.0 },
        { WarpMode::asymUpDown, 0.0f, 9.0 },   { WarpMode::pwm, 1.0f, 20.0 },
        { WarpMode::mirror, 0.5f, 2.0 },       { WarpMode::mirrorInv, 1.0f, 10.0 },
        { WarpMode::remap1, 1.0f, 5.0 },       { WarpMode::remap4, 1.0f, 17.0 },
        { WarpMode::pdFirst, 1.0f, 17.0 },     { WarpMode::pdFirst + 6, 0.5f, 2.0 * (6.0 / 64.0 + 1.0) + 1.0 },
        { WarpMode::off, 1.0f, 1.0 },          { WarpMode::tube, 1.0f, 1.0 },
        { WarpMode::fmFirst, 1.0f, 1.0 },      { WarpMode::amFirst, 1.0f, 1.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (warpBandwidthFactor (c.mode, c.amount), c.expected, 1.0e-9) << c.mode << " at " << c.amount;

    EXPECT_NEAR (fmWarpDepth (1.0f, false), 160.0, 1.0e-9);
    EXPECT_NEAR (fmWarpDepth (0.0f, false), 0.0, 1.0e-12);
    EXPECT_NEAR (fmWarpDepth (1.0f, true), 8.0, 1.0e-9);
    // Amounts above 1 are held at full depth.
    EXPECT_NEAR (fmWarpDepth (2.0f, false), 160.0, 1.0e-9);

    // Slow at first: a tenth of the amount is far less than a tenth of the depth.
    EXPECT_LT (fmWarpDepth (0.1f, false), 3.0);
    for (float a = 0.0f; a < 1.0f; a += 0.05f)
        EXPECT_LT (fmWarpDepth (a, false), fmWarpDepth (a + 0.05f, false)) << a;
}

TEST (WarpShaper, TablesRestoreTheLevelOfASineAndRemoveItsOffset)
{
    // The gain and offset of the shaper modes are read from these tables, so they have to exist
    // before makeWarpParams() is called below.
    WarpShaper::prepareTables();

    struct Case { const char* what; int mode; float amount; bool classic; std::function<double (double)> shaped; };
    // The curves are written out with their drive in place. Tube at 0.5 has a drive of 16.5 and a
    // bias of 0.3 whose tanh is subtracted, so an input of 0 gives 0 although the mean over a sine
    // doesn't.
    const Case cases[] = {
        { "soft clip at 0", WarpMode::softClip, 0.0f, false, [] (double s) { return std::tanh (s); } },
        { "tube at 0.5", WarpMode::tube, 0.5f, false,
          [] (double s) { return std::tanh (16.5 * s + 0.3) - std::tanh (0.3); } },
        { "diode 1 at 1, classic", WarpMode::diode1, 1.0f, true,
          [] (double s) { const auto v = 16.0 * s; return v >= 0.0 ? 1.0 - std::exp (-v) : -0.25 * (1.0 - std::exp (v)); } },
        { "zero-square at 1", WarpMode::zeroSquare, 1.0f, false,
          [] (double s) { return (s < 0 ? -1.0 : 1.0) * std::pow (std::abs (s), 0.125); } },
    };

    for (const auto& c : cases)
    {
        double rms, mean;
        measureShapedSine (c.shaped, rms, mean);
        const auto p = makeWarpParams (c.mode, c.amount, c.classic);
        // A full-scale sine has an RMS of sqrt(0.5), so this gain brings the shaped one back to
        // that level; the tolerance scales with the gain. For shapers coeff is the mean to
        // subtract, not a filter coefficient.
        EXPECT_NEAR (p.gain, std::sqrt (0.5) / rms, 2.0e-4 * p.gain) << c.what;
        EXPECT_NEAR (p.coeff, mean, 1.0e-4) << c.what;
    }

    // Between measured amounts the values are interpolated.
    const auto* table = shaperTable (WarpMode::softClip, false);
    ASSERT_NE (table, nullptr);
    // Table entries lie 1/128 of the amount apart, so this amount is a quarter of the way from
    // entry 0 to entry 1.
    const auto between = makeWarpParams (WarpMode::softClip, 0.25f / 128.0f, false);
    EXPECT_NEAR (between.gain, table[0] + 0.25f * (table[1] - table[0]), 1.0e-6);

    EXPECT_EQ (shaperTable (WarpMode::sync, false), nullptr);
    EXPECT_NE (shaperTable (WarpMode::tube, true), shaperTable (WarpMode::tube, false));
}

TEST (WarpShaper, SlotsAreExactlyTheShaperModes)
{
    int shapers = 0;
    // The range includes one value on either side of the valid modes, where slotOf() and
    // isShaper() must agree too.
    for (int mode = -1; mode <= WarpMode::count; ++mode)
    {
        const auto slot = WarpShaper::slotOf (mode);
        EXPECT_EQ (slot >= 0, WarpModes::isShaper (mode)) << mode;
        if (slot >= 0)
            ++shapers;
    }

    // 13 shapers fit slots 0 to 12, so a slot can index an array of that size.
    EXPECT_EQ (shapers, 13);
    EXPECT_EQ (WarpShaper::slotOf (WarpMode::tube), 0);
    EXPECT_EQ (WarpShaper::slotOf (WarpMode::softSat), 10);
    EXPECT_EQ (WarpShaper::slotOf (WarpMode::softClip), 11);
    EXPECT_EQ (WarpShaper::slotOf (WarpMode::sineFold), 12);
}

} // namespace warpParamsTest
