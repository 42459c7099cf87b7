/*
 * Checks how filter response curves are keyed, cached, measured and read back. A request is
 * rounded to a key, the key selects a stored curve of magnitudes per frequency bin, and a lookup
 * turns a frequency into a reading from that curve. The cache outlives a single test, so the tests
 * that compare entries or count measurements clear it first. The last test holds measured curves
 * against sines run through the filter itself.
 */
#include "ui/pages/filter/FilterResponseCurves.h"

#include "engine/filter/MultiFilter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace filterResponseCurvesTest
{

namespace
{
    // An unknown name records a failure and yields type 0, so the calling test still runs on with
    // a valid index.
    int typeNamed (const char* name)
    {
        for (int t = 0; t < 119; ++t)
            if (juce::String (FilterTypes::name (t)) == name)
                return t;
        ADD_FAILURE() << "no filter type " << name;
        return 0;
    }

    /** The steady-state gain in dB of a sine at hz through a MultiFilter run as the measurement runs it. */
    float sineGainDb (int type, float cutoff, float res, float hz)
    {
        MultiFilter filter;
        filter.prepare (48000.0);
        // Half a second lets the transient die away. The 9600 measured samples then hold whole
        // cycles at the frequencies used here, 20 at 100 Hz and 1000 at 5 kHz, so no partial cycle
        // skews the sums.
        constexpr int settle = 24000, measure = 9600;
        double in = 0.0, out = 0.0;
        for (int i = 0; i < settle + measure; ++i)
        {
            if ((i & 7) == 0)
                filter.setParameters (type, cutoff, res, 0.0f, 0.0f);
            const auto x = 0.05f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / 48000.0);
            auto a = x, b = x;
            filter.tick (a, b);
            if (i >= settle)
            {
                in += (double) x * x;
                out += (double) a * a;
            }
        }
        // Both sums are of squares, hence 10 and not 20 times the logarithm.
        return (float) (10.0 * std::log10 (out / in));
    }
}

TEST (FilterResponseCurves, CutoffResonanceAndVarAreKeyedInSteps)
{
    clearFilterCurveCache();
    // Steps are 1/96 octave: 96 x log2(1000) is 956.7 and 96 x log2(1003) is 957.1, so both round
    // to 957.
    const auto a = makeFilterCurveKey (5, 1000.0f, 0.2f, 0.0f, nullptr);
    const auto b = makeFilterCurveKey (5, 1003.0f, 0.2f, 0.0f, nullptr);
    EXPECT_EQ (a.cutoffStep, 957);
    EXPECT_EQ (b.cutoffStep, 957);
    EXPECT_NEAR (std::pow (2.0, 957.0 / 96.0), 1002.06, 0.01);
    // Equal addresses prove that both requests share one stored curve, not merely equal values.
    EXPECT_EQ (&filterResponseCurve (5, 1000.0f, 0.2f, 0.0f, nullptr), &filterResponseCurve (5, 1003.0f, 0.2f, 0.0f, nullptr));

    // These values fit 400 steps per unit: 0.2 gives 80, 0.201 gives 80.4 and rounds to 80, 0.205
    // gives 82.
    EXPECT_EQ (makeFilterCurveKey (5, 1000.0f, 0.2f, 0.0f, nullptr), makeFilterCurveKey (5, 1000.0f, 0.201f, 0.0f, nullptr));
    EXPECT_EQ (makeFilterCurveKey (5, 1000.0f, 0.205f, 0.0f, nullptr).resStep, 82);
    EXPECT_FALSE (makeFilterCurveKey (5, 1000.0f, 0.2f, 0.0f, nullptr) == makeFilterCurveKey (5, 1000.0f, 0.205f, 0.0f, nullptr));

    // Below 20 Hz and non-finite settings give a valid key.
    EXPECT_EQ (makeFilterCurveKey (5, 3.0f, 0.2f, 0.0f, nullptr).cutoffStep, makeFilterCurveKey (5, 20.0f, 0.2f, 0.0f, nullptr).cutoffStep);
    EXPECT_EQ (makeFilterCurveKey (5, std::nanf (""), 0.2f, 0.0f, nullptr).cutoffStep, makeFilterCurveKey (5, 20.0f, 0.2f, 0.0f, nullptr).cutoffStep);
}

TEST (FilterResponseCurves, OnlyDrawnFiltersHashTheirBands)
{
    DrawSvfNodes nodes;
    resetDrawSvfNodes (nodes);
    const auto flat = makeFilterCurveKey (115, 1000.0f, 0.2f, 0.0f, nodes.data());
    EXPECT_EQ (makeFilterCurveKey (115, 1000.0f, 0.2f, 0.0f, nullptr).nodeHash, 0u);
    EXPECT_NE (flat.nodeHash, 0u);

    auto moved = nodes;
    moved[3].gainDb += 0.01f;
    EXPECT_NE (makeFilterCurveKey (115, 1000.0f, 0.2f, 0.0f, moved.data()).nodeHash, flat.nodeHash);
    // Type 5 ignores the bands, so its key must not change with them, or equal curves would be
    // measured again.
    EXPECT_EQ (makeFilterCurveKey (5, 1000.0f, 0.2f, 0.0f, moved.data()).nodeHash, 0u);

    // The hash by hand for a single mix step: h = (seed ^ value) x prime.
    constexpr uint64_t seed = 0x14650FB0739D0383ull, prime = 0x100000001B3ull;
    // The order of the five values matters, since each step feeds the next. The cast through
    // uint32_t keeps a negative value from being sign-extended to 64 bits.
    auto h = seed;
    for (const auto& n : nodes)
        for (const auto v : { n.on ? 1 : 0, n.shape, juce::roundToInt (n.position * 100000.0f),
                              juce::roundToInt (n.gainDb * 1000.0f + 100000.0f), juce::roundToInt (n.width * 100000.0f) })
            h = (h ^ (uint64_t) (uint32_t) v) * prime;
    EXPECT_EQ (flat.nodeHash, h);

    // A raised band shows in the measured curve near its frequency.
    moved[4].gainDb = 18.0f;
    const auto hz = 20.0f * std::pow (1000.0f, moved[4].position);
    EXPECT_GT (filterResponseAt (115, hz, 1000.0f, 0.2f, 0.0f, moved.data()) - filterResponseAt (115, hz, 1000.0f, 0.2f, 0.0f, nodes.data()), 10.0f);
}

TEST (FilterResponseCurves, TheFortyNinthCurveEvictsTheFirst)
{
    clearFilterCurveCache();
    const auto first = makeFilterCurveKey (1, 100.0f, 0.1f, 0.0f, nullptr);
    filterResponseCurve (1, 100.0f, 0.1f, 0.0f, nullptr);
    // Read after the first measurement, so the 47 expected later belong to the loop alone.
    const auto before = filterCurveMeasurementCount();
    // An eighth of an octave is 12 cutoff steps, so all 47 keys differ; the last lies near 5.9
    // kHz.
    for (int i = 1; i < 48; ++i)
        filterResponseCurve (1, 100.0f * std::pow (2.0f, (float) i / 8.0f), 0.1f, 0.0f, nullptr);
    EXPECT_EQ (filterCurveCacheSize(), 48);
    filterResponseCurve (1, 100.0f, 0.1f, 0.0f, nullptr);   // a hit does not refresh its age
    EXPECT_EQ (filterCurveMeasurementCount(), before + 47);
    filterResponseCurve (1, 30000.0f, 0.1f, 0.0f, nullptr);
    EXPECT_EQ (filterCurveCacheSize(), 48);
    EXPECT_FALSE (filterCurveCached (first));
}

TEST (FilterResponseCurves, LookupsTakeThePeakOrInterpolate)
{
    // Bins are 48000 / 32768 = 1.46 Hz apart, which puts 1000 Hz at bin 682.7, inside the window
    // searched for the peak.
    std::vector<float> m ((size_t) FilterCurve::binCount, -50.0f);
    m[680] = 12.0f;    // inside 671..695
    m[670] = 20.0f;    // just outside
    EXPECT_FLOAT_EQ (readFilterResponse (m, 1000.0f), 12.0f);
    m[671] = 13.0f;
    m[695] = 14.0f;
    m[696] = 30.0f;
    EXPECT_FLOAT_EQ (readFilterResponse (m, 1000.0f), 14.0f);

    // Each value equals its bin number, so the reading reveals the fractional position: 68.27 is
    // 0.73 x 68 + 0.27 x 69.
    for (int b = 60; b < 80; ++b)
        m[(size_t) b] = (float) b;
    EXPECT_NEAR (readFilterResponse (m, 100.0f), 100.0f / 48000.0f * 32768.0f, 1e-3f);
    EXPECT_NEAR (readFilterResponse (m, 100.0f), 68.27f, 0.01f);

    // Out of range frequencies read the ends.
    m[m.size() - 2] = 7.0f;
    m.back() = 7.0f;
    EXPECT_FLOAT_EQ (readFilterResponse (m, 30000.0f), 7.0f);
    m[0] = -3.0f;
    m[1] = -3.0f;
    EXPECT_FLOAT_EQ (readFilterResponse (m, -10.0f), -3.0f);
}

TEST (FilterResponseCurves, TypesOutOfRangeAreFlat)
{
    const auto& curve = filterResponseCurve (119, 1000.0f, 0.5f, 0.5f, nullptr);
    for (int b = 1; b < FilterCurve::binCount; b += 97)
        EXPECT_NEAR (curve.magnitudeDb[(size_t) b], 0.0f, 0.01f) << b;
    EXPECT_NEAR (filterResponseNearest (119, 5000.0f, 1000.0f, 0.5f, 0.5f, nullptr), 0.0f, 0.01f);
}

TEST (FilterResponseCurves, CurvesMatchSinesThroughTheFilter)
{
    // Curves are measured at the rounded cutoff, so the reference sine needs it too: 2000 Hz
    // becomes step 1053, about 2004.1 Hz.
    const auto cutoff = (float) std::pow (2.0, makeFilterCurveKey (0, 2000.0f, 0, 0, nullptr).cutoffStep / 96.0);
    for (const auto* name : { "Low 12", "Band 12", "Notch 24" })
    {
        const auto type = typeNamed (name);
        for (const auto hz : { 100.0f, 1000.0f, 5000.0f })
            EXPECT_NEAR (filterResponseAt (type, hz, 2000.0f, 0.3f, 0.0f, nullptr), sineGainDb (type, cutoff, 0.3f, hz), 0.5f)
                << name << " at " << hz << " Hz";
    }
}

} // namespace filterResponseCurvesTest
