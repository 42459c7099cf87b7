#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpShaper.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace warpShaperTest
{

namespace
{
/** The tables' measure written plainly: a shaped sine of 2048 points, its sine worked out at
    each point, the curve chosen at each point. The built tables must hold exactly this. */
void plainMeasure (int mode, double amount, bool classic, float& gain, float& bias)
{
    constexpr int points = 2048;
    const auto d = (double) shaperDrive (mode, (float) amount, classic);
    const auto folds = mode == WarpMode::sineFold || mode == WarpMode::linearFold;
    const auto exponent = (folds && ! classic) ? 1.0 / (1.2 * amount + 1.0) : 1.0;
    const auto shape = mode == WarpMode::zeroSquare ? 1.0 / (7.0 * amount + 1.0) : 0.0;

    double sum = 0.0, sumSquares = 0.0;
    for (int j = 0; j < points; ++j)
    {
        const auto s = std::sin ((j + 0.5) * juce::MathConstants<double>::twoPi / points);
        const auto driven = exponent == 1.0 ? s : (s < 0.0 ? -1.0 : 1.0) * std::pow (std::abs (s), exponent);
        const auto y = shapeSample (mode, d * driven, shape);
        sum += y;
        sumSquares += y * y;
    }

    const auto mean = sum / points;
    const auto variance = std::max (sumSquares / points - mean * mean, 1.0e-12);
    gain = (float) (0.7071067811865476 / std::sqrt (variance));
    bias = (float) mean;
}
} // namespace

/** True for the modes whose curve is odd, f (-v) = -f (v): the mean of their shaped full-scale
    sine is zero, so their DC table holds only what rounding leaves of the sums. */
bool meanIsZero (int mode)
{
    for (const auto odd : { WarpMode::hardClip, WarpMode::diode2, WarpMode::linearFold, WarpMode::zeroSquare, WarpMode::sineShaper,
                            WarpMode::stompBox, WarpMode::softSat, WarpMode::softClip, WarpMode::sineFold })
        if (mode == odd)
            return true;
    return false;
}

TEST (WarpShaper, TablesHoldThePlainMeasure)
{
    // Every gain and every DC offset of a curve with a DC bit for bit as the plain measure
    // gives them; the zero means of odd curves as the rounding noise they are, within 1e-15.
    constexpr auto bankFloats = (size_t) WarpShaper::numSlots * WarpShaper::floatsPerSlot;
    std::vector<float> plainBank (bankFloats), classicBank (bankFloats);
    WarpShaper::buildTables (plainBank.data(), classicBank.data());

    for (int mode = 0; mode < WarpMode::count; ++mode)
    {
        const auto slot = WarpShaper::slotOf (mode);
        if (slot < 0)
            continue;

        for (const auto classic : { false, true })
        {
            const auto* built = (classic ? classicBank : plainBank).data() + slot * WarpShaper::floatsPerSlot;
            const auto* shared = shaperTable (mode, classic);
            ASSERT_NE (shared, nullptr);

            for (int k = 0; k < WarpShaper::pointsPerTable; ++k)
            {
                float gain = 0.0f, bias = 0.0f;
                plainMeasure (mode, k / 128.0, classic, gain, bias);
                const auto at = [&] (int i) { return ::testing::Message() << "mode " << mode << (classic ? " classic" : "") << " amount " << k << " value " << i; };

                for (const auto* table : { built, shared })
                {
                    EXPECT_EQ (0, std::memcmp (table + k, &gain, sizeof (float))) << at (k) << ": " << table[k] << " for " << gain;

                    const auto storedBias = table[WarpShaper::pointsPerTable + k];
                    if (meanIsZero (mode))
                    {
                        EXPECT_LT (std::abs (bias), 1.0e-15f) << at (WarpShaper::pointsPerTable + k);
                        EXPECT_NEAR (storedBias, bias, 1.0e-15f) << at (WarpShaper::pointsPerTable + k);
                    }
                    else
                    {
                        EXPECT_EQ (0, std::memcmp (&storedBias, &bias, sizeof (float))) << at (WarpShaper::pointsPerTable + k) << ": " << storedBias << " for " << bias;
                    }
                }
            }
        }
    }
}

} // namespace warpShaperTest
