/*
 * Checks the drawn filter bands from their text form to the sound they make. The text tests write
 * bands out, read them back and feed in damaged groups. The filter tests hand the bands to a
 * filter, run an impulse or noise through it and compare the result with a bell formula, the dry
 * input or a level limit. There are 32 bands, four snapshots of eight, and the filter's var
 * control moves between the snapshots.
 */
#include <gtest/gtest.h>

#include "FilterTestHelpers.h"

namespace drawSvfNodeTest
{

namespace
{
juce::String defaultBandText (int band)
{
    // Band centres sit in the middle of eight equal parts: band 0 gives 0.5 / 8 = 0.0625 and band
    // 7 gives 7.5 / 8 = 0.9375. The decimals must match those of the written text, as the strings
    // are compared exactly.
    return "1,0," + juce::String (((float) band + 0.5f) / 8.0f, 4) + ",0.00,0.350";
}

bool sameBand (const DrawSvfNode& a, const DrawSvfNode& b)
{
    // Each tolerance is half a unit of the last written decimal: four decimals for the position,
    // two for the gain, three for the width.
    return a.on == b.on && a.shape == b.shape && std::abs (a.position - b.position) < 5.0e-5f
           && std::abs (a.gainDb - b.gainDb) < 5.0e-3f && std::abs (a.width - b.width) < 5.0e-4f;
}

/** The response of a "Draw SVF" filter holding the given bands. */
std::vector<float> runDrawn (const DrawSvfNodes& nodes, float var, const std::vector<float>& input, float res = 0.0f)
{
    MultiFilter filter;
    filter.prepare (48000.0);
    filter.setDrawSvfNodes (nodes.data());
    return FilterTest::run (filter, { FilterTypes::drawSvfType, 1000.0f, res, 0.0f, var }, input);
}

/** Cookbook bell at the frequency of a band position, gain and width, at cutoff 1 kHz. */
double bellDb (double f, double position, double gainDb, double width)
{
    // Positions run logarithmically from 20 Hz at 0 to 20 kHz at 1; position 0.5 is 632.46 Hz.
    const auto f0 = 20.0 * std::pow (1000.0, position);
    // A is the square root of the linear gain: at the centre the fraction below becomes A / (1 /
    // A) = A squared, which is the full gain.
    const auto A = std::pow (10.0, gainDb / 40.0);
    const auto w0 = juce::MathConstants<double>::twoPi * f0 / 48000.0;
    // The bracket is the Q: width 0.35 gives 14 * 0.1225 + 0.3 = 2.015.
    const auto alpha = std::sin (w0) / (2.0 * (14.0 * width * width + 0.3));
    const auto z = std::polar (1.0, -juce::MathConstants<double>::twoPi * f / 48000.0);
    const auto cs = std::cos (w0);
    const auto h = (1.0 + alpha * A - 2.0 * cs * z + (1.0 - alpha * A) * z * z) / (1.0 + alpha / A - 2.0 * cs * z + (1.0 - alpha / A) * z * z);
    return 20.0 * std::log10 (std::abs (h));
}
} // namespace

TEST (DrawSvfNode, DefaultTextIs32FlatBands)
{
    DrawSvfNodes nodes;
    resetDrawSvfNodes (nodes);
    const auto tokens = juce::StringArray::fromTokens (drawSvfToString (nodes), ";", "");

    ASSERT_EQ (tokens.size(), 32);
    EXPECT_EQ (tokens[0], "1,0,0.0625,0.00,0.350");
    EXPECT_EQ (tokens[7], "1,0,0.9375,0.00,0.350");

    for (int i = 0; i < 32; ++i)
        EXPECT_EQ (tokens[i], defaultBandText (i % 8)) << i;
}

TEST (DrawSvfNode, TextRoundTripsAndReadsOnlyTheFirst32Groups)
{
    juce::Random random (42);
    DrawSvfNodes nodes;

    // The values stay inside the allowed ranges, with shapes 0 to 6 and gains from -18 up to 18
    // dB, so clamping cannot disturb the round trip.
    for (auto& n : nodes)
        n = { random.nextBool(), random.nextInt (7), random.nextFloat(), random.nextFloat() * 36.0f - 18.0f, random.nextFloat() };

    const auto text = drawSvfToString (nodes);
    const auto back = drawSvfFromString (text);

    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_TRUE (sameBand (nodes[i], back[i])) << i;

    // Once rounded by the first writing, the values must write out to exactly the same text again.
    EXPECT_EQ (drawSvfToString (back), text);

    // Eight extra groups after the 32 are ignored.
    const auto longer = drawSvfFromString (text + ";1,6,0.1,5,0.1;1,6,0.1,5,0.1;1,6,0.1,5,0.1;1,6,0.1,5,0.1"
                                                  ";1,6,0.1,5,0.1;1,6,0.1,5,0.1;1,6,0.1,5,0.1;1,6,0.1,5,0.1");
    EXPECT_EQ (drawSvfToString (longer), text);
}

TEST (DrawSvfNode, BadGroupsKeepDefaultsAndValuesAreClamped)
{
    struct Case
    {
        const char* text;
        int band;
        DrawSvfNode expected;
    };

    // Fields beyond their range are clamped, while a group with too few fields leaves its band at
    // the default. A garbage group still uses up its place, so the next one lands in band 1. A nan
    // position falls back to the band's default, 0.0625, and the other fields of that group are
    // kept.
    const Case cases[] {
        { "0,3,0.2,1,0.5", 0, { false, 3, 0.2f, 1.0f, 0.5f } },
        { "1,9,2.5,50,-1", 0, { true, 6, 1.0f, 18.0f, 0.0f } },
        { "1,-4,-1,-50,7", 0, { true, 0, 0.0f, -18.0f, 1.0f } },
        { "1,2,0.5,3", 0, { true, 0, 0.0625f, 0.0f, 0.35f } },
        { "garbage;0,4,0.7,0,0.1", 1, { false, 4, 0.7f, 0.0f, 0.1f } },
        { "garbage;0,4,0.7,0,0.1", 0, { true, 0, 0.0625f, 0.0f, 0.35f } },
        { "", 31, { true, 0, 0.9375f, 0.0f, 0.35f } },
        { "1,1,nan,0,0.5", 0, { true, 1, 0.0625f, 0.0f, 0.5f } },
    };

    for (const auto& c : cases)
        EXPECT_TRUE (sameBand (drawSvfFromString (c.text)[(size_t) c.band], c.expected)) << c.text << " band " << c.band;
}

TEST (DrawSvfNode, InitSnapshotFillsEightCentredBands)
{
    DrawSvfNodes nodes;
    resetDrawSvfNodes (nodes);
    initDrawSvfSnapshot (nodes.data() + 8);

    for (int i = 8; i < 16; ++i)
        EXPECT_TRUE (sameBand (nodes[(size_t) i], { true, 0, 0.5f, 0.0f, 0.35f }));

    // Node 16 is the first one after the filled snapshot and must keep its default position.
    EXPECT_FLOAT_EQ (nodes[16].position, 0.0625f);
}

TEST (DrawSvfFilter, BellBandMatchesItsDesign)
{
    DrawSvfNodes nodes;
    resetDrawSvfNodes (nodes);
    // Band 3 belongs to snapshot 0, which var 0 plays alone.
    nodes[3] = { true, DrawSvfNode::bell, 0.5f, 12.0f, 0.35f };

    const auto h = runDrawn (nodes, 0.0f, FilterTest::impulse (16384));

    for (const double f : { 100.0, 400.0, 632.46, 1000.0, 3000.0 })
        EXPECT_NEAR (FilterTest::toDb (FilterTest::responseAt (h, f, 48000.0)), bellDb (f, 0.5, 12.0, 0.35), 0.1) << f;
}

TEST (DrawSvfFilter, QuietGainBandsAreSkippedButFilterShapesAreNot)
{
    const auto noise = FilterTest::noise (2048, 0.5f, 3);
    DrawSvfNodes nodes;
    resetDrawSvfNodes (nodes);
    nodes[2].gainDb = 0.04f;
    // Exact equality: a bell of 0.04 dB must be left out altogether, not merely be inaudible.
    EXPECT_EQ (runDrawn (nodes, 0.0f, noise), noise);

    // A low-pass shapes the sound whatever its gain, so the same small gain must not make it drop
    // out.
    nodes[2].shape = DrawSvfNode::lowPass;
    EXPECT_NE (runDrawn (nodes, 0.0f, noise), noise);
}

TEST (DrawSvfFilter, VarMorphsThroughTheSnapshots)
{
    DrawSvfNodes nodes;
    resetDrawSvfNodes (nodes);
    // All three edits use band 4 of their snapshot, since the morph blends bands with the same
    // number.
    nodes[8 + 4].gainDb = 12.0f;       // snapshot 1
    nodes[16 + 4].gainDb = -12.0f;     // snapshot 2
    nodes[24 + 4] = { true, DrawSvfNode::highPass, 0.5f, 0.0f, 0.2f }; // snapshot 3

    const auto noise = FilterTest::noise (2048, 0.5f, 4);
    // Node 12 keeps its default position, 4.5 / 8 = 0.5625, which is about 974 Hz.
    const auto f0 = 20.0 * std::pow (1000.0, (double) nodes[12].position);

    // Halfway between +12 and -12 dB the bell has no gain left and drops out.
    EXPECT_EQ (runDrawn (nodes, 0.5f, noise), noise);

    // Var 1/3 is snapshot 1 alone: +12 dB at the band centre.
    const auto h1 = runDrawn (nodes, 1.0f / 3.0f, FilterTest::impulse (16384));
    EXPECT_NEAR (FilterTest::toDb (FilterTest::responseAt (h1, f0, 48000.0)), 12.0, 0.1);

    // Var 1 is snapshot 3: a high-pass at 632 Hz.
    const auto h3 = runDrawn (nodes, 1.0f, FilterTest::impulse (16384));
    EXPECT_LT (FilterTest::toDb (FilterTest::responseAt (h3, 100.0, 48000.0)), -25.0);
    EXPECT_NEAR (FilterTest::toDb (FilterTest::responseAt (h3, 8000.0, 48000.0)), 0.0, 0.2);
}

TEST (DrawSvfFilter, NewNodesApplyOnTheNextParameterCall)
{
    MultiFilter filter;
    filter.prepare (48000.0);
    // Sets the filter up with the same controls as the run below, before any nodes are given.
    filter.setParameters (FilterTypes::drawSvfType, 1000.0f, 0.0f, 0.0f, 0.0f);

    DrawSvfNodes nodes;
    resetDrawSvfNodes (nodes);
    // Position 0.2 is about 80 Hz, low enough to take most of the level out of the noise.
    nodes[0] = { true, DrawSvfNode::lowPass, 0.2f, 0.0f, 0.3f };
    filter.setDrawSvfNodes (nodes.data());

    // Same controls as before: only the cleared settings key makes the bands rebuild.
    const auto out = FilterTest::run (filter, { FilterTypes::drawSvfType, 1000.0f }, FilterTest::noise (1024, 0.5f, 8));
    EXPECT_LT (std::abs (out[1000]), 0.3f);
    // The same seed yields the same noise, so this compares the output with the dry input.
    EXPECT_NE (out, FilterTest::noise (1024, 0.5f, 8));
}

} // namespace drawSvfNodeTest
