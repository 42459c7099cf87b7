/*
 * Feeds analyseSpectrum constant signals and sines and checks the frames it produces: how many
 * there are, the magnitude of each bin, and the frequency measured for each bin, in units of bins.
 * Windows are 2048 samples long and start 512 samples apart, and audio shorter than one window is
 * padded with zeros to fill a single frame.
 */
#include "engine/tables/SpectralAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace spectralAnalysisTest
{

namespace
{
    constexpr double twoPi = 6.283185307179586;

    /** A sine at a frequency given in analysis bins. */
    std::vector<float> sineAtBin (double bin, size_t n)
    {
        std::vector<float> x (n);
        // The sine makes `bin` cycles per window, so bin 100 has a period of 2048 / 100 = 20.48
        // samples.
        for (size_t i = 0; i < n; ++i)
            x[i] = (float) std::sin (twoPi * bin * (double) i / SpectralAnalysis::windowSize);
        return x;
    }

    float at (const std::vector<float>& v, int frame, int bin)
    {
        return v[(size_t) frame * SpectralAnalysis::binsPerFrame + (size_t) bin];
    }
}

TEST (SpectralAnalysis, FrameCountFollowsWindowAndHop)
{
    // A second frame needs a full hop beyond the first window: 2559 samples stay at one frame and
    // 2560 = 2048 + 512 give two. Even empty audio yields one frame.
    const std::pair<size_t, int> cases[] = { { 0, 1 }, { 100, 1 }, { 2559, 1 }, { 2560, 2 }, { 44100, 83 } };
    for (const auto& [length, frames] : cases)
    {
        SpectralAnalysis a;
        analyseSpectrum (a, std::vector<float> (length, 0.25f), INT64_MAX);
        EXPECT_EQ (a.frameCount, frames) << length;
        EXPECT_EQ (a.magnitudes.size(), (size_t) frames * SpectralAnalysis::binsPerFrame) << length;
        EXPECT_EQ (a.frequencies.size(), a.magnitudes.size()) << length;
    }

    SpectralAnalysis limited;
    analyseSpectrum (limited, std::vector<float> (44100, 0.25f), 2560);
    EXPECT_EQ (limited.frameCount, 2) << "only the first `limit` samples count";
}

TEST (SpectralAnalysis, SteadySineMeasuresItsFrequencyInBins)
{
    // One frequency sits on a bin centre and the other a quarter of the way to the next, where bin
    // 100 has to report 100.25 and not its own centre.
    for (const auto bin : { 100.0, 100.25 })
    {
        SpectralAnalysis a;
        analyseSpectrum (a, sineAtBin (bin, 44100), INT64_MAX);
        ASSERT_EQ (a.frameCount, 83);

        const auto peak = (int) std::lround (bin);
        EXPECT_FLOAT_EQ (at (a.frequencies, 0, peak), (float) peak) << "frame 0 holds the bin centres";
        // Starts at frame 1 because frame 0 reports only bin centres. The tolerance is wider for
        // the frequency between bins.
        for (int f = 1; f < a.frameCount; ++f)
            EXPECT_NEAR (at (a.frequencies, f, peak), bin, bin == 100.0 ? 1.0e-3 : 0.01) << "bin " << bin << ", frame " << f;

        // A unit sine under a 2048-point Hann window peaks near 2048 / 4.
        EXPECT_GT (at (a.magnitudes, 5, peak), 400.0f);
        EXPECT_LT (at (a.magnitudes, 5, peak + 10), 1.0f);
    }
}

TEST (SpectralAnalysis, ShortAudioIsZeroPadded)
{
    SpectralAnalysis a;
    // Only the rising half of the window meets audio. Its values average 0.5 over 1024 samples,
    // but the window starts at zero, which leaves 512 - 0.5 = 511.5.
    analyseSpectrum (a, std::vector<float> (1024, 1.0f), INT64_MAX);
    ASSERT_EQ (a.frameCount, 1);

    // DC: the sum of the first 1024 values of the periodic Hann window.
    EXPECT_NEAR (at (a.magnitudes, 0, 0), 511.5f, 0.01f);
    for (int k = 0; k < SpectralAnalysis::binsPerFrame; ++k)
        EXPECT_FLOAT_EQ (at (a.frequencies, 0, k), (float) k);
}

} // namespace spectralAnalysisTest
