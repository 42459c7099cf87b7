/*
 * Pins the built-in curve presets for the spectral filter and the warp remap: list lengths, some
 * names, point counts and levels, all against literals. Names and curves share one index, so
 * inserting or reordering a preset breaks these checks. An index outside the list must give the
 * neutral curve of its kind.
 */
#include "ui/pages/filter/CurvePresets.h"

#include "engine/mod/ModShape.h"
#include "plugin/OscCurveServices.h"

#include <gtest/gtest.h>

namespace curvePresetsTest
{

TEST (CurvePresets, SpectralPresetsHaveTheirShapesAndNeverBoost)
{
    const auto names = specFilterPresetNames();
    ASSERT_EQ (names.size(), 14);
    EXPECT_EQ (names[1], "Low Pass");
    EXPECT_EQ (names[13], "Air");

    EXPECT_EQ (specFilterPreset (11).size(), 16u) << "Steps";
    EXPECT_EQ (specFilterPreset (5).size(), 13u) << "Comb";

    const auto tilt = specFilterPreset (9);
    ASSERT_EQ (tilt.size(), 2u) << "Tilt Dark: one segment";
    EXPECT_FLOAT_EQ (tilt[0].y, 0.5f);
    EXPECT_FLOAT_EQ (tilt[0].curve, 0.3f);
    EXPECT_FLOAT_EQ (tilt[1].y, 0.075f);

    const auto lowPass = specFilterPreset (1);
    ASSERT_EQ (lowPass.size(), 4u);
    EXPECT_NEAR (lowPass[2].x, freqToPosition (3500.0f), 1.0e-6f);
    EXPECT_NEAR (freqToPosition (20.0f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (freqToPosition (20000.0f), 1.0f, 1.0e-6f);

    // Each curve must start at exactly x = 0 and end at exactly x = 1, with no point above 0.5.
    for (int n = 0; n < 14; ++n)
    {
        const auto points = specFilterPreset (n);
        EXPECT_EQ (points.front().x, 0.0f) << n;
        EXPECT_EQ (points.back().x, 1.0f) << n;
        for (const auto& p : points)
            EXPECT_LE (p.y, 0.5f) << names[n];
    }

    // Index 0 is the flat curve itself; -1 and 14 lie just outside the list and fall back to it.
    for (const auto n : { -1, 0, 14 })
        EXPECT_TRUE (isFlatSpecCurve (specFilterPreset (n))) << n;
}

TEST (CurvePresets, RemapPresetsHaveTheirShapesAndRandomStepsIsFixed)
{
    const auto names = remapPresetNames();
    ASSERT_EQ (names.size(), 12);
    EXPECT_EQ (names[0], "Straight (no change)");
    EXPECT_EQ (names[11], "Random Steps");

    EXPECT_EQ (remapPreset (6).size(), 17u) << "Steps 8";
    EXPECT_EQ (remapPreset (5).size(), 9u) << "Steps 4";

    const auto random = remapPreset (11);
    ASSERT_EQ (random.size(), 16u);
    const float levels[] = { 0.000627f, 0.117760f, 0.854820f, 0.568981f, 0.372520f, 0.001037f, 0.616337f, 0.694193f };
    // Points 2k and 2k + 1 share a level, which makes eight flat steps: k = 3 reads points 6 and
    // 7, both at 0.568981.
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_NEAR (random[(size_t) (2 * k)].y, levels[k], 5.0e-7f) << k;
        EXPECT_FLOAT_EQ (random[(size_t) (2 * k + 1)].y, random[(size_t) (2 * k)].y) << k;
    }
    EXPECT_EQ (random.back().x, 1.0f);
    EXPECT_EQ (Mod::shapeToString (random), Mod::shapeToString (remapPreset (11))) << "the same every time";

    for (const auto n : { -1, 0, 12 })
        EXPECT_TRUE (isIdentityCurve (remapPreset (n))) << n;
    // Shows that the identity check can also say no.
    EXPECT_FALSE (isIdentityCurve (remapPreset (3)));
}

} // namespace curvePresetsTest
