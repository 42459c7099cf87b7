/*
 * Checks that a distortion unit's two drawable curves agree in the three places they appear: the
 * text property in the plugin state, the point list read back from the rack state, and the baked
 * table. Setting a curve updates all three, while restoreShaperCurves rebuilds lists and tables
 * from the properties. A missing property stands for the default curve, so the tests tell the
 * default from a drawn curve by a few known table values.
 */
#include "engine/mod/ModShape.h"
#include "fx/FxShaperCurves.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/racks/FxRackState.h"
#include "support/FxRackStateAccess.h"

#include <gtest/gtest.h>

namespace shaperCurvesTest
{

namespace
{
    Mod::ShapePoint point (float x, float y, float curve = 0.0f)
    {
        Mod::ShapePoint p;
        p.x = x;
        p.y = y;
        p.curve = curve;
        return p;
    }

    // Entry i holds the curve's output for input i / 256, so indices 0 to 256 are valid, 257
    // entries in all.
    const float* bakedTable (const TavrinAudioProcessor& p, int bus, int instance, int curve)
    {
        return FxRackStateAccess::bank (p, bus, instance).getShaperTables().active (curve);
    }

    // Compares the lists in the text form that the state stores, so points count as equal when
    // they are written alike.
    bool sameText (const std::vector<Mod::ShapePoint>& a, const std::vector<Mod::ShapePoint>& b)
    {
        return Mod::shapeToString (a) == Mod::shapeToString (b);
    }
}

TEST (ShaperCurves, KeysNameBusInstanceAndCurve)
{
    EXPECT_EQ (juce::Identifier ("fxShaper01B"), Fx::shaperCurveKey (0, 1, 1));
    EXPECT_EQ (juce::Identifier ("fxShaper22A"), Fx::shaperCurveKey (2, 2, 0));
    EXPECT_EQ (juce::Identifier ("fxShaper10B"), Fx::shaperCurveKey (1, 0, 7)); // any curve but 0 is B
}

TEST (ShaperCurves, DefaultsAreBakedForEveryDistortionUnit)
{
    TavrinAudioProcessor p;

    for (int bus = 0; bus < 3; ++bus)
    {
        for (int instance = 0; instance < 3; ++instance)
        {
            const auto* a = bakedTable (p, bus, instance, 0);
            const auto* b = bakedTable (p, bus, instance, 1);

            // Curve A defaults to the straight line, output equal to input: entry 64 holds 0.25.
            for (int i = 0; i <= 256; i += 16)
                EXPECT_NEAR ((float) i / 256.0f, a[i], 1.0e-6f) << bus << instance << " A " << i;

            EXPECT_NEAR (0.0f, b[0], 1.0e-6f) << bus << instance;
            // Half way, curve B is far above the 0.5 of curve A, so swapped tables would fail
            // here.
            EXPECT_NEAR (0.86f, b[128], 1.0e-6f) << bus << instance;
            EXPECT_NEAR (1.0f, b[256], 1.0e-6f) << bus << instance;

            EXPECT_TRUE (sameText (Fx::defaultShaperCurve (1), p.fxRackState().getShaperCurve (bus, instance, 1)));
        }
    }
}

TEST (ShaperCurves, SetClampsIndicesStoresTheNormalisedListAndBakes)
{
    TavrinAudioProcessor p;

    // Unsorted, not reaching the ends, and a y beyond the square.
    const std::vector<Mod::ShapePoint> drawn { point (0.7f, 1.4f), point (0.2f, 0.9f, 0.5f), point (0.4f, 0.1f) };
    // Bus 7 is clamped to 2 and curve 5 to 1, while instance 1 is in range, so the list lands
    // under fxShaper21B.
    p.fxRackState().setShaperCurve (7, 1, 5, drawn);

    const auto expected = Mod::normaliseShape (drawn);
    ASSERT_GE (expected.size(), 2u);
    EXPECT_EQ (0.0f, expected.front().x);
    EXPECT_EQ (1.0f, expected.back().x);

    EXPECT_EQ (Mod::shapeToString (expected), p.apvts.state.getProperty ("fxShaper21B").toString());
    EXPECT_TRUE (sameText (expected, p.fxRackState().getShaperCurve (2, 1, 1)));
    EXPECT_TRUE (sameText (expected, p.fxRackState().getShaperCurve (9, 1, 3))); // reading clamps the same way

    const auto* b = bakedTable (p, 2, 1, 1);
    // The table is compared with the evaluated curve limited to 0..1, because the drawn y of 1.4
    // lies outside that range.
    for (int i = 0; i <= 256; ++i)
        ASSERT_NEAR (juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (expected, (float) i / 256.0f)), b[i], 1.0e-6f) << i;

    // Nothing else moved: curve A of the same unit and curve B of its neighbour.
    EXPECT_NEAR (0.5f, bakedTable (p, 2, 1, 0)[128], 1.0e-6f);
    EXPECT_NEAR (0.86f, bakedTable (p, 2, 0, 1)[128], 1.0e-6f);
    // Setting curve B writes its own key only; curve A keeps its default without a property.
    EXPECT_FALSE (p.apvts.state.hasProperty ("fxShaper21A"));
}

TEST (ShaperCurves, StateRoundTripRestoresCurvesAndMissingKeysGiveDefaults)
{
    TavrinAudioProcessor p;
    // A falling line is the reverse of the default for curve A, so the end values 1 and 0 checked
    // below can't come from a default table.
    p.fxRackState().setShaperCurve (0, 2, 0, { point (0.0f, 1.0f), point (1.0f, 0.0f) });

    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_TRUE (sameText (p.fxRackState().getShaperCurve (0, 2, 0), restored.fxRackState().getShaperCurve (0, 2, 0)));
    EXPECT_NEAR (1.0f, bakedTable (restored, 0, 2, 0)[0], 1.0e-6f);
    EXPECT_NEAR (0.0f, bakedTable (restored, 0, 2, 0)[256], 1.0e-6f);

    restored.apvts.state.removeProperty ("fxShaper02A", nullptr);
    // Removing the property is followed by an explicit restore, which must replace the falling
    // curve with the default: entry 64 is 64 / 256 = 0.25.
    restored.fxRackState().restoreShaperCurves();

    EXPECT_TRUE (sameText (Fx::defaultShaperCurve (0), restored.fxRackState().getShaperCurve (0, 2, 0)));
    EXPECT_NEAR (0.25f, bakedTable (restored, 0, 2, 0)[64], 1.0e-6f);
}

} // namespace shaperCurvesTest
