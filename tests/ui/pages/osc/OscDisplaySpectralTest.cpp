/*
 * Checks the pictures of the spectral source against a tone whose pitch changes halfway, so that
 * time and frequency can be told apart in the result. analysedTone() builds and installs the
 * sample, and painting then fills the cached spectrogram image and its build counter, which the
 * tests read directly. The warp preview is tested without painting, by comparing frames of 1025
 * magnitudes with the voice's own gate function and with frames computed without history.
 */
#include "OscDisplayTestSupport.h"

#include "engine/osc/SpectralWarp.h"
#include "plugin/OscSources.h"
#include "plugin/content/OscContentState.h"

#include <cmath>

namespace oscDisplaySpectralTest
{

/*  The spectral pictures: the level scale, the spectrogram cache and what rebuilds it, and
    the warp preview.
*/
struct OscSpectralViews : OscDisplayFixture
{
    std::unique_ptr<OscDisplay> d;

    /** An analysed tone on oscillator A: 440 Hz for the first half, 2 kHz for the second. */
    SampleData::Ptr analysedTone (int length = 24000)
    {
        SampleData::Ptr sample (new SampleData());
        sample->name = "tone";
        sample->sampleRate = 48000.0;
        for (int i = 0; i < length; ++i)
            sample->left.push_back (0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (i < length / 2 ? 440.0 : 2000.0) * i / 48000.0));
        // The analysis runs before the sample is handed to the oscillator, so the display finds
        // the spectral frames ready at its first paint.
        sample->prepare (true);
        auto sources = processor->oscillatorContent().getPendingSources (0);
        sources.sample = sample;
        processor->oscillatorContent().setOscSources (0, sources);
        return sample;
    }

    void SetUp() override
    {
        set ("osc1Type", 4.0f);
        d = makeDisplay();
    }

    // Returns the running total since the display was made, not the builds of this one paint, so
    // an unchanged number means the cache was reused.
    int rebuildsAfterPaint()
    {
        paint (*d);
        return d->spectrogramBuilds;
    }
};

TEST_F (OscSpectralViews, LevelsSpanEightyDecibels)
{
    std::vector<float> frame (1025, 0.0f);
    struct Case { float magnitude, level; };
    // 512 is full level. A hundredth of it is 40 dB down and gives 0.5, a ten-thousandth is 80 dB
    // down and gives 0, and louder or zero magnitudes are held at the ends.
    for (const auto c : { Case { 512.0f, 1.0f }, Case { 5.12f, 0.5f }, Case { 0.0512f, 0.0f }, Case { 0.0f, 0.0f },
                          Case { 5120.0f, 1.0f } })
    {
        frame[10] = c.magnitude;
        // Bins are 48000 / 2048 = 23.4375 Hz wide; asking for the middle of bin 10 keeps rounding
        // from picking a neighbour.
        EXPECT_NEAR (OscDisplay::spectrumLevel (frame.data(), 10.5f * 23.4375f, 23.4375f), c.level, 1e-5f) << c.magnitude;
    }
    frame[1] = 512.0f;
    EXPECT_NEAR (OscDisplay::spectrumLevel (frame.data(), 1.0f, 23.4375f), 1.0f, 1e-6f) << "bin held at 1";
}

TEST_F (OscSpectralViews, TheSpectrogramRebuildsOnlyForVisibleChanges)
{
    analysedTone();
    EXPECT_EQ (d->warpCacheKey(), "");
    EXPECT_EQ (rebuildsAfterPaint(), 1);
    keep (paint (*d), "spectrogram");

    set ("osc1SpPos", 0.7f);
    EXPECT_EQ (rebuildsAfterPaint(), 1) << "moving the position only moves its line";

    set ("osc1Warp1Mode", 66.0f);
    set ("osc1Warp1Amt", 0.5f);
    EXPECT_EQ (d->warpCacheKey(), "66:100/" + juce::String ((int) d->paramValue ("Warp2Mode")) + ":"
                                      + juce::String ((int) std::nearbyint (200.0 * d->paramValue ("Warp2Amt"))));
    EXPECT_EQ (rebuildsAfterPaint(), 2);
    // 200 x 0.502 = 100.4 still rounds to 100, so the key stays the same; 0.51 gives 102 and
    // forces a build.
    set ("osc1Warp1Amt", 0.502f);
    EXPECT_EQ (rebuildsAfterPaint(), 2) << "round (200 x amount) unchanged";
    set ("osc1Warp1Amt", 0.51f);
    EXPECT_EQ (rebuildsAfterPaint(), 3);

    d->setBounds (0, 0, 300, 150);
    EXPECT_EQ (rebuildsAfterPaint(), 4);
}

TEST_F (OscSpectralViews, TheSpectrogramShowsTimeAcrossAndPitchUp)
{
    analysedTone();
    paint (*d);
    const auto& image = d->spectrogramImage;
    // Rows follow a logarithmic scale from 20 Hz at the bottom to 20 kHz at the top. 440 Hz lies
    // about 45 % of the way up and 2 kHz two thirds.
    const auto rowOf = [&] (float hz) { return (int) ((1.0f - std::log (hz / 20.0f) / std::log (1000.0f)) * (image.getHeight() - 1)); };
    // A quarter and three quarters across are the middles of the two tones, well away from the
    // change between them.
    const auto left = image.getWidth() / 4, right = 3 * image.getWidth() / 4;
    EXPECT_GT (image.getPixelAt (left, rowOf (440.0f)).getAlpha(), 60);
    EXPECT_LT (image.getPixelAt (left, rowOf (2000.0f)).getAlpha(), 30);
    EXPECT_GT (image.getPixelAt (right, rowOf (2000.0f)).getAlpha(), 60);
    EXPECT_LT (image.getPixelAt (right, rowOf (440.0f)).getAlpha(), 30);
}

TEST_F (OscSpectralViews, CutsShadeOnlyInsideTheAudibleRange)
{
    analysedTone();
    // Paints afresh on each call, so a probe shows the cuts as they are set at that moment.
    const auto at = [&] (int y) { return paint (*d).getPixelAt (200, y); };
    const auto top = at (8), bottom = at (212);
    set ("osc1SpLowCut", 1000.0f);
    set ("osc1SpHighCut", 1000.0f);
    EXPECT_LT (at (212).getBrightness(), bottom.getBrightness() + 1e-6f);
    EXPECT_LT (at (8).getBrightness(), top.getBrightness() + 1e-6f);
    // These are the ends of the range, where nothing is left to shade, so the exact earlier pixels
    // must return.
    set ("osc1SpLowCut", 20.0f);
    set ("osc1SpHighCut", 20000.0f);
    EXPECT_EQ (at (212), bottom);
    EXPECT_EQ (at (8), top);
}

TEST_F (OscSpectralViews, ThePreviewWarpsLikeTheVoiceAndSmearsAlongTime)
{
    const auto sample = analysedTone();
    std::vector<float> plain, warped, history;
    d->warpSpectralFrame (*sample, 5, plain, nullptr);
    ASSERT_EQ (plain.size(), 1025u);

    // Gate at full amount: the same result as the voice's gate on the plain frame.
    set ("osc1Warp1Mode", 70.0f);
    set ("osc1Warp1Amt", 1.0f);
    d->warpSpectralFrame (*sample, 5, warped, nullptr);
    auto gated = plain;
    spectralGate (gated.data(), nullptr, 1.0f);
    // The tolerance grows with the magnitude, since float rounding in a large bin exceeds any
    // small fixed limit.
    for (size_t b = 0; b < gated.size(); ++b)
        ASSERT_NEAR (warped[b], gated[b], 1e-4f + 1e-4f * gated[b]) << b;

    // Smear: the 2 kHz frame seen after 440 Hz frames keeps some 440 Hz.
    set ("osc1Warp1Mode", 66.0f);
    set ("osc1Warp1Amt", 1.0f);
    // 440 / 23.4375 = 18.8, so the tone peaks in bin 19.
    const auto bin440 = (size_t) std::lround (440.0 / (48000.0 / 2048.0));
    // The same history goes through both calls, and their order matters: the early 440 Hz frame
    // fills it, then the late 2 kHz frame picks up what remains. The fresh frame gets no history
    // and so serves as the comparison.
    d->warpSpectralFrame (*sample, 5, warped, &history);
    const auto last = sample->mid.frameCount - 5;
    d->warpSpectralFrame (*sample, last, warped, &history);
    std::vector<float> fresh;
    d->warpSpectralFrame (*sample, last, fresh, nullptr);
    EXPECT_GT (warped[bin440], fresh[bin440] + 1.0f);
}

TEST_F (OscSpectralViews, TheThreeDStackFollowsThePositionWithoutVoices)
{
    analysedTone();
    d->setView3D (true);
    // With no voice sounding, the stack has to take its position from the osc1SpPos parameter.
    clearVoices (0);
    set ("osc1SpPos", 0.0f);
    const auto front = paint (*d);
    keep (front, "spectrum-3d");
    set ("osc1SpPos", 1.0f);
    const auto back = paint (*d);
    int differing = 0;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2)
            differing += front.getPixelAt (x, y) != back.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 50);
    // Comes after the paints because it is measured against spectrumArea. The slice at the far
    // end, 1, starts 22 % of the area's width in from the left.
    const auto path = d->spectrumSlicePath (1.0f);
    EXPECT_NEAR (path.getBounds().getX(), d->spectrumArea.getX() + 0.22f * d->spectrumArea.getWidth(), 0.5f);
}

} // namespace oscDisplaySpectralTest
