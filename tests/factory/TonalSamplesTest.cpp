/*
 * Checks the pitched and percussive samples of tonalLibrary(): lengths, types, settings, vowel
 * formants, burst timing and tuning. Most tests render a definition through its generate function
 * and measure the resulting vector, with levels and figures taken from FactoryAudioMeasures. The
 * last test compares every render with a stored table whose rows follow the order of the library.
 */
#include "FactoryAudioMeasures.h"
#include "content/SampleToWavetable.h"
#include "factory/TonalSamples.h"

#include <gtest/gtest.h>

namespace tonalSamplesTest
{

namespace M = FactoryAudioMeasures;
using FactorySamples::Def;

namespace
{
    // Returns a reference into the library's own list, so it relies on tonalLibrary() handing out
    // a list that lives on after the call.
    const Def& tonal (const char* name)
    {
        for (const auto& d : FactorySamples::tonalLibrary())
            if (d.name == name)
                return d;
        ADD_FAILURE() << "no definition " << name;
        return FactorySamples::tonalLibrary().front();
    }
}

TEST (TonalSamples, TheListRendersItsNominalLengths)
{
    const auto& list = FactorySamples::tonalLibrary();
    ASSERT_EQ (list.size(), 26u);

    // At 44100 samples per second these lengths are 1.2 s, 0.25 s and 2.5 s.
    struct Case { const char* name; size_t length; };
    for (const auto& c : { Case { "Kick 808", 52920 }, { "Hat Closed", 11025 }, { "Vocal Ah", 110250 } })
        EXPECT_EQ (tonal (c.name).generate().size(), c.length) << c.name;

    // Indexed directly by type, so it needs places up to 4. The three counts below add up to the
    // 26 entries.
    int counts[5] = {};
    for (const auto& d : list)
    {
        EXPECT_TRUE (d.type == 1 || d.type == 3 || d.type == 4) << d.name;
        ++counts[d.type];
        EXPECT_FALSE (d.folder.contains ("/")) << d.name;
    }
    EXPECT_EQ (counts[1], 10);
    EXPECT_EQ (counts[3], 8);
    EXPECT_EQ (counts[4], 8);
    EXPECT_EQ (list[6].settings.size(), 4u);
    EXPECT_STREQ (list[10].settings[2].key, "GrDensity");
    EXPECT_EQ (list[10].settings[2].value, 40.0f);
}

TEST (TonalSamples, VowelPositionsInterpolateTheFormantRows)
{
    struct Case { double position; double f1, f2, f3; };
    // Positions below 0 give the first row. The results for 3.6 and 9.0 both fit neighbouring rows
    // starting with 450 and 325: 0.4 * 450 + 0.6 * 325 = 375, while 9.0 gives what position 3.999
    // would, 0.001 * 450 + 0.999 * 325 = 325.125.
    for (const auto& c : { Case { 0.0, 800, 1150, 2900 }, { 3.6, 375, 740, 2650 }, { -2.0, 800, 1150, 2900 },
                           { 2.0, 300, 2200, 3000 }, { 9.0, 325.125, 700.1, 2530.3 } })
    {
        const auto f = FactorySamples::formantsAt (c.position);
        EXPECT_NEAR (f[0], c.f1, 1.0e-9) << c.position;
        EXPECT_NEAR (f[1], c.f2, 1.0e-9) << c.position;
        EXPECT_NEAR (f[2], c.f3, 1.0e-9) << c.position;
    }
}

TEST (TonalSamples, ClapBurstsArriveAtTheirTimes)
{
    // Each burst lifts the level at once; between bursts the level only falls.
    const auto clap = tonal ("Clap").generate();
    // Compares 2 ms on either side of a moment. A burst at 11 or 23 ms must raise the RMS by more
    // than half, and at 17 ms, between the two, it must be falling.
    const auto before = [&] (double t) { return M::rmsOf (clap, t - 0.002, t); };
    const auto after = [&] (double t) { return M::rmsOf (clap, t, t + 0.002); };
    EXPECT_GT (after (0.011), 1.5 * before (0.011));
    EXPECT_GT (after (0.023), 1.5 * before (0.023));
    EXPECT_LT (after (0.017), before (0.017));
}

TEST (TonalSamples, PitchedSamplesSoundAtMiddleC)
{
    for (const auto* name : { "Analog Brass", "Vocal Ah" })
    {
        const auto samples = tonal (name).generate();
        // Starts in the middle of the sample, away from its attack, where the pitch has settled.
        const auto start = samples.size() / 2;
        const auto period = detectPitch (samples.data() + start, 8192, M::rateHz);
        ASSERT_GT (period, 0.0) << name;
        // Rate divided by period is the frequency, and 1200 * log2 of its ratio to middle C is the
        // error in cents. Ten cents is about 1.5 Hz here. The assertion above rules out dividing
        // by a period of 0.
        EXPECT_NEAR (1200.0 * std::log2 (M::rateHz / period / 261.6255653), 0.0, 10.0) << name << " (cents)";
    }
}

TEST (TonalSamples, EveryGeneratorRendersTheSameOnEveryRun)
{
    const M::Figures expected[] = {
#include "TonalSamplesFigures.inc"
    };

    const auto& list = FactorySamples::tonalLibrary();
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto samples = list[i].generate();
        // Calls the same generator object twice, so one that carries random or filter state over
        // from the first call fails.
        ASSERT_EQ (samples, list[i].generate()) << list[i].name;
        // The cast cuts off any fraction of a sample.
        EXPECT_EQ (samples.size(), (size_t) (list[i].seconds * M::rateHz)) << list[i].name;

        const auto f = M::figuresOf (samples);
        if (M::printFigures())
        {
            M::print (f, list[i].name.toRawUTF8());
            continue;
        }
        ASSERT_EQ (std::size (expected), list.size());
        EXPECT_EQ (f.length, expected[i].length) << list[i].name;
        EXPECT_NEAR (f.peak, expected[i].peak, 1.0e-5) << list[i].name;
        EXPECT_NEAR (f.rms, expected[i].rms, 1.0e-5) << list[i].name;
    }
}

} // namespace tonalSamplesTest
