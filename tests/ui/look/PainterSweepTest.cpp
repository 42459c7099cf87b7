/*
 * Runs the retro and hardware painters into in-memory images and judges them by the pixels they
 * leave. A table wraps each painter in a lambda of one common signature, so a single sweep can
 * drive them all through sizes and flag bits, with a new canvas for each combination. The other
 * tests compare pictures with each other: a merged layer against separate ones, a control against
 * its copy elsewhere, a NaN value against a valid one. LayerCache is state shared by all tests in
 * the process, so those that count its layers clear it before they start and again when done.
 */
#include "PaintProbe.h"

#include "ui/look/HardwareControls.h"
#include "ui/look/HardwareSurfaces.h"
#include "ui/look/Icons.h"
#include "ui/look/LayerCache.h"
#include "ui/look/RetroControls.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/Textures.h"

#include <gtest/gtest.h>

#include <limits>

namespace painterSweepTest
{

// Every painter at degenerate, nominal and large sizes with every flag combination, into a
// plain image without a display: it must not crash, must paint inside its bounds when it
// has any size, and must leave the canvas beyond its shadows and glows untouched.

namespace
{
// Sized for the largest case of the sweep: 400 x 300 at the margin of 50 with a reach of 54 ends
// at 504 and 404, which leaves strips of 16 pixels to probe at the right and bottom. With a larger
// size or reach and the same canvas those strips would be empty, and an empty strip passes unseen.
constexpr int canvasWidth = 520, canvasHeight = 420;
// Room left and above for halos. A 240 x 170 panel has a reach of 38, so 12 columns remain to
// probe at its left; at 400 x 300 the reach of 54 exceeds the margin and only the right and bottom
// strips check anything.
constexpr float margin = 50.0f;
const juce::Colour accent (0xffe8303a);

// One row of the sweep: what to call, at which size, and which allowances the probes must make for
// it.
struct Painter
{
    const char* name;
    juce::Point<float> nominal;
    // Number of low bits the lambda reads from flags. The sweep runs 2 to this power combinations,
    // so 3 gives flags 0 to 7; a lambda that reads bit i needs a count of at least i + 1, or that
    // bit is never set.
    int flagCount;
    bool fillsClip; // paints the whole clip (menus, headers): no outside probe
    bool titled;    // flag 0 adds a title plate that may reach past a small panel
    // Flags arrive as a bit set to be read with bit(); r is in canvas coordinates, except for
    // fillsClip rows, which get it at the origin.
    std::function<void (juce::Graphics&, juce::Rectangle<float>, int flags)> paint;
};

// Flags 5 is binary 101: bits 0 and 2 are true, bit 1 is false.
bool bit (int flags, int i) { return (flags >> i) & 1; }

// Radius of the largest circle that fits in r around its centre: 400 x 300 gives 150, an empty r
// gives 0.
float knobRadius (juce::Rectangle<float> r) { return juce::jmin (r.getWidth(), r.getHeight()) / 2.0f; }

/** The square a toggle gives its power switch: the shorter side, centred. */
juce::Rectangle<float> square (juce::Rectangle<float> r)
{
    // For the 400 x 300 case at (50, 50) the side is 300 and the square runs from x = 100 to 400,
    // still inside r, so the outside probes hold for it too.
    const auto side = juce::jmin (r.getWidth(), r.getHeight());
    return r.withSizeKeepingCentre (side, side);
}

// Builds the table by value. To add a painter, add a row; the order of the rows has no effect on
// the checks.
std::vector<Painter> painters()
{
    constexpr float start = -2.356f, end = 2.356f;
    // Some rows get more out of the flags than switches. The arrow buttons also turn f into their
    // second argument, 0 to 0.75 in steps of 0.25, and the knobs use bit 0 to move from their zero
    // to the value 1. The fader track's extra area starts 14 left of r, at x = 36, which is
    // exactly where the left probe ends for the smallest sizes.
    return {
        { "drawRetroScreen", { 200, 40 }, 0, false, false, [] (auto& g, auto r, int) { drawRetroScreen (g, r, 4.0f); } },
        { "drawRetroComboBody", { 120, 24 }, 1, false, false, [] (auto& g, auto r, int f) { drawRetroComboBody (g, r, bit (f, 0)); } },
        { "drawRetroMenuBackground", { 160, 120 }, 0, true, false, [] (auto& g, auto r, int) { drawRetroMenuBackground (g, (int) r.getWidth(), (int) r.getHeight()); } },
        { "drawRetroPanel", { 240, 170 }, 1, false, true, [] (auto& g, auto r, int f) { drawRetroPanel (g, r, accent, bit (f, 0) ? "FILTER" : "", 12); } },
        { "drawRetroHeader", { 400, 120 }, 0, true, false, [] (auto& g, auto r, int) { drawRetroHeader (g, r.toNearestInt()); } },
        { "drawRetroButton", { 60, 22 }, 3, false, false, [] (auto& g, auto r, int f) { drawRetroButton (g, r, bit (f, 0), accent, bit (f, 1), bit (f, 2)); } },
        { "drawRetroArrowButton", { 22, 22 }, 2, false, false, [] (auto& g, auto r, int f) { drawRetroArrowButton (g, r, 0.25f * (float) f, accent, bit (f, 0), bit (f, 1)); } },
        { "drawRetroPowerButton", { 24, 24 }, 3, false, false, [] (auto& g, auto r, int f) { drawRetroPowerButton (g, square (r), bit (f, 0), accent, bit (f, 1), bit (f, 2)); } },
        { "drawRetroSlot", { 6, 110 }, 0, false, false, [] (auto& g, auto r, int) { drawRetroSlot (g, r, 3.0f); } },
        { "drawRetroFaderCap", { 34, 16 }, 0, false, false, [] (auto& g, auto r, int) { drawRetroFaderCap (g, r); } },
        { "drawRetroKnob", { 40, 40 }, 1, false, false, [=] (auto& g, auto r, int f)
          { drawRetroKnob (g, r.getCentre(), knobRadius (r), start, end, start, bit (f, 0) ? 1.0f : start, accent); } },
        { "drawHardwarePanel", { 240, 170 }, 1, false, true, [] (auto& g, auto r, int f) { drawHardwarePanel (g, r, accent, bit (f, 0) ? "ENVELOPE" : "", 12); } },
        { "drawHardwareScreen", { 220, 110 }, 0, false, false, [] (auto& g, auto r, int) { drawHardwareScreen (g, r, 4.0f); } },
        { "drawScreenGraticule", { 220, 110 }, 0, false, false, [] (auto& g, auto r, int) { drawScreenGraticule (g, r, 8, 4); } },
        { "drawHardwareComboBody", { 120, 24 }, 1, false, false, [] (auto& g, auto r, int f) { drawHardwareComboBody (g, r, bit (f, 0)); } },
        { "drawHardwareMenuBackground", { 160, 120 }, 0, true, false, [] (auto& g, auto r, int) { drawHardwareMenuBackground (g, (int) r.getWidth(), (int) r.getHeight()); } },
        { "drawHardwareHeader", { 400, 120 }, 0, true, false, [] (auto& g, auto r, int) { drawHardwareHeader (g, r.toNearestInt()); } },
        { "drawOscPanelFrame", { 200, 110 }, 0, false, false, [] (auto& g, auto r, int) { drawOscPanelFrame (g, r, r.reduced (12.0f)); } },
        { "strokeGlowPath", { 200, 100 }, 0, false, false, [] (auto& g, auto r, int)
          {
              // The diagonal passes through the centre of r, so the sweep's probe of the middle
              // finds it at the nominal and the large size.
              juce::Path p;
              p.startNewSubPath (r.getTopLeft());
              p.lineTo (r.getBottomRight());
              strokeGlowPath (g, p, accent, 1.5f, 1.0f);
          } },
        { "drawHardwareButton", { 60, 24 }, 3, false, false, [] (auto& g, auto r, int f) { drawHardwareButton (g, r, bit (f, 0), accent, bit (f, 1), bit (f, 2)); } },
        { "drawHardwareArrowButton", { 22, 24 }, 2, false, false, [] (auto& g, auto r, int f) { drawHardwareArrowButton (g, r, 0.25f * (float) f, accent, bit (f, 0), bit (f, 1)); } },
        { "drawHardwarePowerButton", { 24, 24 }, 3, false, false, [] (auto& g, auto r, int f) { drawHardwarePowerButton (g, square (r), bit (f, 0), accent, bit (f, 1), bit (f, 2)); } },
        { "drawHardwareKnob", { 60, 60 }, 1, false, false, [=] (auto& g, auto r, int f)
          { drawHardwareKnob (g, r.getCentre(), knobRadius (r), start, end, 0.0f, bit (f, 0) ? 1.0f : 0.0f, accent); } },
        { "drawHardwareFaderCap", { 30, 16 }, 0, false, false, [] (auto& g, auto r, int) { drawHardwareFaderCap (g, r, accent); } },
        { "drawHardwareFaderTrack", { 6, 110 }, 1, false, false, [] (auto& g, auto r, int f)
          { drawHardwareFaderTrack (g, r, bit (f, 0) ? r.withX (r.getX() - 14.0f).withWidth (10.0f) : juce::Rectangle<float>()); } },
        { "drawHardwareFaderFill", { 6, 110 }, 0, false, false, [] (auto& g, auto r, int) { drawHardwareFaderFill (g, r, r.getY(), r.getBottom(), accent); } },
        { "drawVuMeter", { 170, 100 }, 1, false, false, [] (auto& g, auto r, int f) { drawVuMeter (g, r, bit (f, 0) ? 3.0f : -40.0f, "VU"); } },
        { "drawIcon", { 24, 24 }, 0, false, false, [] (auto& g, auto r, int)
          { for (int k = 0; k < 9; ++k) drawIcon (g, k, r, juce::Colours::white); } },
        { "drawSlotScrew", { 12, 12 }, 0, false, false, [] (auto& g, auto r, int) { drawSlotScrew (g, r.getCentre(), knobRadius (r), 0.7f); } },
        { "drawScrew", { 12, 12 }, 0, false, false, [] (auto& g, auto r, int) { drawScrew (g, r.getCentre(), knobRadius (r), 0.7f); } },
        { "drawDiscShadow", { 30, 30 }, 0, false, false, [] (auto& g, auto r, int) { drawDiscShadow (g, r.getCentre(), knobRadius (r), 2.0f); } },
    };
}
} // namespace

TEST (PainterSweep, EverySizeAndFlagCombination)
{
    for (const auto& painter : painters())
    {
        // A 0 x 0 and a 3 x 3 area are smaller than the corners and insets painters work with;
        // they test only for crashes and stray paint, since the check for painted pixels starts at
        // 20 x 20.
        const juce::Point<float> sizes[] { { 0, 0 }, { 3, 3 }, painter.nominal, { 400, 300 } };
        for (const auto size : sizes)
        {
            // With a flagCount of 0 the bound is 1, so a painter without flags still runs once.
            for (int flags = 0; flags < (1 << painter.flagCount); ++flags)
            {
                SCOPED_TRACE (juce::String (painter.name) + " " + juce::String (size.x) + "x" + juce::String (size.y)
                              + " flags " + juce::String (flags));
                // A new canvas for each combination, because paint left by an earlier one could
                // satisfy the inside check or fail the outside ones.
                PaintProbe probe (canvasWidth, canvasHeight);
                const juce::Rectangle<float> r (margin, margin, size.x, size.y);
                probe.paint ([&] (juce::Graphics& g)
                {
                    // The menu painters take only a width and a height, so the origin has to move
                    // to r before they are called, and the clip has to be cut to r or a fill of
                    // the whole clip would cover the canvas. The clip is given in the moved
                    // coordinates, hence after setOrigin.
                    if (painter.fillsClip)
                    {
                        // Menus and headers paint their whole component: give them one.
                        g.setOrigin (r.getPosition().toInt());
                        g.reduceClipRegion (0, 0, (int) size.x, (int) size.y);
                        painter.paint (g, { 0.0f, 0.0f, size.x, size.y }, flags);
                    }
                    else
                    {
                        painter.paint (g, r, flags);
                    }
                });

                // Thin or small rows, such as the 6 x 110 slot and the 12 x 12 screws, skip this
                // at their nominal size and are checked for paint only at 400 x 300.
                if (size.x >= 20.0f && size.y >= 20.0f)
                {
                    // Looks at the middle half in each direction: at 400 x 300 that is x 150 to
                    // 350 and y 125 to 275. A shadow or an edge alone does not pass.
                    EXPECT_TRUE (probe.anyPainted (r.reduced (size.x / 4.0f, size.y / 4.0f).toNearestInt()));
                }

                // Beyond the widest halo (about 12 pixels, and a knob's shadow drops by a
                // fifth of its radius) nothing is touched; a title plate keeps its own size
                // however small the panel.
                const auto reach = painter.fillsClip ? 0 : 14 + (int) (0.1f * juce::jmax (size.x, size.y));
                // For a 60 x 24 button the reach is 14 + 6 = 20, so outside spans x 30 to 130 and
                // y 30 to 94.
                auto outside = r.toNearestInt().expanded (reach);
                // withSize keeps the top left corner, so the allowance grows to the right and down
                // only: a 3 x 3 panel with a title may paint in x 36 to 196 and y 36 to 96.
                if (painter.titled && bit (flags, 0))
                    outside = outside.withSize (juce::jmax (outside.getWidth(), 160), juce::jmax (outside.getHeight(), 60));
                // Four strips above, below, left and right of the allowed area. Their sizes may
                // overshoot the canvas or turn negative, as above and left at 400 x 300;
                // anyPainted cuts them to the image, and a negative one becomes empty.
                EXPECT_FALSE (probe.anyPainted ({ 0, 0, canvasWidth, outside.getY() }));
                EXPECT_FALSE (probe.anyPainted ({ 0, outside.getBottom(), canvasWidth, canvasHeight }));
                EXPECT_FALSE (probe.anyPainted ({ 0, 0, outside.getX(), canvasHeight }));
                EXPECT_FALSE (probe.anyPainted ({ outside.getRight(), 0, canvasWidth, canvasHeight }));
            }
        }
    }
}

// Guards the merged painter against drifting from the two it stands in for: a change to the panel
// or the frame alone has to show up in both pictures.
TEST (PainterSweep, APanelWithItsFrameInOneLayerLooksLikeThePanelThenTheFrame)
{
    const juce::Rectangle<float> panel (12.0f, 10.0f, 260.0f, 300.0f), outer (20.0f, 60.0f, 244.0f, 180.0f),
        inner (29.0f, 68.0f, 226.0f, 144.0f);
    for (const auto scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        // The opaque fill comes first, so every pixel ends with full alpha and comparing red,
        // green and blue is enough. It also precedes the transform, which then scales only the
        // painters' coordinates; at 1.5 the image is 450 x 495.
        const auto paintAt = [scale] (auto&& paint)
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (300 * scale), juce::roundToInt (330 * scale), true);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff203040));
            g.addTransform (juce::AffineTransform::scale (scale));
            paint (g);
            return image;
        };
        const auto apart = paintAt ([&] (juce::Graphics& g)
        {
            drawHardwarePanel (g, panel, accent, "OSC A", 38);
            drawOscPanelFrame (g, outer, inner);
        });
        const auto merged = paintAt ([&] (juce::Graphics& g) { drawHardwarePanelWithFrame (g, panel, accent, "OSC A", 38, outer, inner); });

        // Keeps the worst difference of any channel over the whole image, so one wrong pixel is
        // enough to fail.
        int largest = 0;
        for (int y = 0; y < apart.getHeight(); ++y)
            for (int x = 0; x < apart.getWidth(); ++x)
            {
                const auto a = apart.getPixelAt (x, y), b = merged.getPixelAt (x, y);
                largest = juce::jmax (largest, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                      std::abs (a.getBlue() - b.getBlue()));
            }
        // Two levels of 255 leave room for rounding, as blending one finished layer rounds at
        // other points than blending two in turn.
        EXPECT_LE (largest, 2);

        // A frame elsewhere is another layer.
        const auto moved = paintAt ([&] (juce::Graphics& g)
        {
            drawHardwarePanelWithFrame (g, panel, accent, "OSC A", 38, outer.translated (0.0f, 20.0f), inner.translated (0.0f, 20.0f));
        });
        // At (100, 62) the first frame's border lies between its outer top at 60 and its inner top
        // at 68. Moved down by 20 the frame starts at 80, so the same pixel shows the bare panel.
        // A layer found again without regard to the frame's position would make both equal.
        EXPECT_NE (moved.getPixelAt (juce::roundToInt (100 * scale), juce::roundToInt (62 * scale)),
                   merged.getPixelAt (juce::roundToInt (100 * scale), juce::roundToInt (62 * scale)));
    }
}

TEST (PainterSweep, NegativeSizesDrawLikeEmptyOnes)
{
    PaintProbe probe (200, 200);
    probe.paint ([] (juce::Graphics& g)
    {
        // Turned the right way round, this rectangle would cover x 20 to 100 and y 40 to 100.
        const juce::Rectangle<float> bad (100.0f, 100.0f, -80.0f, -60.0f);
        drawRetroPanel (g, bad, accent, "", 0);
        drawRetroButton (g, bad, true, accent, true, true);
        drawHardwarePanel (g, bad, accent, "", 0);
        drawHardwareScreen (g, bad, 4.0f);
        drawHardwareButton (g, bad, true, accent, false, false);
        drawVuMeter (g, bad, 0.0f, "VU");
    });
    // Such a mirrored shape would reach into both strips. The 20 pixels before (100, 100) stay
    // unprobed, as a painter may treat the area as empty and still leave a halo there.
    EXPECT_FALSE (probe.anyPainted ({ 0, 0, 80, 200 }));
    EXPECT_FALSE (probe.anyPainted ({ 0, 0, 200, 80 }));
}

TEST (PainterSweep, PaintersKeepNoClipOrTransformBehind)
{
    // A painter may leave its colour set, but the clip it saved must be restored.
    PaintProbe probe (300, 200);
    // All painters share one Graphics, since a new one would start with a fresh clip and transform
    // and hide what an earlier painter left.
    probe.paint ([] (juce::Graphics& g)
    {
        drawRetroScreen (g, { 10, 10, 60, 40 }, 4.0f);
        drawRetroPanel (g, { 80, 10, 150, 80 }, accent, "OSC", 10);
        drawHardwareScreen (g, { 10, 100, 100, 50 }, 4.0f);
        drawOscPanelFrame (g, { 120, 100, 100, 60 }, { 130, 110, 80, 40 });
        drawVuMeter (g, { 230, 100, 60, 60 }, 0.0f, "L");
        // The colour is set again because painters may change it. The square sits in the corner,
        // outside each area painted above, so a leftover clip would cut it off and a leftover
        // transform would move it.
        g.setColour (juce::Colours::white);
        g.fillRect (295, 195, 5, 5);
    });
    EXPECT_EQ (probe.alphaAt (297, 197), 255);
}

TEST (PainterSweep, AlikeControlsShareOneLayerAndChangedOnesGetTheirOwn)
{
    // Knobs and buttons of one size and state look the same wherever they sit: the second
    // is a copy of the first's layer, and a new value or state is a picture of its own.
    constexpr float start = -2.356f, end = 2.356f;
    using Draw = std::function<void (juce::Graphics&, juce::Point<float> at, float value)>;
    // Each lambda draws within a 60 x 60 cell whose corner is at. The buttons reduce the value to
    // on or off, so 0.5 and -0.5 are two states for them as well as two knob positions.
    const std::pair<const char*, Draw> controls[] {
        { "drawHardwareKnob", [=] (auto& g, auto at, float v) { drawHardwareKnob (g, at + juce::Point<float> (30, 30), 22.0f, start, end, start, v, accent); } },
        { "drawRetroKnob", [=] (auto& g, auto at, float v) { drawRetroKnob (g, at + juce::Point<float> (30, 30), 22.0f, start, end, start, v, accent); } },
        { "drawHardwareButton", [] (auto& g, auto at, float v) { drawHardwareButton (g, { at.x + 5, at.y + 20, 50, 20 }, v > 0.0f, accent, false, false); } },
        { "drawRetroButton", [] (auto& g, auto at, float v) { drawRetroButton (g, { at.x + 5, at.y + 20, 50, 20 }, v > 0.0f, accent, false, false); } },
    };
    for (const auto& [name, draw] : controls)
    {
        SCOPED_TRACE (name);
        // A layer left by an earlier test could already hold the third picture, and the count
        // would then not grow.
        LayerCache::clear();
        PaintProbe probe (200, 60);
        probe.paint ([&] (juce::Graphics& g) { draw (g, { 0, 0 }, 0.5f); });
        // The count is recorded and not assumed to be 1, so a control may use several layers.
        const auto layers = LayerCache::size();
        // Shifted by 70 whole pixels, so the copy falls on the pixel grid just as the first did
        // and can match it exactly.
        probe.paint ([&] (juce::Graphics& g) { draw (g, { 70, 0 }, 0.5f); });
        EXPECT_EQ (LayerCache::size(), layers);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ (probe.colourAt (x, y).getARGB(), probe.colourAt (x + 70, y).getARGB()) << x << ", " << y;

        // The same size in another state, in the third cell at x = 140.
        probe.paint ([&] (juce::Graphics& g) { draw (g, { 140, 0 }, -0.5f); });
        EXPECT_GT (LayerCache::size(), layers);
        // A larger count shows only that something was stored; this shows that the picture changed
        // too. Both loops stop at the first differing pixel.
        bool differs = false;
        for (int y = 0; y < 60 && ! differs; ++y)
            for (int x = 0; x < 60 && ! differs; ++x)
                differs = probe.colourAt (x, y) != probe.colourAt (x + 140, y);
        EXPECT_TRUE (differs);
    }
    // Leaves no layers behind for the tests that follow.
    LayerCache::clear();
}

TEST (PainterSweep, KnobsWithNaNValuesDrawAtTheirZeroAndKeepNoMoreLayers)
{
    LayerCache::clear();
    constexpr float start = -2.356f, end = 2.356f;
    // NaN compares unequal even to itself, so a cache key holding it would never match and each
    // repaint would add a layer.
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    using Knob = void (*) (juce::Graphics&, juce::Point<float>, float, float, float, float, float, juce::Colour);
    for (const auto knob : { (Knob) drawHardwareKnob, (Knob) drawRetroKnob })
    {
        PaintProbe probe (140, 60);
        // Zero and value are both -0.5 here, which makes this the picture a NaN value has to give.
        probe.paint ([&] (juce::Graphics& g) { knob (g, { 30, 30 }, 22.0f, start, end, -0.5f, -0.5f, accent); });
        const auto layers = LayerCache::size();
        probe.paint ([&] (juce::Graphics& g) { knob (g, { 100, 30 }, 22.0f, start, end, -0.5f, nan, accent); });
        // The repeats go to their own canvas: painting over the same pixels again would thicken
        // translucent edges and spoil the comparison on probe.
        PaintProbe again (140, 60);
        for (int i = 0; i < 3; ++i)
            again.paint ([&] (juce::Graphics& g) { knob (g, { 100, 30 }, 22.0f, start, end, -0.5f, nan, accent); });
        // Four NaN paints have run by now, one on probe and three here, and none may have stored a
        // layer beyond those of the valid knob.
        EXPECT_EQ (LayerCache::size(), layers);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ (probe.colourAt (x, y).getARGB(), probe.colourAt (x + 70, y).getARGB()) << x << ", " << y;
    }
    LayerCache::clear();
}

} // namespace painterSweepTest
