/*
 * Drives the sample view with made-up mouse presses, drags, wheel moves and double clicks, and
 * checks what each one changes. The fixture loads a sample, selects the sample type and then fixes
 * the drawing area, so positions between 0 and 1 map to known pixels. Results are read back from
 * the display's drag mode and view range, from the parameters, and from the slicing settings held
 * by the processor's oscillator content.
 */
#include "OscDisplayTestSupport.h"

#include "content/Slicing.h"
#include "engine/EngineMonitor.h"
#include "plugin/content/OscContentState.h"
#include "ui/panels/PanelTestSupport.h"

#include <cmath>

namespace oscDisplayEditingTest
{

/*  The sample view as an editor, on a known sampleArea: which press grabs what, what drags,
    wheel zoom and pan, and the snapping of edited positions.
*/
namespace
{
    // 384 px wide, so one pixel of the full view is about 0.0026 of the sample. The bottom edge
    // lies at y = 214.
    const juce::Rectangle<float> area { 8.0f, 6.0f, 384.0f, 208.0f };
}

struct OscSampleEditing : OscDisplayFixture
{
    std::unique_ptr<OscDisplay> d;

    void SetUp() override
    {
        setSample (0, std::vector<float> (4096, 0.25f));
        set ("osc1Type", 1.0f);
        set ("osc1SmpStart", 0.5f);
        d = makeDisplay();
        d->sampleArea = area;
    }

    // Presses without a release and returns what was grabbed: 0 nothing, 1 the position line, 3
    // the loop end, 4 a slice point, 5 the threshold line, 6 the X/Y control, 7 a pan. The next
    // press has to set the mode anew, even back to 0.
    int press (juce::Point<float> at)
    {
        d->mouseDown (panelMouse (*d, at));
        return d->dragMode;
    }

    // Replaces the settings as a whole, so points from an earlier call do not linger.
    void slicing (int mode, std::vector<float> points, float threshold = 0.5f)
    {
        SliceSettings s;
        s.mode = mode;
        s.points = std::move (points);
        s.threshold = threshold;
        processor->oscillatorContent().setSlicing (0, s);
    }
};

TEST_F (OscSampleEditing, PressesGrabWhatLiesUnderThem)
{
    // Reads the parameter back instead of using 0.5, as the limits below are a tenth of a pixel
    // wide and any rounding in the parameter would shift the line.
    const auto x = d->positionX (d->paramValue ("SmpStart"));
    EXPECT_EQ (press ({ x + 5.9f, 100.0f }), 1);
    EXPECT_EQ (press ({ x + 6.0f, 100.0f }), 7) << "6 px away starts a pan";
    EXPECT_EQ (press ({ x, area.getBottom() + 3.0f }), 0) << "outside the area grown by 2";

    // The loop start under the position line: the position wins.
    set ("osc1SmpLoopMode", 1.0f);
    set ("osc1SmpLoopStart", 0.5f);
    set ("osc1SmpLoopEnd", 0.8f);
    EXPECT_EQ (press ({ x, 100.0f }), 1);
    EXPECT_EQ (press ({ d->positionX (d->paramValue ("SmpLoopEnd")) - 3.0f, 100.0f }), 3);

    // A manual slice point on the same line wins over both.
    slicing (2, { 0.1f, 0.5f });
    EXPECT_EQ (press ({ x, 100.0f }), 4);
    // The slice is named by its index in the sorted points: 0.5 is the second.
    EXPECT_EQ (d->dragSlice, 1);

    // In auto slicing the threshold line wins within 7 px.
    slicing (1, {}, 0.5f);
    const auto ty = d->thresholdY();
    EXPECT_EQ (press ({ x, ty + 6.9f }), 5);
    // At exactly 7 px the threshold line lets go, and the position line at the same x takes the
    // press.
    EXPECT_EQ (press ({ x, ty + 7.0f }), 1);
}

TEST_F (OscSampleEditing, TheXYControlTakesEveryOtherPressAndJumpsToTheMouse)
{
    set ("osc1Type", 3.0f);
    set ("osc1GrPos", 0.5f);
    set ("osc1SmpLoopMode", 1.0f);
    d->setUiValue ("XY", true);
    d->setUiValue ("XYAxis", 4);    // "Spray"

    const auto x = d->positionX (0.25);
    // Height counts from the bottom: a press a quarter of the way down sets the Y parameter to 1 -
    // 0.25 = 0.75. X moves the grain position from 0.5 to 0.25 on the press itself, before any
    // drag.
    EXPECT_EQ (press ({ x, area.getY() + area.getHeight() * 0.25f }), 6);
    EXPECT_NEAR (d->paramValue ("GrPos"), 0.25f, 0.002f);
    EXPECT_NEAR (processor->apvts.getParameter ("osc1GrSpray")->getValue(), 0.75f, 0.01f);

    // These points lie on the position line and one pixel inside either edge, where a press could
    // otherwise grab a line.
    for (const auto px : { d->positionX (0.25) + 0.5f, area.getX() + 1.0f, area.getRight() - 1.0f })
        EXPECT_EQ (press ({ px, 50.0f }), 6) << px;
}

TEST_F (OscSampleEditing, DragsKeepLoopGapsAndSliceOrder)
{
    set ("osc1SmpLoopMode", 1.0f);
    set ("osc1SmpLoopStart", 0.2f);
    set ("osc1SmpLoopEnd", 0.4f);
    panelDrag (*d, { d->positionX (0.2), 100.0f }, { { d->positionX (0.9), 100.0f } });
    // The loop start is dragged far past the end at 0.4 but stops 0.002 before it, so the loop
    // never turns round or becomes empty.
    EXPECT_NEAR (d->paramValue ("SmpLoopStart"), 0.4f - 0.002f, 0.0005f);

    slicing (2, { 0.1f, 0.3f, 0.6f });
    panelDrag (*d, { d->positionX (0.3), 100.0f }, { { d->positionX (0.95), 100.0f } });
    const auto points = processor->oscillatorContent().getSlicing (0).points;
    ASSERT_EQ (points.size(), 3u);
    // A slice point stops 0.0005 short of its neighbour at 0.6. That keeps the points in order,
    // and the dragged index goes on meaning the same point.
    EXPECT_NEAR (points[1], 0.6f - 0.0005f, 0.0002f);
}

TEST_F (OscSampleEditing, PanningNeedsAZoomedViewAndStaysInsideTheSample)
{
    panelDrag (*d, { 100.0f, 100.0f }, { { 50.0f, 100.0f } });
    EXPECT_EQ (d->viewStart, 0.0);
    EXPECT_EQ (d->viewEnd, 1.0);

    d->viewStart = 0.4;
    d->viewEnd = 0.6;
    // The view spans 0.2, so dragging right by half the width moves it back by 0.1, from 0.4 to
    // 0.3.
    panelDrag (*d, { 100.0f, 100.0f }, { { 100.0f + area.getWidth() * 0.5f, 100.0f } });
    EXPECT_NEAR (d->viewStart, 0.3, 1e-9);
    // Ten widths would carry the start to -1.7. It is held at 0 and the span of 0.2 is kept, so
    // the view is not squeezed at the edge.
    panelDrag (*d, { 100.0f, 100.0f }, { { 100.0f + area.getWidth() * 10.0f, 100.0f } });
    EXPECT_EQ (d->viewStart, 0.0);
    EXPECT_NEAR (d->viewEnd, 0.2, 1e-9);
}

TEST_F (OscSampleEditing, TheWheelZoomsAboutTheMouseDownTo64Samples)
{
    const juce::Point<float> mouse (d->positionX (0.3), 100.0f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    for (int i = 0; i < 20; ++i)
    {
        d->mouseWheelMove (panelMouse (*d, mouse), wheel);
        // The position under the mouse must hold on each notch, also on those where the zoom has
        // reached its limit.
        EXPECT_NEAR (d->positionAt (mouse.x), 0.3, 1e-6) << i;
    }
    // The smallest view is 64 samples, which is 0.015625 of these 4096.
    EXPECT_NEAR (d->viewEnd - d->viewStart, 64.0 / 4096.0, 1e-9);

    // One large notch outwards overshoots the whole sample, so both ends are clamped.
    wheel.deltaY = -10.0f;
    d->mouseWheelMove (panelMouse (*d, mouse), wheel);
    EXPECT_EQ (d->viewStart, 0.0);
    EXPECT_EQ (d->viewEnd, 1.0);

    // A mostly sideways wheel pans, held inside 0..1.
    d->viewStart = 0.5;
    d->viewEnd = 0.75;
    wheel = {};
    wheel.deltaX = -4.0f;
    d->mouseWheelMove (panelMouse (*d, mouse), wheel);
    // The span of 0.25 is kept: the view stops with its end at 1 instead of shrinking.
    EXPECT_EQ (d->viewStart, 0.75);
    EXPECT_EQ (d->viewEnd, 1.0);
}

TEST_F (OscSampleEditing, SnappingFindsCrossingsBeatsAndNearbyPoints)
{
    // +0.5 up to sample 3000, then -0.5: one crossing.
    std::vector<float> step (4096, 0.5f);
    std::fill (step.begin() + 3000, step.end(), -0.5f);
    setSample (0, step);

    d->setUiValue ("Snap", 1);
    EXPECT_DOUBLE_EQ (d->snapPosition (2990.0 / 4096.0), 3000.0 / 4096.0);
    // The search is not limited to the neighbourhood: from sample 10 it still finds the crossing
    // 2990 samples on.
    EXPECT_DOUBLE_EQ (d->snapPosition (10.0 / 4096.0), 3000.0 / 4096.0);
    setSample (0, std::vector<float> (20000, 0.5f));
    EXPECT_DOUBLE_EQ (d->snapPosition (0.37), 0.37) << "DC: no crossing, raw position";
    setSample (0, std::vector<float> (5, 0.5f));
    EXPECT_DOUBLE_EQ (d->snapPosition (1.7), 1.0) << "a tiny sample only clamps";

    // Beats: a 12 s sample at 44.1 kHz; a tempo under 20 counts as 20 (a 3 s beat).
    setSample (0, std::vector<float> (44100 * 12, 0.5f))->sampleRate = 44100.0;
    d->setUiValue ("Snap", 2);
    struct Case { float tempo; double v, expected; };
    // 0.3 of 12 s is 3.6 s. At 20 the nearest 3 s beat is at 3 s, or 0.25; without the lower limit
    // a tempo of 10 would give 6 s, or 0.5. At 120 the beat is 0.5 s, so 3.6 s goes to 3.5 s, the
    // 7th of 24.
    for (const auto c : { Case { 10.0f, 0.3, 0.25 }, Case { 20.0f, 0.3, 0.25 }, Case { 120.0f, 0.3, 7.0 / 24.0 },
                          Case { 120.0f, 0.999, 1.0 } })
    {
        processor->getEngineMonitor().tempo.store (c.tempo);
        EXPECT_NEAR (d->snapPosition (c.v), c.expected, 1e-9) << c.tempo << " " << c.v;
    }

    // Loop and slice points within 10 px (384 px per unit here).
    set ("osc1SmpLoopStart", 0.5f);
    d->setUiValue ("Snap", 3);
    const auto loop = (double) d->paramValue ("SmpLoopStart");
    EXPECT_DOUBLE_EQ (d->snapPosition (loop + 9.9 / 384.0), loop);
    EXPECT_DOUBLE_EQ (d->snapPosition (loop + 10.1 / 384.0), loop + 10.1 / 384.0);
    slicing (2, { 0.0f, 0.7f });
    d->setUiValue ("Snap", 4);
    EXPECT_NEAR (d->snapPosition (0.7 - 9.0 / 384.0), 0.7, 1e-6);
    // 0.6 is 38.4 px from the point at 0.7, out of reach, so it comes back unchanged.
    EXPECT_DOUBLE_EQ (d->snapPosition (0.6), 0.6);
}

TEST_F (OscSampleEditing, DoubleClicksAddAndRemoveManualSlicesOrResetTheZoom)
{
    slicing (2, { 0.0f });
    d->mouseDoubleClick (panelMouse (*d, { d->positionX (0.75), 100.0f }));
    // Added after 0.75 but expected before it: new points are sorted in. The tolerance of 0.003 is
    // about one pixel.
    d->mouseDoubleClick (panelMouse (*d, { d->positionX (0.25), 100.0f }));
    auto points = processor->oscillatorContent().getSlicing (0).points;
    ASSERT_EQ (points.size(), 3u);
    EXPECT_NEAR (points[1], 0.25f, 0.003f);
    EXPECT_NEAR (points[2], 0.75f, 0.003f);

    // 3 px from an existing point a double click removes that point instead of adding one beside
    // it.
    d->mouseDoubleClick (panelMouse (*d, { d->positionX (0.25) + 3.0f, 100.0f }));
    EXPECT_EQ (processor->oscillatorContent().getSlicing (0).points.size(), 2u);

    d->viewStart = 0.2;
    d->viewEnd = 0.4;
    // 4 px below the area the double click resets the zoom and leaves the slices alone.
    d->mouseDoubleClick (panelMouse (*d, { 100.0f, area.getBottom() + 4.0f }));
    EXPECT_EQ (processor->oscillatorContent().getSlicing (0).points.size(), 2u);
    EXPECT_EQ (d->viewStart, 0.0);
    EXPECT_EQ (d->viewEnd, 1.0);
}

} // namespace oscDisplayEditingTest
