/*
 * Checks the sub oscillator's wave display and the noise display, both through their static
 * calculations and by the colour of painted pixels. The noise display has two modes, a computed
 * preview for the noise types and a peak view for a loaded sample. Its timerCallback picks the
 * mode from the processor and reports a change, so the tests call it by hand after they change the
 * source.
 */
#include "plugin/content/NoiseCycle.h"
#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/NoiseView.h"

#include "engine/EngineMonitor.h"
#include "support/GuiTestSupport.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/pages/osc/SubWave.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace noiseDisplaysTest
{

namespace
{
struct NoiseDisplaysTest : WidgetFixture
{
    // Held by the fixture, so the same theme applies to all painting in a test.
    ScopedTheme theme { 0 };

    /** Rows in column x whose pixel is close to colour (alpha ignored). */
    static std::vector<int> rowsOf (const juce::Image& image, int x, juce::Colour colour)
    {
        // Filled from the top down, so front() is the highest matching row.
        std::vector<int> rows;
        for (int y = 0; y < image.getHeight(); ++y)
            if (colourDistance (image.getPixelAt (x, y).withAlpha ((juce::uint8) 255), colour) < 40)
                rows.push_back (y);
        return rows;
    }
};
} // namespace

TEST_F (NoiseDisplaysTest, SubWaveDrawsTwoCyclesOfTheShape)
{
    OscPage::SubWave view (*processor);
    view.setBounds (0, 0, 216, 60);   // x = 8 + t * 200; H' = 40, high at y 12, low at y 48
    setParameter ("subShape", 4.0f);  // Pulse 25 %
    setParameter ("subOn", 1.0f);

    const auto blue = juce::Colour (OscPage::subColour);
    auto image = GuiTest::paintToImage (view);
    // Two cycles over 200 px make 100 px each, and the pulse is high for the first quarter: x from
    // 8 to 33 and from 108 to 133. So columns 20 and 120 are high, 80 and 180 low.
    for (const auto& [x, high] : std::vector<std::pair<int, bool>> { { 20, true }, { 80, false }, { 120, true }, { 180, false } })
    {
        const auto rows = rowsOf (image, x, blue);
        ASSERT_FALSE (rows.empty()) << x;
        EXPECT_NEAR (rows.front(), high ? 12 : 48, 2) << x;
    }

    // Off: the same stroke at alpha 0.35, about a third of the way from the screen to the blue.
    const auto on = image.getPixelAt (20, 12), screen = image.getPixelAt (20, 30);
    setParameter ("subOn", 0.0f);
    const auto off = GuiTest::paintToImage (view).getPixelAt (20, 12);
    const auto full = (float) colourDistance (on, screen);
    // Blending at alpha 0.35 moves a pixel 35 % of the way from screen to stroke, so the ratio of
    // the two distances gives the alpha back.
    EXPECT_NEAR ((float) colourDistance (off, screen) / full, 0.35f, 0.1f);

    // Each entry is a shape, a position in the cycle from 0 to 1, and the expected value. Shape 5
    // is high at 0.1 and low at 0.2, so its edge lies between them.
    for (const auto& [shape, u, v] : std::vector<std::tuple<int, float, float>> {
             { 0, 0.25f, 1.0f }, { 1, 0.0f, 0.0f }, { 1, 0.25f, 1.0f }, { 2, 0.5f, 0.0f }, { 3, 0.6f, -1.0f },
             { 5, 0.1f, 1.0f }, { 5, 0.2f, -1.0f }, { 9, 0.25f, 1.0f } })
        EXPECT_NEAR (OscPage::SubWave::shapeValue (shape, u), v, 1.0e-5f) << shape << " " << u;
}

TEST_F (NoiseDisplaysTest, PreviewIsReproducibleAndFollowsTypeAndCutoff)
{
    const auto a = OscPage::NoiseView::previewSamples (0, 1.0f, 20000.0f, 200);
    EXPECT_EQ (a, OscPage::NoiseView::previewSamples (0, 1.0f, 20000.0f, 200));
    EXPECT_NE (a, OscPage::NoiseView::previewSamples (1, 1.0f, 20000.0f, 200));
    // Asking for 3 samples still gives 8, the smallest preview.
    EXPECT_EQ (OscPage::NoiseView::previewSamples (3, 0.5f, 20000.0f, 3).size(), 8u);

    // The summed steps between neighbouring samples, divided by the sample count: large for bright
    // noise, small once a low cutoff has smoothed it.
    const auto roughness = [] (const std::vector<float>& s)
    {
        float sum = 0.0f;
        for (size_t i = 1; i < s.size(); ++i)
            sum += std::abs (s[i] - s[i - 1]);
        return sum / (float) s.size();
    };
    const auto dull = OscPage::NoiseView::previewSamples (0, 1.0f, 20.0f, 200);
    EXPECT_GT (roughness (a), 0.3f);
    EXPECT_LT (roughness (dull), 0.02f);
    // The largest absolute value must be small as well, so the filtered preview is not scaled back
    // up to full height.
    EXPECT_LT (*std::max_element (dull.begin(), dull.end(), [] (float x, float y) { return std::abs (x) < std::abs (y); }), 0.2f);

    for (int type = 0; type <= 12; ++type)
        for (const auto v : OscPage::NoiseView::previewSamples (type, 0.3f, 5000.0f, 64))
            ASSERT_TRUE (std::isfinite (v) && std::abs (v) <= 1.0f) << type;

    // Pink draws in its own colour.
    OscPage::NoiseView view (*processor);
    view.setBounds (0, 0, 100, 60);
    setParameter ("noiseType", 1.0f);
    const auto image = GuiTest::paintToImage (view);
    // Counts the columns that hold at least one pink pixel; more than 80 of the 92 have to, which
    // leaves room for a few blended ones.
    int pink = 0;
    for (int x = 4; x < 96; ++x)
        pink += rowsOf (image, x, juce::Colour (0xffff8fc8)).empty() ? 0 : 1;
    EXPECT_GT (pink, 80);
    // A type outside the known range gets a neutral grey.
    EXPECT_EQ (OscPage::NoiseView::typeColour (99), juce::Colour (0xffc0c8d0));
}

TEST_F (NoiseDisplaysTest, SampleShowsPeaksStartAndPlayLine)
{
    std::vector<float> samples (100, 0.0f);
    samples[10] = -0.9f;
    samples[99] = 0.4f;
    // Ten columns cover ten samples each. Sample 10 opens column 1, where -0.9 counts as 0.9, and
    // sample 99 closes column 9.
    const auto peaks = OscPage::NoiseView::columnPeaks (samples, 10);
    EXPECT_EQ (peaks, (std::vector<float> { 0.0f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.4f }));
    // Fewer than 8 columns are raised to 8, and a single sample is repeated across all of them.
    EXPECT_EQ (OscPage::NoiseView::columnPeaks (samples, 2).size(), 8u);
    EXPECT_EQ (OscPage::NoiseView::columnPeaks ({ 0.5f }, 8), std::vector<float> (8, 0.5f));

    OscPage::NoiseView view (*processor);
    view.setBounds (0, 0, 106, 48);   // S = 100, M = 40
    int modeChanges = 0;
    view.onSampleModeChanged = [&modeChanges] { ++modeChanges; };
    view.timerCallback();
    EXPECT_EQ (modeChanges, 0);   // nothing to report while a preview shows

    processor->oscillatorContent().selectFactoryNoise (0);
    setParameter ("noiseStart", 0.25f);
    // The play line is drawn at 3 + 100 * 0.75 = 78, the column tested below.
    processor->getEngineMonitor().noisePlayhead = 0.75f;
    view.timerCallback();
    EXPECT_EQ (modeChanges, 1);
    EXPECT_TRUE (view.showingSample);

    const auto image = GuiTest::paintToImage (view);
    setParameter ("noiseStart", 0.6f);
    const auto moved = GuiTest::paintToImage (view);
    int markRows = 0;   // the start mark at 100 * 0.25 + 3 goes when START moves
    for (int y = 4; y < 44; ++y)
        markRows += image.getPixelAt (28, y) != moved.getPixelAt (28, y) ? 1 : 0;
    // The mark covers most of the 40 rows, so more than 30 pixels in column 28 must differ between
    // the two images.
    EXPECT_GT (markRows, 30);
    EXPECT_EQ (image.getPixelAt (78, 20).withAlpha ((juce::uint8) 255), juce::Colours::white);  // play line
    int green = 0;
    for (int x = 3; x < 103; ++x)
        for (int y = 4; y < 44; ++y)
            if (const auto p = image.getPixelAt (x, y); p.getGreen() > p.getBlue() + 60)
            {
                // One green pixel is enough for a column, and the break keeps it from being
                // counted twice.
                ++green;
                break;
            }
    EXPECT_GT (green, 75);   // quiet columns still draw a hairline

    // A negative playhead means nothing is playing, so the line must go.
    processor->getEngineMonitor().noisePlayhead = -1.0f;
    EXPECT_NE (GuiTest::paintToImage (view).getPixelAt (78, 20).withAlpha ((juce::uint8) 255), juce::Colours::white);

    // Choosing a plain type leaves the sample mode, which is the second reported change.
    setParameter ("noiseType", 0.0f);
    view.timerCallback();
    EXPECT_EQ (modeChanges, 2);
}

TEST_F (NoiseDisplaysTest, CycleSourceShowsThePreviewWithItsName)
{
    processor->oscillatorContent().setNoiseCycle (std::vector<float> (64, 0.5f), true);
    OscPage::NoiseView view (*processor);
    view.setBounds (0, 0, 100, 50);
    view.timerCallback();
    // A wavetable cycle is a source of its own but no sample to show, so the display stays with
    // the preview and carries the source's name in its signature.
    EXPECT_FALSE (view.showingSample);
    EXPECT_TRUE (view.currentSignature().contains ("Wavetable cycle"));
}

} // namespace noiseDisplaysTest
