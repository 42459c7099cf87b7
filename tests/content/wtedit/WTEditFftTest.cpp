/*
 * Checks the transform between a frame of 2048 samples and its 1025 harmonics in both directions.
 * Analysis is scaled so that a harmonic's magnitude is its peak amplitude, while resynthesis
 * leaves out the mean and the highest harmonic. A round trip therefore returns the frame without
 * those two parts, which the tests allow for.
 */
#include "content/wtedit/WTEditFixtures.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace wtEditFftTest
{

using namespace WTEditFixtures;

TEST (WTEditFft, SineAnalysesToItsPeakAmplitudeAndRisingPhase)
{
    WTEdit::Fft fft;
    // A phase of minus a quarter turn makes the cosine a rising sine.
    const auto spectrum = fft.analyse (partials ({ { 3, 0.5, -twoPi / 4 } }));

    ASSERT_EQ (spectrum.size(), 1025u);
    EXPECT_NEAR (std::abs (spectrum[3]), 0.5, 1.0e-6);
    EXPECT_NEAR (std::arg (spectrum[3]), -twoPi / 4, 1.0e-5);
    for (size_t k = 0; k < spectrum.size(); ++k)
        if (k != 3)
        {
            EXPECT_LT (std::abs (spectrum[k]), 1.0e-6) << "harmonic " << k;
        }
}

TEST (WTEditFft, ConstantAnalysesToItsMeanAtHarmonicZero)
{
    WTEdit::Fft fft;
    const auto spectrum = fft.analyse (Frame (2048, 0.25f));

    // Harmonic 0 holds the mean itself, without the doubling that the other harmonics need to show
    // a peak amplitude.
    EXPECT_NEAR (spectrum[0].real(), 0.25f, 1.0e-7);
    EXPECT_NEAR (spectrum[0].imag(), 0.0f, 1.0e-7);
    EXPECT_LT (std::abs (spectrum[1]), 1.0e-7);
}

TEST (WTEditFft, ResynthesisReturnsTheFrameWithoutMeanAndNyquist)
{
    WTEdit::Fft fft;
    // The fixed seed repeats the same frame on each run; the added 0.2 gives it a clear mean to
    // lose.
    juce::Random random (7);
    Frame frame (2048);
    for (auto& s : frame)
        s = 0.2f + 0.5f * (random.nextFloat() * 2.0f - 1.0f);

    // Harmonic 1024 alternates between +1 and -1, so this sum divided by 2048 is its amplitude. It
    // is subtracted with the matching sign below.
    double alternating = 0.0;
    for (size_t n = 0; n < frame.size(); ++n)
        alternating += (n % 2 == 0 ? 1.0 : -1.0) * frame[n];
    alternating /= 2048.0;

    const auto offset = mean (frame);
    const auto back = fft.resynthesise (fft.analyse (frame));

    ASSERT_EQ (back.size(), 2048u);
    double worst = 0.0;
    for (size_t n = 0; n < frame.size(); ++n)
    {
        const auto expected = frame[n] - offset - (n % 2 == 0 ? alternating : -alternating);
        worst = std::max (worst, std::abs (back[n] - expected));
    }
    EXPECT_LT (worst, 1.0e-6);
    EXPECT_NEAR (mean (back), 0.0, 1.0e-7);
}

TEST (WTEditFft, CalibrationHidesTheEnginesInverseScaling)
{
    // The library's engine divides its inverse by its size; engines that do not (or scale
    // otherwise) are stood in for by a gain on the inverse's output.
    WTEdit::Fft dividing;
    EXPECT_NEAR (dividing.getScale(), 1.0f, 1.0e-6f);

    const auto frame = partials ({ { 1, 0.8, 0.3 }, { 7, 0.1, -1.0 }, { 300, 0.05, 2.0 } }, 0.1);
    const auto reference = dividing.resynthesise (dividing.analyse (frame));
    EXPECT_NEAR (std::abs (harmonic (reference, 7)), 0.1, 1.0e-6);

    for (const auto gain : { 1024.0f, 2048.0f, 0.25f })
    {
        WTEdit::Fft other (gain);
        // The measured scale cancels the gain: 1024 gives 1/1024 and 0.25 gives 4.
        EXPECT_NEAR (other.getScale() * gain, 1.0f, 1.0e-6f) << "gain " << gain;
        EXPECT_LT (maxDifference (other.resynthesise (other.analyse (frame)), reference), 1.0e-6) << "gain " << gain;
    }
}

TEST (WTEditFft, ShortInputsAreReadAsPaddedWithZeros)
{
    WTEdit::Fft fft;

    // A spectrum of four values gives harmonics 1 to 3 only.
    WTEdit::Spectrum spectrum (4);
    spectrum[2] = std::polar (0.5f, WTEdit::sinePhase);
    // The mean is dropped in resynthesis, so even this large value must leave no trace in the
    // frame.
    spectrum[0] = 3.0f;
    const auto frame = fft.resynthesise (spectrum);
    EXPECT_LT (maxDifference (frame, partials ({ { 2, 0.5, -twoPi / 4 } })), 1.0e-6);

    const auto silent = fft.resynthesise ({});
    EXPECT_EQ (silent, Frame (2048, 0.0f));

    // Half a frame of ones: its mean is 0.5 of the full frame.
    EXPECT_NEAR (fft.analyse (Frame (1024, 1.0f))[0].real(), 0.5f, 1.0e-6f);
}

TEST (WTEditFft, TransformsDoNotAllocateIntoSizedBuffers)
{
    WTEdit::Fft fft;
    const auto frame = partials ({ { 5, 0.5 } });
    WTEdit::Spectrum spectrum (1025);
    Frame out (2048);

    // Created after the transform and both buffers, so that only the two calls are counted; the
    // count is read before the comparison, which is not part of the promise.
    AllocationCounter counter;
    fft.analyse (frame.data(), (int) frame.size(), spectrum);
    fft.resynthesise (spectrum, out);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_LT (maxDifference (out, frame), 1.0e-6);
}

} // namespace wtEditFftTest
