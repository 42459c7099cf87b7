#include "NoiseTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace voiceNoiseTest
{

namespace
{
    /** Prints the figures of FixedSeedFigures instead of checking them, for review. */
    constexpr bool printFigures = false;

    constexpr int subBlock = 32;

    enum class Sample
    {
        none,
        oneShot,  ///< a 960-sample ramp at 48 kHz, played once
        looped,   ///< the same at 44.1 kHz, looped, pitched up
    };

    struct Figures
    {
        const char* what;
        int type;
        float color, stereo, cutoffHz;
        Sample sample;
        float firstLeft, firstRight;
        double sumLeft, sumRight;  ///< of the first 2000 samples
    };

    /** Plays 2000 samples of one case, set up every sub-block; their first sample and sums. */
    void play (const Figures& c, float& firstLeft, float& firstRight, double& sumLeft, double& sumRight)
    {
        NoiseTest::Rig rig;
        NoiseTest::set (rig.refs.noiseType, (float) c.type);
        NoiseTest::set (rig.refs.noiseColor, c.color);
        NoiseTest::set (rig.refs.noiseStereo, c.stereo);
        NoiseTest::set (rig.refs.noiseCutoff, c.cutoffHz);
        NoiseTest::set (rig.refs.noiseOneShot, c.sample == Sample::oneShot ? 1.0f : 0.0f);
        if (c.sample == Sample::looped)
            NoiseTest::set (rig.refs.noisePitch, 0.6f);
        if (c.sample != Sample::none)
            rig.loadRamp (960, c.sample == Sample::looped ? 44100.0 : NoiseTest::rate);

        rig.noise.start (0.0, 0.0);
        sumLeft = sumRight = 0.0;
        for (int i = 0; i < 2000; ++i)
        {
            if (i % subBlock == 0)
                rig.setup();
            const auto s = rig.noise.renderNoise (rig.random);
            if (i == 0)
            {
                firstLeft = s.left;
                firstRight = s.right;
            }
            sumLeft += s.left;
            sumRight += s.right;
        }
    }
}

// The figures are what a voice seeded with 1234 made of these settings. The sums take in
// every sample and every draw from the generator: any change in the arithmetic, its order or
// the draws changes them, which is a change of sound, not a matter for a tolerance.
TEST (VoiceNoise, FixedSeedFigures)
{
    const Figures cases[] = {
        { "white", 0, 1.0f, 1.0f, 20000.0f, Sample::none, -0.705087721f, -0.877648711f, 18.877576030790806, 41.237641200423241 },
        { "pink", 1, 0.5f, 1.0f, 20000.0f, Sample::none, -0.0427684672f, -0.0532354899f, 172.60358800459653, 456.27864017151296 },
        { "crackle", 3, 1.0f, 0.5f, 20000.0f, Sample::none, 0.0f, 0.0f, 0.45736819705587517, 1.6456980515089121 },
        { "velvet", 8, 0.7f, 1.0f, 20000.0f, Sample::none, 1.0f, 0.0f, 21.0, -14.0 },
        { "wind low-passed", 10, 0.6f, 0.5f, 2000.0f, Sample::none, -0.00182347838f, -0.00245298608f, 0.072395348164718598, 0.27392271428834647 },
        { "rain", 11, 0.4f, 1.0f, 20000.0f, Sample::none, -0.00973641593f, 0.00809615012f, 15.755119725130498, 3.8249641305301338 },
        { "metallic", 12, 0.3f, 1.0f, 20000.0f, Sample::none, -0.116836995f, -0.145431325f, 5.4868804598227143, 18.21383732650429 },
        { "white low-passed", 0, 1.0f, 0.3f, 500.0f, Sample::none, -0.000783256837f, -0.000836227089f, 27.741722108061367, 34.032030868678703 },
        { "one-shot sample", 5, 1.0f, 1.0f, 20000.0f, Sample::oneShot, -0.5f, -0.5f, -0.5, -0.5 },
        { "looped sample", 5, 1.0f, 1.0f, 20000.0f, Sample::looped, -0.5f, -0.5f, -99.709724682186788, -99.709724682186788 },
    };

    for (const auto& c : cases)
    {
        float firstLeft = 0.0f, firstRight = 0.0f;
        double sumLeft = 0.0, sumRight = 0.0;
        play (c, firstLeft, firstRight, sumLeft, sumRight);
        if (printFigures)
        {
            std::printf ("%s: %.9g %.9g %.17g %.17g\n", c.what, (double) firstLeft, (double) firstRight, sumLeft, sumRight);
            continue;
        }
        EXPECT_EQ (firstLeft, c.firstLeft) << c.what;
        EXPECT_EQ (firstRight, c.firstRight) << c.what;
        EXPECT_EQ (sumLeft, c.sumLeft) << c.what;
        EXPECT_EQ (sumRight, c.sumRight) << c.what;
    }
}

TEST (VoiceNoise, GeigerFixedSeedFigures)
{
    NoiseTest::Rig rig;
    NoiseTest::set (rig.refs.geigerOn, 1.0f);
    NoiseTest::set (rig.refs.geigerCount, 2000.0f);
    rig.noise.start (0.0, 0.0);

    float firstLeft = 0.0f, firstRight = 0.0f;
    double sumLeft = 0.0, sumRight = 0.0;
    for (int i = 0; i < 48000; ++i)
    {
        if (i % subBlock == 0)
            rig.setup();
        ASSERT_TRUE (rig.noise.clicksSound()) << i;
        const auto s = rig.noise.renderGeiger (1.0f, rig.xorshift);
        if (i == 0)
        {
            firstLeft = s.left;
            firstRight = s.right;
        }
        sumLeft += s.left;
        sumRight += s.right;
    }

    EXPECT_FALSE (rig.noise.noiseActive()) << "the clicks take the noise's place";
    EXPECT_EQ (firstLeft, 0.0391714834f);
    EXPECT_EQ (firstRight, 0.0581485257f);
    EXPECT_EQ (sumLeft, 43.495740376324079);
    EXPECT_EQ (sumRight, 41.322613741450368);
    EXPECT_EQ (rig.noise.clicks(), 1926);
}

TEST (VoiceNoise, GeigerClicksAfterItsCountdownAndRingsOut)
{
    NoiseTest::Rig rig;
    NoiseTest::set (rig.refs.geigerOn, 1.0f);
    NoiseTest::set (rig.refs.geigerCount, 0.5f); // the next click is seconds away
    rig.noise.start (0.0, 100.5);
    rig.setup();

    // The countdown runs out on the 101st sample: silence before it, a click on it.
    for (int i = 0; i < 100; ++i)
    {
        const auto s = rig.noise.renderGeiger (1.0f, rig.xorshift);
        ASSERT_EQ (s.left, 0.0f) << i;
        ASSERT_EQ (s.right, 0.0f) << i;
    }
    EXPECT_EQ (rig.noise.clicks(), 0);
    const auto click = rig.noise.renderGeiger (1.0f, rig.xorshift);
    EXPECT_EQ (rig.noise.clicks(), 1);
    EXPECT_NE (click.left, 0.0f);

    // At level 0 no click follows, but the one that sounds rings out before the geiger
    // counts as silent.
    NoiseTest::set (rig.refs.geigerLevel, 0.0f);
    rig.setup (NoiseTest::Rig::inputs (2));
    auto ringing = 0;
    while (rig.noise.clicksSound() && ringing < 48000)
    {
        rig.noise.renderGeiger (1.0f, rig.xorshift);
        ++ringing;
        if (ringing % subBlock == 0)
            rig.setup (NoiseTest::Rig::inputs (2));
    }
    EXPECT_GT (ringing, 100);
    EXPECT_LT (ringing, 48000);
    EXPECT_EQ (rig.noise.clicks(), 1);
}

TEST (VoiceNoise, OneShotSampleStaysFinishedUntilTheNextStart)
{
    NoiseTest::Rig rig;
    NoiseTest::set (rig.refs.noiseType, 5.0f);
    NoiseTest::set (rig.refs.noiseOneShot, 1.0f);
    rig.loadRamp (960, NoiseTest::rate);
    rig.noise.start (0.5, 0.0);

    // From halfway, at the sample's own rate: 480 samples to its end.
    auto played = 0;
    for (; played < 2000 && ! rig.noise.finished(); ++played)
    {
        if (played % subBlock == 0)
            rig.setup();
        rig.noise.renderNoise (rig.random);
    }
    EXPECT_EQ (played, 480);
    EXPECT_EQ (rig.noise.samplePosition01(), 1.0);

    // Neither more sub-blocks nor switching the one-shot off brings it back.
    NoiseTest::set (rig.refs.noiseOneShot, 0.0f);
    for (int i = 0; i < 4 * subBlock; ++i)
    {
        if (i % subBlock == 0)
            rig.setup();
        const auto s = rig.noise.renderNoise (rig.random);
        ASSERT_EQ (s.left, 0.0f) << i;
        ASSERT_EQ (s.right, 0.0f) << i;
    }
    EXPECT_TRUE (rig.noise.finished());

    rig.noise.start (0.25, 0.0);
    EXPECT_FALSE (rig.noise.finished());
    rig.setup();
    EXPECT_EQ (rig.noise.renderNoise (rig.random).left, -0.25f);
}

TEST (VoiceNoise, SilentSetupKeptOnlyWhileNothingItReadsMoved)
{
    struct Case
    {
        const char* what;
        uint32_t serial;
        bool mixKept;
        float rememberedLevel;
        bool ringingClick;
        bool readsAgain;
    };

    // A silent set-up at serial 3, then the noise switched on behind it: the next set-up
    // sees the switch only when it reads the settings again.
    const Case cases[] = {
        { "same call, plan kept, level settled", 3, true, 1.0f, false, false },
        { "a new call", 5, true, 1.0f, false, true },
        { "the plan moved", 3, false, 1.0f, false, true },
        { "the level ramp on its way", 3, true, 0.5f, false, true },
        { "a click still ringing", 3, true, 1.0f, true, true },
    };

    for (const auto& c : cases)
    {
        NoiseTest::Rig rig;
        rig.noise.start (0.0, 0.0);
        if (c.ringingClick)
        {
            NoiseTest::set (rig.refs.geigerOn, 1.0f);
            rig.setup (NoiseTest::Rig::inputs (1));
            rig.noise.renderGeiger (1.0f, rig.xorshift);
            NoiseTest::set (rig.refs.geigerLevel, 0.0f);
        }
        else
        {
            NoiseTest::set (rig.refs.noiseOn, 0.0f);
        }
        rig.setup (NoiseTest::Rig::inputs (3));
        ASSERT_FALSE (rig.noise.noiseActive()) << c.what;
        ASSERT_EQ (rig.noise.clicksSound(), c.ringingClick) << c.what;

        NoiseTest::set (rig.refs.noiseOn, 1.0f);
        NoiseTest::set (rig.refs.geigerOn, 0.0f);
        auto in = NoiseTest::Rig::inputs (c.serial, c.mixKept);
        in.rememberedLevel = c.rememberedLevel;
        rig.setup (in);
        EXPECT_EQ (rig.noise.noiseActive(), c.readsAgain) << c.what;
    }
}

// The noise and the clicks over the mix's spans: split any way, the lanes, the noise's last
// output and the generators' states come out as over whole sub-blocks, bit for bit, with the
// noise under its strip's gain and pan and the clicks under the amplitude envelope; silent,
// the span writes nothing.
TEST (VoiceNoise, SpansGiveTheWholeSubBlockHoweverSplit)
{
    struct Case
    {
        const char* what;
        bool geiger, ringOut;
    };
    const Case cases[] = { { "noise", false, false }, { "clicks", true, false }, { "the last click ringing out", true, true } };
    std::vector<std::vector<int>> splits { { 0, subBlock }, { 0, 13, 14, subBlock }, {} };
    for (int i = 0; i <= subBlock; ++i)
        splits.back().push_back (i);  // one sample at a time, as the mix's narrow spans run
    constexpr int subBlocks = 64;

    for (const auto& c : cases)
    {
        std::vector<std::vector<float>> played;
        std::vector<uint32_t> xorshifts;
        for (const auto& split : splits)
        {
            NoiseTest::Rig rig;
            NoiseTest::set (rig.refs.noiseType, 2.0f);
            NoiseTest::set (rig.refs.geigerOn, c.geiger ? 1.0f : 0.0f);
            NoiseTest::set (rig.refs.geigerCount, 2000.0f);
            rig.noise.start (0.0, 0.0);

            std::vector<float> out;
            float lastOutput = 0.0f;
            auto clicksAtEnd = true;
            for (int b = 0; b < subBlocks; ++b)
            {
                if (c.ringOut && b == 1)
                    NoiseTest::set (rig.refs.geigerLevel, 0.0f);
                rig.setup();
                std::array<float, subBlock> w, noiseL {}, noiseR {}, clickL {}, clickR {};
                std::array<bool, subBlock> clicked {};
                for (size_t i = 0; i < w.size(); ++i)
                    w[i] = 0.5f + 0.4f * std::sin (0.3f * (float) (b * subBlock + (int) i));
                auto gain = [] (int i) { return 0.25f + 0.01f * (float) i; };
                for (size_t s = 0; s + 1 < split.size(); ++s)
                {
                    const auto made = rig.noise.renderSpan (rig.random, rig.xorshift, gain, 0.9f, 0.6f, w.data(), noiseL.data(),
                                                            noiseR.data(), clickL.data(), clickR.data(), lastOutput, split[s],
                                                            split[s + 1]);
                    EXPECT_EQ (made.noise, ! c.geiger) << c.what;
                    if (! c.ringOut)
                    {
                        EXPECT_EQ (made.clicks, c.geiger) << c.what << ": a click rings in every span at this count";
                    }
                    clicksAtEnd = made.clicks;
                    std::fill (clicked.begin() + split[s], clicked.begin() + split[s + 1], made.clicks);
                }
                // The clicks are silent outside the spans that made them, as the mix
                // places them only then.
                for (size_t i = 0; i < w.size(); ++i)
                    for (const auto x : c.geiger ? std::array<float, 2> { clickL[i], clickR[i] } : std::array<float, 2> { noiseL[i], noiseR[i] })
                        out.push_back (c.geiger && ! clicked[i] ? 0.0f : x);
                if (! c.geiger)
                    out.push_back (lastOutput);
            }
            const auto sounding = std::count_if (out.begin(), out.end(), [] (float x) { return x != 0.0f; });
            EXPECT_GT (sounding, c.ringOut ? 0L : (long) out.size() / 2) << c.what;
            EXPECT_EQ (clicksAtEnd, c.geiger && ! c.ringOut) << c.what << ": rung out before the end";
            played.push_back (out);
            xorshifts.push_back (rig.xorshift);
        }
        for (size_t k = 1; k < played.size(); ++k)
        {
            EXPECT_EQ (played[k], played[0]) << c.what << ", split " << k;
            EXPECT_EQ (xorshifts[k], xorshifts[0]) << c.what << ", split " << k;
        }
    }

    NoiseTest::Rig rig;
    NoiseTest::set (rig.refs.noiseOn, 0.0f);
    rig.noise.start (0.0, 0.0);
    rig.setup();
    std::array<float, subBlock> w {}, lane;
    lane.fill (7.0f);
    float lastOutput = 7.0f;
    const auto made = rig.noise.renderSpan (rig.random, rig.xorshift, [] (int) { return 1.0f; }, 1.0f, 1.0f, w.data(), lane.data(),
                                            lane.data(), lane.data(), lane.data(), lastOutput, 0, subBlock);
    EXPECT_FALSE (made.noise || made.clicks);
    EXPECT_TRUE (std::all_of (lane.begin(), lane.end(), [] (float x) { return x == 7.0f; }));
    EXPECT_EQ (lastOutput, 7.0f);
}

} // namespace voiceNoiseTest
