// The chaos view of the LFO editor: the preview orbit, its timing, the live trail fed from
// scripted engine read-outs, and the title.

#include "LfoTestSupport.h"
#include "engine/EngineMonitor.h"
#include "ui/pages/mod/LfoChaosView.h"

#include <cmath>

namespace lfoChaosViewTest
{

namespace
{
    // Walks the path and counts its elements. In a preview each point is one element, the first
    // starting the line and the others extending it, so the result can be compared with
    // previewPoints.
    int elementCount (const juce::Path& p)
    {
        auto count = 0;
        for (juce::Path::Iterator it (p); it.next();)
            ++count;
        return count;
    }

    /** An editor on LFO 1 in "Chaos Lorenz" at 1 cycle per second, settled by one frame. */
    struct ChaosRig : LfoEditorRig
    {
        ChaosRig()
        {
            setRealValue (processor, "lfo1Sync", 0.0f);
            setRealValue (processor, "lfo1Rate", 1.0f);
            setRealValue (processor, "lfo1Type", 2.0f);
            editor.timerCallback();
        }

        /** Writes n ring samples after the current write index. */
        void write (int n)
        {
            // The write index counts on without wrapping and only the slot is masked to the 256
            // entries, so index 300 goes to slot 44. The x values differ between neighbouring
            // samples, which lets a test tell which ring sample a trail point came from.
            auto& m = processor.getEngineMonitor();
            auto c = m.lfoTrailWriteIndex[0].load();
            for (int k = 0; k < n; ++k, ++c)
            {
                m.lfoTrailX[0][(size_t) (c & 255)] = (float) (c % 1000) / 1000.0f;
                m.lfoTrailY[0][(size_t) (c & 255)] = 0.5f;
            }
            // Stored after the samples, so the index never points past data that has not been
            // written yet.
            m.lfoTrailWriteIndex[0] = c;
        }
    };
}

TEST (LfoChaosView, ThePreviewIsADeterministicOrbitOfTheAmount)
{
    for (const auto mode : { 2, 3 })
    {
        // The same mode and amount must give an identical path each time, since the paths are
        // compared as text. A different amount must give a different one.
        const auto a = LfoChaosView::buildPreview (mode, 0.3f);
        EXPECT_EQ (elementCount (a), LfoChaosView::previewPoints);
        EXPECT_EQ (a.toString(), LfoChaosView::buildPreview (mode, 0.3f).toString()) << "mode " << mode;
        EXPECT_NE (a.toString(), LfoChaosView::buildPreview (mode, 0.8f).toString()) << "mode " << mode;
        const auto box = a.getBounds();
        EXPECT_GE (box.getX(), 0.0f);
        EXPECT_LE (box.getRight(), 1.0f);
        EXPECT_GT (box.getWidth(), 0.2f) << "an orbit, not a fixed point; mode " << mode;
    }
}

TEST (LfoChaosView, AmountChangesAboveTheThresholdRebuildAndShowThePreview)
{
    ChaosRig f;
    EXPECT_EQ (f.editor.previewMode, 2);
    EXPECT_GE (f.editor.secondsSinceAmountChange, 10.0) << "a mode change builds it hidden";

    // Amounts exact in binary, so the threshold is met exactly.
    setRealValue (f.processor, "lfo1Chaos", 0.5f);
    // Moving the amount to 0.5 rebuilds the preview in this frame and sets its clock back to zero,
    // which makes it fully visible.
    f.editor.timerCallback();
    ASSERT_FLOAT_EQ (f.editor.previewAmount, 0.5f);
    EXPECT_EQ (f.editor.secondsSinceAmountChange, 0.0);

    f.editor.timerCallback();
    // The step is 1 / 256 = 0.00390625, just under 0.004. The preview must keep amount and path,
    // and its clock must run on: one frame before this change and one after it make 2 / 60 s.
    setRealValue (f.processor, "lfo1Chaos", 0.5f + 0.00390625f);
    const auto before = f.editor.chaosPreviewPath.toString();
    f.editor.timerCallback();
    EXPECT_FLOAT_EQ (f.editor.previewAmount, 0.5f) << "at most 0.004 keeps the preview";
    EXPECT_NEAR (f.editor.secondsSinceAmountChange, 2.0 / 60.0, 1.0e-9) << "and its fade";
    EXPECT_EQ (f.editor.chaosPreviewPath.toString(), before);

    struct Case { double seconds; float strength; };
    // The strength stays at 1 up to 0.35 s and then falls in a straight line to 0 at 1.45 s. At
    // 0.9 s that is (1.45 - 0.9) / 1.1 = 0.5, and at 1.44 s it is 0.01 / 1.1 = 0.00909.
    const Case cases[] = { { 0.0, 1.0f }, { 0.3499, 1.0f }, { 0.9, 0.5f }, { 1.44, 0.00909f }, { 1.45, 0.0f }, { 5.0, 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (LfoChaosView::previewStrength (c.seconds), c.strength, 1.0e-4f) << c.seconds << " s";
}

TEST (LfoChaosView, TrailLimitsFollowTheRateAndThinTheDrawing)
{
    struct Case { double hz; int limit; };
    // The expected limits are 6000 / Hz held between 300 and 16000: 2.5 Hz gives 2400, 100 Hz
    // would give 60 and is raised to 300, and 0.1 Hz would give 60000 and is cut to 16000. A rate
    // of 0 takes the upper limit.
    for (const auto& c : { Case { 1.0, 6000 }, Case { 0.1, 16000 }, Case { 100.0, 300 }, Case { 0.0, 16000 }, Case { 2.5, 2400 } })
        EXPECT_EQ (LfoChaosView::trailLimit (c.hz), c.limit) << c.hz << " Hz";
    EXPECT_EQ (LfoChaosView::trailStep (900), 2);
    EXPECT_EQ (LfoChaosView::trailStep (449), 1);
}

TEST (LfoChaosView, TheTrailFollowsTheRingRestartsOnAResetAndDrainsIn1point2Seconds)
{
    ChaosRig f;
    auto& m = f.processor.getEngineMonitor();
    m.modulationActive = true;
    // 30 frames of 256 samples make 7680, more than the roughly 6000 the trail may hold at 1 Hz,
    // so the limit has to take effect.
    for (int k = 0; k < 30; ++k)
    {
        f.write (256);
        f.editor.timerCallback();
    }
    // About 6000 at 1 Hz: the rate read back through the parameter's range may be a hair off.
    const auto limit = (size_t) LfoChaosView::trailLimit (f.editor.currentRateHz());
    EXPECT_NEAR ((double) limit, 6000.0, 1.0);
    EXPECT_EQ (f.editor.chaosTrail.size(), limit);

    // 300 new samples overrun the ring of 256, so the oldest 44 are already overwritten. The
    // reader must jump to the write index and not carry a backlog into later frames.
    f.write (300);
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.chaosReadPos, m.lfoTrailWriteIndex[0].load()) << "at most 256 new samples a frame";

    // A changed seed is how the editor learns of a reset. No samples are written here, so the 64
    // kept ones must be those already in the ring.
    m.lfoChaosSeed[0] = 7;
    f.editor.timerCallback();
    ASSERT_EQ (f.editor.chaosTrail.size(), 64u) << "a reset keeps the last 64 ring samples";
    // The write index names the next slot to fill, so the newest sample is at c - 1 and the oldest
    // of the 64 at c - 64.
    const auto c = m.lfoTrailWriteIndex[0].load();
    EXPECT_EQ (f.editor.chaosTrail.back().x, m.lfoTrailX[0][(size_t) ((c - 1) & 255)].load());
    EXPECT_EQ (f.editor.chaosTrail.front().x, m.lfoTrailX[0][(size_t) ((c - 64) & 255)].load());

    // Fill to the limit, then let the voice stop: 72 frames of 1/60 s are 1.2 s.
    for (int k = 0; k < 30; ++k)
    {
        f.write (256);
        f.editor.timerCallback();
    }
    ASSERT_EQ (f.editor.chaosTrail.size(), limit);
    m.modulationActive = false;
    // After 71 frames something must be left. Two more frames follow, one beyond the nominal 72,
    // so rounding in the summed frame times cannot fail the test.
    for (int k = 0; k < 71; ++k)
        f.editor.timerCallback();
    EXPECT_FALSE (f.editor.chaosTrail.empty());
    f.editor.timerCallback();
    f.editor.timerCallback();
    EXPECT_TRUE (f.editor.chaosTrail.empty());
}

TEST (LfoChaosView, TitlesNameTheAttractorAndAxis)
{
    // The first argument is the mode, 2 for Lorenz and 3 for Rossler; the second is the output
    // axis, counted from 0 for X.
    EXPECT_EQ (LfoChaosView::title (2, 2), "LORENZ  OUT Z");
    EXPECT_EQ (LfoChaosView::title (3, 0), "ROSSLER  OUT X");
    EXPECT_EQ (LfoChaosView::title (3, 1), "ROSSLER  OUT Y");
}

TEST (LfoChaosView, SnapshotsPerThemeShowTheOrbitAndATrail)
{
    ChaosRig f;
    f.editor.setSize (640, 240);
    setRealValue (f.processor, "lfo1Chaos", 0.5f);
    f.editor.timerCallback();
    // A scripted trail: the last stretch of the preview orbit itself.
    const auto orbit = LfoChaosView::buildPreview (2, 0.5f);
    juce::Path::Iterator it (orbit);
    // Skips the first 3200 elements so that only the end of the orbit becomes the trail. The y is
    // flipped because the trail's vertical direction is opposite to that of the preview path.
    for (int k = 0; it.next(); ++k)
        if (k >= 3200)
            f.editor.chaosTrail.push_back ({ it.x1, 1.0f - it.y1 });
    // Set after the frame callback, which would otherwise advance or reset it. Half a second
    // leaves the preview at (1.45 - 0.5) / 1.1, about 0.86 of its strength.
    f.editor.secondsSinceAmountChange = 0.5;
    f.processor.getEngineMonitor().modulationActive = true;
    f.processor.getEngineMonitor().lfoValue[0] = 0.7f;
    const auto images = snapshotThemes (f.editor, "lfo-chaos-view");
    ASSERT_EQ (images.size(), 4u);

    // The output bar fills from 30 % of the plot's height down to its bottom.
    const auto& image = images.back();
    // The plot is 240 - 2 * 12 = 216 pixels high. A value of 0.7 starts the fill at about y = 77,
    // so the sample at y = 120 is inside the bar's fill and the one at y = 55 above it.
    const auto barX = 640 - 8;
    EXPECT_GT (image.getPixelAt (barX, 12 + 216 / 2).getBrightness(), image.getPixelAt (barX, 12 + 216 / 5).getBrightness() + 0.1f);
}

TEST (LfoChaosView, TheTintedGlowMatchesBothMasksDrawnInTurn)
{
    // Masks with every mix of halo and centre levels, over an opaque background.
    juce::Image body (juce::Image::SingleChannel, 16, 16, true), core (juce::Image::SingleChannel, 16, 16, true);
    // Since 15 * 17 = 255, the body mask covers 0 to 255 across the columns and the core mask does
    // so down the rows. The 256 pixels thus pair each of 16 levels with each of the others.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            body.setPixelAt (x, y, juce::Colour::fromRGBA (0, 0, 0, (juce::uint8) (x * 17)));
            core.setPixelAt (x, y, juce::Colour::fromRGBA (0, 0, 0, (juce::uint8) (y * 17)));
        }
    const auto colour = LfoChaosView::colour (0.1f, 0.37f);
    const auto centre = colour.interpolatedWith (juce::Colours::white, 0.65f);
    const auto background = juce::Colour (0xff203040);

    juce::Image direct (juce::Image::ARGB, 16, 16, true), tinted (juce::Image::ARGB, 16, 16, true);
    {
        // The reference result: each mask is filled with its own colour, the core over the body.
        // The order matters, because the centre colour covers the halo where both are set.
        juce::Graphics g (direct);
        g.fillAll (background);
        g.setColour (colour);
        g.drawImageAt (body, 0, 0, true);
        g.setColour (centre);
        g.drawImageAt (core, 0, 0, true);
    }
    {
        juce::Graphics g (tinted);
        g.fillAll (background);
        // The same glow as a single image that already carries its colours, drawn once over the
        // same background.
        g.drawImageAt (LfoChaosView::tintGlow (body, core, colour, centre), 0, 0);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // A difference of 2 per channel is allowed, as the two ways round to 8 bits at
            // different steps.
            const auto a = direct.getPixelAt (x, y), b = tinted.getPixelAt (x, y);
            ASSERT_NEAR (a.getRed(), b.getRed(), 2) << x << "," << y;
            ASSERT_NEAR (a.getGreen(), b.getGreen(), 2) << x << "," << y;
            ASSERT_NEAR (a.getBlue(), b.getBlue(), 2) << x << "," << y;
        }
}

} // namespace lfoChaosViewTest
