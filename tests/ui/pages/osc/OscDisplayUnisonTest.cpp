/*
 * Checks the unison overlay of the oscillator display by its pixels: how long the voice bars are,
 * where they stand, when they smear and what the label says. Parameters are set first and one
 * frame is stepped; then the overlay level, and where needed the voice positions, are written
 * straight into the display before painting. Brightness is read in narrow columns around the
 * expected bars.
 */
#include "ui/pages/osc/OscDisplayTestSupport.h"

namespace oscDisplayUnisonTest
{

using OscUnisonOverlay = OscDisplayFixture;

namespace
{
    const juce::Rectangle<float> content { 8.0f, 6.0f, 384.0f, 208.0f };   // span 22 .. 212

    // Runs the overlay painter alone on opaque black, so brightness comes from the overlay and not
    // from the rest of the display.
    juce::Image paintOverlay (OscDisplay& d)
    {
        juce::Image image (juce::Image::ARGB, d.getWidth(), d.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        d.paintUnisonOverlay (g, content);
        return image;
    }

    /** The brightest pixel of row y between x - 3 and x + 3. */
    int near (const juce::Image& image, float x, int y)
    {
        // Seven columns are read, 197 to 203 for x = 200, so a bar drawn a pixel or two off still
        // counts.
        int best = 0;
        for (int i = (int) x - 3; i <= (int) x + 3; ++i)
            best = juce::jmax (best, OscDisplayFixture::brightness (image, i, y));
        return best;
    }
}

TEST_F (OscUnisonOverlay, OneVoiceStandsAtTheCentreAtFullLengthWhateverTheBlend)
{
    auto d = makeDisplay();
    set ("osc1UniVoices", 1.0f);
    step (*d);
    d->unisonOverlay = 1.0f;
    for (const auto blend : { 0.0f, 1.0f })
    {
        // No frame is stepped after this, so the new blend has to take effect while painting.
        set ("osc1UniBlend", blend);
        const auto image = paintOverlay (*d);
        // 0.95 of the 190-pixel span: the tip at 31.5.
        EXPECT_GT (near (image, 200.0f, 205), 450) << blend;
        EXPECT_GT (near (image, 200.0f, 36), 450) << blend;
        EXPECT_LT (near (image, 200.0f, 26), 200) << blend;
    }
}

TEST_F (OscUnisonOverlay, OuterVoicesShortenWithTheBlendAndTheLabelNamesTheSettings)
{
    auto d = makeDisplay();
    set ("osc1UniVoices", 3.0f);
    set ("osc1UniDetune", 1.0f);
    set ("osc1UniBlend", 0.0f);
    step (*d);
    d->unisonOverlay = 1.0f;
    auto image = paintOverlay (*d);
    keep (image, "unison-overlay-3-voices");
    // Voice 1 at 0.96 of the width: 0.365 of the span, its tip at 142.65.
    const auto x1 = 8.0f + 384.0f * 0.96f;
    EXPECT_GT (near (image, x1, 150), 300);
    EXPECT_LT (near (image, x1, 134), 100);

    set ("osc1UniBlend", 1.0f);
    image = paintOverlay (*d);
    EXPECT_GT (near (image, x1, 40), 300);

    EXPECT_EQ (OscDisplay::unisonLabel (7, 0.5f, 1), "UNISON 7   DETUNE 50%   SUPER");
    EXPECT_EQ (OscDisplay::unisonLabel (1, 0.125f, 9), "UNISON 1   DETUNE 12%   ");
}

TEST_F (OscUnisonOverlay, MotionBlurOnlyWhileFastAndSlowPositionsDiffer)
{
    auto d = makeDisplay();
    set ("osc1UniVoices", 1.0f);
    step (*d);
    d->unisonOverlay = 1.0f;
    d->unisonFast[0] = 0.5f;

    d->unisonSlow[0] = 0.6f;     // 38 px apart
    const auto blurred = paintOverlay (*d);
    d->unisonSlow[0] = 0.5015f;  // under 0.75 px
    const auto settled = paintOverlay (*d);
    // The fast position is x 200 and the slow one 238.4, so 214.4 lies between them, where a
    // settled bar does not reach. 0.0015 * 384 is 0.58 px.
    EXPECT_GT (near (blurred, 214.4f, 205), near (settled, 214.4f, 205) + 40);

    // Over the whole display, the overlay is drawn when it is up.
    set ("osc1Type", 1.0f);
    d->unisonOverlay = 0.0f;
    const auto without = paint (*d);
    d->unisonOverlay = 1.0f;
    d->unisonSlow[0] = 0.5f;
    const auto with = paint (*d);
    keep (with, "unison-overlay-over-display");
    EXPECT_TRUE (differIn (without, with, { 195, 40, 10, 160 }));
}

} // namespace oscDisplayUnisonTest
