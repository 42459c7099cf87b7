/*
 * Paints the layer over the sample view into an image of its own on black and reads single pixels
 * back, so a lit pixel can have come from the overlay alone. Each test starts from a silent sample
 * with markers off, changes parameters, slices or the view window, then calls overlay() again to
 * see the effect. Pixel positions are worked out from the rect passed to overlay().
 */
#include "OscDisplayTestSupport.h"
#include "content/Slicing.h"
#include "plugin/content/OscContentState.h"

namespace oscDisplayOverlayTest
{

/*  The overlay over the sample view, painted into images: flags, slice tabs, the X/Y control
    and the zoom bar.
*/
struct OscSampleOverlay : OscDisplayFixture
{
    std::unique_ptr<OscDisplay> d;

    void SetUp() override
    {
        setSample (0, std::vector<float> (4096, 0.0f));
        set ("osc1Type", 1.0f);
        set ("osc1SmpStart", 0.0f);
        d = makeDisplay();
        d->setUiValue ("Markers", false);
    }

    /** The overlay alone on black, into a known rect. */
    juce::Image overlay (juce::Rectangle<float> rect = { 8.0f, 6.0f, 384.0f, 208.0f })
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // The type is read back from the parameter on each call, so a test switches source by
        // setting osc1Type before painting.
        d->paintSampleOverlay (g, rect, (int) d->paramValue ("Type"));
        return image;
    }
};

TEST_F (OscSampleOverlay, SummariesNameCountRootAndPlayMode)
{
    EXPECT_EQ (OscDisplay::sliceSummary (4, 60, 0), "4 slices from C3  (to end)");
    EXPECT_EQ (OscDisplay::sliceSummary (1, 61, 1), "1 slices from C#3  (single)");
}

TEST_F (OscSampleOverlay, LoopFlagsHideWhileSlicing)
{
    set ("osc1SmpLoopMode", 1.0f);
    set ("osc1SmpLoopStart", 0.25f);
    // With the start at 0.25 this is 8 + 96 = 104. The row probed, 210, is four above the rect's
    // bottom edge at 214.
    const auto x = (int) (8.0f + 384.0f * d->paramValue ("SmpLoopStart"));
    EXPECT_GT (brightness (overlay(), x + 1, 214 - 4), 100);

    SliceSettings s;
    s.mode = 2;
    // Given out of order on purpose: the tabs must still appear at 0.1 (x = 46) and 0.6 (x = 238).
    s.points = { 0.6f, 0.1f };
    processor->oscillatorContent().setSlicing (0, s);
    const auto image = overlay();
    keep (image, "overlay-slices");
    EXPECT_LT (brightness (image, x + 1, 214 - 4), 20);
    // Tabs at both (sorted) points, in the slice colour.
    for (const auto v : { 0.1f, 0.6f })
    {
        const auto c = image.getPixelAt ((int) (8.0f + 384.0f * v) + 1, 7);
        EXPECT_GT (c.getRed(), 150) << v;
        EXPECT_LT (c.getBlue(), 120) << v;
    }
}

TEST_F (OscSampleOverlay, TheXYControlSitsAtHalfHeightWithoutATarget)
{
    set ("osc1Type", 3.0f);
    set ("osc1GrPos", 0.5f);
    d->setUiValue ("XY", true);
    d->setUiValue ("XYAxis", 0);
    EXPECT_EQ (d->xyAxisLabel(), "None");
    EXPECT_TRUE (d->xyAxisParam().isEmpty());

    const auto image = overlay();
    const auto x = (int) (8.0f + 384.0f * d->paramValue ("GrPos"));
    EXPECT_GT (brightness (image, x, 6 + 104), 600) << "the white centre dot";
    EXPECT_LT (brightness (image, x, 6 + 60), 400);

    // The axis index is held inside the list.
    d->setUiValue ("XYAxis", 99);
    EXPECT_EQ (d->xyAxisParam(), "Warp2Amt");
    d->setUiValue ("XYAxis", -3);
    EXPECT_EQ (d->xyAxisLabel(), "None");
}

TEST_F (OscSampleOverlay, TheZoomBarShowsOnlyWhileZoomed)
{
    d->viewStart = 0.0;
    // A window this close to the full length counts as not zoomed, so no bar may appear.
    d->viewEnd = 0.9995;
    EXPECT_LT (brightness (overlay(), 200, 213), 20);

    d->viewStart = 0.5;
    d->viewEnd = 0.75;
    const auto image = overlay();
    // The window 0.5 to 0.75 has its middle at 5/8, x = 248, inside the bar. The next probe, at
    // 1/4 (x = 104), lies outside it.
    EXPECT_GT (brightness (image, 8 + 384 * 5 / 8, 213), 300);
    EXPECT_LT (brightness (image, 8 + 384 / 4, 213), 150);
}

TEST_F (OscSampleOverlay, DrawingStaysInsideTheRectGrownByOne)
{
    d->viewStart = 0.5;
    d->viewEnd = 0.75;
    set ("osc1SmpStart", 0.0f);     // far left of the window: its flag is cut
    const auto image = overlay ({ 100.0f, 50.0f, 200.0f, 100.0f });
    // The rect spans x = 100 to 300, so grown by one it ends at 99 and 301. Columns 98 and 302 are
    // just beyond that and must stay black over the full height.
    for (int y = 0; y < height; ++y)
        for (const auto x : { 0, 50, 98, 302, 399 })
            ASSERT_LT (brightness (image, x, y), 1) << x << "," << y;
}

} // namespace oscDisplayOverlayTest
