/*
 * Checks what the shape editor draws, both as pixels and as the geometry behind them. The pixel
 * tests load a shape into a rig, set parameters and paint the editor into an off-screen image,
 * which needs no window. The others call the painter's static functions with plain numbers and
 * check link marks, beat ticks and the smoothed cycle. The last test compares the editor's stored
 * points with the effective ones that the modulation buses have moved.
 */
#include "engine/EngineMonitor.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/pages/mod/LfoShapePainter.h"
#include "support/ProcessorInternals.h"

#include "LfoTestSupport.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace lfoShapePainterTest
{

namespace
{
    // The image starts out transparent and has the editor's current size, so the size must be set
    // before the call.
    juce::Image paintEditor (LfoEditor& editor)
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, false);
        return image;
    }

    // Exact comparison over the bounds of the first image; both images must have the same size for
    // the result to mean equality.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    /** Pixels brighter than a dim grid line inside an area. */
    int brightPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        // The right and bottom edges are exclusive, so an area of 300 x 14 tests 4200 pixels.
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.25f)
                    ++n;
        return n;
    }
}

TEST (LfoShapePainter, SnapshotPerThemeWithLinksLoopSelectionAndSmoothing)
{
    LfoEditorRig f;
    // Wider than 600 pixels, so the snapshot includes the hint as well.
    f.editor.setSize (900, 460);
    auto shape = lfoShape ({ { 0, 0.2f }, { 0.18f, 0.85f, 0.5f }, { 0.42f, 0.35f, -0.6f }, { 0.62f, 0.7f }, { 0.8f, 0.1f, 0.3f }, { 1, 0.2f } });
    // Buses 1 and 2 get a matrix slot below and bus 3 gets none here, so fed and unfed links
    // appear in one picture.
    shape[1].ySource = 1;
    shape[2].xSource = 2;
    shape[3].ySource = 3;
    shape[3].curveSource = 2;
    shape[2].loop = true;
    f.load (shape);
    ASSERT_TRUE (f.processor.modMatrix().addSlot (36, f.processor.modMatrix().findDestination ("lfo1Bus1"), 0.15f));
    ASSERT_TRUE (f.processor.modMatrix().addSlot (1, f.processor.modMatrix().findDestination ("lfo1Bus2"), 0.1f));
    // The slot is copied, changed and written back at the last index, which is the one just added
    // for bus 2. The slot for bus 1 is left as it was added.
    auto slot = f.processor.modMatrix().slots().back();
    slot.bipolar = true;
    f.processor.modMatrix().setSlot ((int) f.processor.modMatrix().slots().size() - 1, slot);
    setRealValue (f.processor, "macro1", 0.6f);
    setRealValue (f.processor, "lfo1Smooth", 0.5f);
    f.processor.apvts.state.setProperty ("lfoGridX0", 16, nullptr);
    f.editor.selection = { 3, 4 };
    f.editor.hoveredCurve = 0;

    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getChildFile ("snapshots/mod");
    folder.createDirectory();
    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        const auto image = paintEditor (f.editor);
        const auto file = folder.getChildFile ("LfoEditor-t" + juce::String (t) + ".png");
        // A JUCE FileOutputStream appends to an existing file, so a picture from an earlier run
        // has to go first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);

        // A plain point (index 0, unselected) is a disc in the LFO's colour.
        const auto p0 = f.editor.toScreen (0.0f, 0.2f).toInt();
        // Point 0 has no links, so it is drawn at its stored height even with the buses fed. One
        // pixel to the right still lies within the disc after the position was cut to whole
        // pixels.
        EXPECT_EQ (image.getPixelAt (p0.x + 1, p0.y), modSourceColour (0)) << "theme " << t;
        EXPECT_TRUE (hasContent (image));
    }
}

TEST (LfoShapePainter, SmoothingOfAtMostAThousandthDrawsNoPreview)
{
    LfoEditorRig f;
    // The jump at mid-cycle gives smoothing something visible to round off; a flat shape would
    // look the same with and without it.
    f.load (lfoShape ({ { 0, 0 }, { 0.5f, 0 }, { 0.5f, 1 }, { 1, 1 } }));
    setRealValue (f.processor, "lfo1Smooth", 0.0f);
    const auto none = paintEditor (f.editor);
    setRealValue (f.processor, "lfo1Smooth", 0.001f);
    EXPECT_TRUE (sameImage (paintEditor (f.editor), none));
    setRealValue (f.processor, "lfo1Smooth", 0.5f);
    EXPECT_FALSE (sameImage (paintEditor (f.editor), none));
}

TEST (LfoShapePainter, TheHintShowsOnlyAbove600Pixels)
{
    // Index 0 holds the count at width 600 and index 1 the count at 601.
    int hint[2] {};
    for (const auto width : { 600, 601 })
    {
        LfoEditorRig f;
        f.editor.setSize (width, 300);
        f.load (lfoShape ({ { 0, 1 }, { 1, 1 } }));
        // The strip is measured from the right edge and so moves with the width. The flat shape at
        // y = 1 runs along the top of the plot and adds no bright pixels down here.
        hint[width - 600] = brightPixels (paintEditor (f.editor), { width - 320, 300 - 18, 300, 14 });
    }
    EXPECT_LE (hint[0], 2);
    EXPECT_GT (hint[1], hint[0] + 20);
}

TEST (LfoShapePainter, AnUnfedBusDrawsAZeroLengthBarWithAnArrowDownOrLeft)
{
    const juce::Rectangle<float> plot (14, 12, 400, 100);
    const auto p = lfoShape ({ { 0.5f, 0.5f } })[0];
    // The point (0.5, 0.5) lies at x = 14 + 0.5 * 400 = 214 and y = 112 - 0.5 * 100 = 62. The last
    // argument chooses between a vertical mark for y and a horizontal one for x.
    const auto y = LfoShapePainter::linkMarks (plot, p, {}, 0.0f, true);
    EXPECT_FLOAT_EQ (y.bar.getHeight(), 0.0f);
    EXPECT_FALSE (y.bothWays);
    EXPECT_EQ (y.tip, juce::Point<float> (214, 62));
    EXPECT_FLOAT_EQ (y.baseA.y, 56.0f) << "the base above the tip: pointing down";
    const auto x = LfoShapePainter::linkMarks (plot, p, {}, 0.0f, false);
    EXPECT_FLOAT_EQ (x.bar.getWidth(), 0.0f);
    EXPECT_EQ (x.tip, juce::Point<float> (214, 62));
    EXPECT_FLOAT_EQ (x.baseA.x, 220.0f) << "the base right of the tip: pointing left";

    // A unipolar rise: bar from the point up by the range, arrow at the top pointing up.
    const auto up = LfoShapePainter::linkMarks (plot, p, { 0.0f, 0.25f }, 0.125f, true);
    // A range of 0.25 is 25 of the plot's 100 pixels, so the bar runs from 62 up to 37, 8 pixels
    // wide and centred on 214. The live value 0.125 lies 12.5 pixels up, at 49.5.
    EXPECT_EQ (up.bar, juce::Rectangle<float> (210, 37, 8, 25));
    EXPECT_EQ (up.tip, juce::Point<float> (214, 37));
    EXPECT_FLOAT_EQ (up.baseA.y, 43.0f);
    EXPECT_EQ (up.live, juce::Point<float> (214, 49.5f));
    // Both ways on x: half the range each side, clamped to the plot; no arrow.
    const auto both = LfoShapePainter::linkMarks (plot, p, { -2.0f, 0.4f }, 0.0f, false);
    EXPECT_TRUE (both.bothWays);
    // Half of -2 would reach 400 pixels left of 214 and stops at the plot's edge, 14. Half of 0.4
    // is 80 pixels, which gives 294.
    EXPECT_FLOAT_EQ (both.endLo, 14.0f);
    EXPECT_FLOAT_EQ (both.endHi, 294.0f);
}

TEST (LfoShapePainter, BeatTicksNumberAtMost64PerCycleAndStandAtLeast5PixelsApart)
{
    struct Case { double beats; float width; double step; };
    // For 64 beats on 400 px, a step of 0.5 would make 128 ticks, so 1 is the smallest that fits.
    // For 16 beats on 100 px the spacing decides: 0.5 gives 3.125 px and 1 gives 6.25 px. A plot
    // without width yields 0, which callers must not divide by.
    const Case cases[] = { { 1, 400, 0.25 }, { 64, 400, 1 }, { 256, 400, 4 }, { 16, 100, 1 }, { 0.25, 10, 0.25 }, { 0.25, 4, 0.5 }, { 1, 0, 0 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (LfoShapePainter::beatTickStep (c.beats, c.width), c.step) << c.beats << " beats on " << c.width << " px";

    for (double beats = 0.0625; beats < 2048.0; beats *= 1.7)
        for (const auto width : { 30.0f, 400.0f, 1800.0f })
        {
            // Growing by 1.7 brings in cycle lengths that are not powers of two, where both limits
            // must hold together.
            const auto step = LfoShapePainter::beatTickStep (beats, width);
            EXPECT_LE (beats / step, 64.0);
            EXPECT_GE (step / beats * width, 5.0);
        }
}

TEST (LfoShapePainter, SmoothedCycleSettlesAndPingPongRepeatsTheOddEntries)
{
    const auto square = lfoShape ({ { 0, 0 }, { 0.5f, 0 }, { 0.5f, 1 }, { 1, 1 } });
    const auto light = LfoShapePainter::smoothedCycle (square, 0.01f, 1.0, 0);
    ASSERT_EQ (light.size(), 512u);
    // The 512 entries span one cycle: 200 lies at about 0.39, in the low half, and 500 at about
    // 0.98, in the high half.
    EXPECT_NEAR (light[200], 0.0f, 1.0e-3f);
    EXPECT_NEAR (light[500], 1.0f, 1.0e-3f);

    // Heavy smoothing flattens the square towards its mean, the same at both ends of the cycle.
    const auto heavy = LfoShapePainter::smoothedCycle (square, 1.0f, 0.05, 0);
    // Equal ends mean the filter has settled into a repeating cycle and no longer shows where it
    // started.
    EXPECT_NEAR (heavy[0], heavy[511], 0.02f);
    EXPECT_LT (std::abs (heavy[255] - 0.5f), 0.05f);

    const auto pingPong = LfoShapePainter::smoothedCycle (square, 0.6f, 1.0, 2);
    for (int k = 1; k < 511; k += 2)
        EXPECT_EQ (pingPong[(size_t) k], pingPong[(size_t) k - 1]) << k;
    // The last entry is the exception to the pairs and keeps a value of its own.
    EXPECT_NE (pingPong[511], pingPong[510]);
}

TEST (LfoShapePainter, TheStoredShapeIsOutlinedOnlyWhenTheBusesMoveIt)
{
    LfoEditorRig f;
    auto shape = lfoShape ({ { 0, 0.2f }, { 0.5f, 0.5f }, { 1, 0.2f } });
    f.load (shape);
    EXPECT_FALSE (LfoShapePainter::differs (f.editor.effectivePoints(), f.editor.points));

    shape[1].ySource = 1;
    f.load (shape);
    EXPECT_FALSE (LfoShapePainter::differs (f.editor.effectivePoints(), f.editor.points)) << "an unfed bus moves nothing";
    ASSERT_TRUE (f.processor.modMatrix().addSlot (34, f.processor.modMatrix().findDestination ("lfo1Bus1"), 0.25f));
    // The bus reads twice the raw offset: 0.5 from the wheel times the amount 0.25 is 0.125,
    // doubled to 0.25, which lifts the point from 0.5 to 0.75.
    ProcessorInternals::modWheelReadout (f.processor) = 0.5f;
    EXPECT_NEAR (f.editor.busValue (1), 0.25f, 1.0e-6f);
    EXPECT_NEAR (f.editor.effectivePoints()[1].y, 0.75f, 1.0e-6f);
    EXPECT_TRUE (LfoShapePainter::differs (f.editor.effectivePoints(), f.editor.points));

    // While a voice sounds the bus follows the newest voice's offset.
    auto& monitor = f.processor.getEngineMonitor();
    // With modulationActive set, this value replaces the one worked out from the wheel and is
    // doubled in the same way, from -0.1 to -0.2.
    monitor.destinationValues[(size_t) f.editor.busDestination (1)] = -0.1f;
    monitor.modulationActive = true;
    EXPECT_NEAR (f.editor.busValue (1), -0.2f, 1.0e-6f);
    monitor.modulationActive = false;
}

} // namespace lfoShapePainterTest
