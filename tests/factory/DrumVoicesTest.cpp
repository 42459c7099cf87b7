/*
 * Renders drum voices, by table index or through a single renderer, and checks length, silence,
 * envelope, spectrum and repeatability. Several tests render one sound twice with a single
 * argument changed, so that what both renders share cancels in a ratio or a difference. The last
 * test compares the voices with reference figures from DrumVoicesFigures.inc, or prints new
 * figures when printFigures() is true.
 */
#include "FactoryAudioMeasures.h"
#include "factory/DrumVoices.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

namespace drumVoicesTest
{

using namespace DrumVoices;
namespace M = FactoryAudioMeasures;

TEST (DrumVoices, LengthsFollowTheVoiceTable)
{
    // At 44100 Hz, 1.4 s is 61740 samples and 0.35 s is 15435. The expected 61739 and 15434 are
    // one less, so rounding these products to the nearest sample instead of truncating them would
    // fail here.
    struct Case { int voice; size_t length; };
    for (const auto& c : { Case { 0, 61739 }, { 18, 114660 }, { 6, 15434 }, { 13, 11025 }, { 34, 13230 }, { 20, 26460 }, { 22, 8820 } })
        EXPECT_EQ (renderDrumVoice (c.voice).size(), c.length) << "voice " << c.voice;

    // An index on either side of the table yields 100 zeros, not an empty vector.
    for (auto outside : { 36, -1, 1000 })
        EXPECT_EQ (renderDrumVoice (outside), std::vector<float> (100, 0.0f)) << outside;

    EXPECT_TRUE (renderKick (160, 46, 0.035, 0.55, 0.02, 0.25, 1.4, 0.0).empty());
    EXPECT_TRUE (renderHat (0.045, 1.0, -1.0, 0.35, 4).empty());
}

TEST (DrumVoices, FadedVoicesStartAtZero)
{
    // Kicks, snares, hats, cymbals and toms fade in from a factor of 0.
    for (auto voice : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 23, 24, 25, 28, 29, 30, 31, 32, 33 })
        EXPECT_EQ (renderDrumVoice (voice)[0], 0.0f) << "voice " << voice;
}

TEST (DrumVoices, LoFiVoicesSitOnTheirBitGrid)
{
    struct Case { int voice; float steps; };
    for (const auto& c : { Case { 3, 2048.0f }, Case { 9, 512.0f } })
    {
        // Scaling a float by a power of two changes only its exponent, so the comparison can be
        // exact: 3/512 times 512 is 3, while a sample between two steps leaves a fraction.
        // Counting gives one failure per voice instead of thousands.
        int offGrid = 0;
        for (auto s : renderDrumVoice (c.voice))
            offGrid += (s * c.steps != std::round (s * c.steps)) ? 1 : 0;
        EXPECT_EQ (offGrid, 0) << "voice " << c.voice;
    }
}

TEST (DrumVoices, GuiroStopsBurstingAtPointTwoSeconds)
{
    const auto guiro = renderDrumVoice (34);
    // Starts at sample 9261 and runs to the end at 13230. The zeros must be exact, so a decay that
    // merely becomes inaudible fails.
    for (size_t i = (size_t) std::ceil (0.21 * M::rateHz); i < guiro.size(); ++i)
        ASSERT_EQ (guiro[i], 0.0f) << "sample " << i;

    // With no burst after 0.2 s the last 10 ms only decay.
    EXPECT_LT (M::rmsOf (guiro, 0.205, 0.21), 0.5 * M::rmsOf (guiro, 0.195, 0.2));
    // The ratio alone would also hold between two very faint stretches, so the earlier one needs a
    // real level.
    EXPECT_GT (M::rmsOf (guiro, 0.195, 0.2), 0.01);
}

TEST (DrumVoices, ShakerWithoutJingleHoldsNoSquarePartials)
{
    const auto plain = renderShaker (0.012, 0.045, 7200, 0, 0.2, 8);
    EXPECT_EQ (renderDrumVoice (26), plain);

    // Same seed, same noise: what a jingle level adds is the square partials alone.
    const auto jingled = renderShaker (0.012, 0.045, 7200, 0.8, 0.2, 8);
    std::vector<float> difference (plain.size());
    for (size_t i = 0; i < plain.size(); ++i)
        difference[i] = jingled[i] - plain[i];
    EXPECT_GT (M::rmsOf (difference, 0.0, 0.2), 1.0e-3);
}

TEST (DrumVoices, ASingleClapBurstUsesTheTailDecayAtFullWeight)
{
    // Same noise and filters, so the ratio of two renders is the ratio of their envelopes.
    const auto tail = renderClap (1, 0.011, 0.14, 1300, 1.4, 0.05, 3);
    const auto shortBurst = renderClap (2, 1.0, 0.14, 1300, 1.4, 0.05, 3);  // the second burst starts after the end
    for (size_t i : { 10u, 100u, 400u })
    {
        const auto t = (double) i / M::rateHz;
        ASSERT_NE (shortBurst[i], 0.0f);
        // With one burst, that burst is the tail: weight 1, decay 0.14 s. With two, the first has
        // weight 0.8 and decay 0.006 s. At sample 100, t is 2.27 ms and the ratio is 0.984 / (0.8
        // * 0.685), about 1.79.
        const auto want = std::exp (-t / 0.14) / (0.8 * std::exp (-t / 0.006));
        EXPECT_NEAR (tail[i] / shortBurst[i], want, 1.0e-4 * want) << i;
    }
}

TEST (DrumVoices, KickDriveOfOneDoesNotSaturate)
{
    const auto kick = [] (double drive) { return renderKick (200, 50, 0.03, 0.22, 0.015, 0.6, drive, 0.2); };
    EXPECT_EQ (kick (1.0), kick (0.5));
    EXPECT_NE (kick (1.0), kick (1.5));

    // A hold time of 0 decays from the first sample.
    const auto fast = renderKick (200, 50, 0.03, 0.02, 0.0, 0.0, 1.0, 0.2);
    const auto slow = renderKick (200, 50, 0.03, 100.0, 0.0, 0.0, 1.0, 0.2);
    for (size_t i : { 30u, 441u, 2000u })
    {
        const auto t = (double) i / M::rateHz;
        // Both kicks share their pitch sweep, so dividing leaves only the decays. At sample 441, t
        // is 0.01 s and the ratio is exp(-0.5) / exp(-0.0001), about 0.607. Saturation would bend
        // this ratio, hence the drive of 1.
        const auto want = std::exp (-t / 0.02) / std::exp (-t / 100.0);
        EXPECT_NEAR (fast[i] / slow[i], want, 1.0e-4 * want) << i;
    }
}

TEST (DrumVoices, ListenersHearTheVoicesTheyAreNamedFor)
{
    const auto kick = renderDrumVoice (0);
    EXPECT_NEAR (SignalMeasures::zeroCrossingFrequency (kick.data(), (size_t) (0.2 * M::rateHz), (size_t) (0.8 * M::rateHz), M::rateHz),
                 46.0, 1.0);

    // Bins lie about 5.4 Hz apart, so 10 Hz allows an error of one bin: 2450 Hz falls nearest bin
    // 455, at 2449.4 Hz.
    EXPECT_NEAR (M::strongestHz (M::spectrum (renderDrumVoice (21))), 2450.0, 10.0) << "Clave";

    const auto cowbell = M::strongestHz (M::spectrum (renderDrumVoice (20)));
    EXPECT_GT (cowbell, 2300.0);
    EXPECT_LT (cowbell, 3000.0);

    EXPECT_GT (M::centroidHz (M::spectrum (renderDrumVoice (14))), 6000.0) << "Hat Closed";
}

TEST (DrumVoices, EveryVoiceRendersTheSameOnEveryRun)
{
    const M::Figures expected[] = {
#include "DrumVoicesFigures.inc"
    };

    for (int voice = 0; voice < numVoices; ++voice)
    {
        const auto first = renderDrumVoice (voice);
        ASSERT_EQ (first, renderDrumVoice (voice)) << "voice " << voice;

        const auto f = M::figuresOf (first);
        // In print mode the loop skips the checks below, including the table size, so figures can
        // be printed for a voice table that has grown. The rows come out as initialisers in the
        // form that expected[] takes.
        if (M::printFigures())
        {
            M::print (f, juce::String ("voice " + juce::String (voice)).toRawUTF8());
            continue;
        }
        ASSERT_EQ (std::size (expected), (size_t) numVoices);
        const auto& e = expected[voice];
        EXPECT_EQ (f.length, e.length) << "voice " << voice;
        EXPECT_NEAR (f.peak, e.peak, 1.0e-5) << "voice " << voice;
        EXPECT_NEAR (f.rms, e.rms, 1.0e-5) << "voice " << voice;
    }
}

} // namespace drumVoicesTest
