/*
 * Checks the velocity and note curve editor: inserting, removing, dragging and bending points with
 * the mouse, and when the panel redraws. The curves live in the processor's curve state, not in
 * the panel, so edits are made on the panel and read back from there. The Fixture starts each test
 * from a straight velocity curve and a panel size that makes plot positions easy to compute. Its
 * at() turns curve coordinates into pixels for the synthetic mouse events. The editVelocity flag
 * decides which of the two curves is shown and edited.
 */
#include "plugin/content/CurveState.h"
#include "ui/panels/VeloPanel.h"
#include "ui/panels/PanelTestSupport.h"

#include "engine/mod/ModShape.h"
#include "plugin/TavrinAudioProcessor.h"

#include <cmath>

namespace veloPanelTest
{

namespace
{
    Mod::ShapePoint point (float x, float y, float curve = 0.0f)
    {
        Mod::ShapePoint p;
        p.x = x;
        p.y = y;
        p.curve = curve;
        return p;
    }

    /** A 224 x 142 panel: plot 200 x 100, curve point (x, y) drawn at (12 + 200 x, 132 - 100 y). */
    struct Fixture
    {
        Fixture()
        {
            processor.curveState().setVelocityCurve ({ point (0, 0), point (1, 1) });
            panel.setSize (224, 142);
        }

        // The y axis is flipped: at (0.5, 0.2) is pixel (112, 112). Values outside 0..1 are
        // allowed and give positions beyond the plot, which some drags use on purpose.
        static juce::Point<float> at (float x, float y) { return { 12.0f + 200.0f * x, 132.0f - 100.0f * y }; }
        void doubleClick (float x, float y) { panel.mouseDoubleClick (panelMouse (panel, at (x, y))); }
        // keyCurve takes true for the velocity curve and false for the note curve.
        std::vector<Mod::ShapePoint> curve() const { return processor.curveState().keyCurve (true); }

        // Declared before the panel, which is built from it and so must be destroyed first.
        TavrinAudioProcessor processor;
        VeloPanel panel { processor };
    };
}

TEST (VeloPanel, DoubleClicksInsertAndRemoveInnerPointsOnly)
{
    Fixture f;
    f.doubleClick (0, 0);
    f.doubleClick (1, 1);
    EXPECT_EQ (f.curve().size(), 2u) << "end points stay";

    f.doubleClick (0.5f, 0.5f);
    ASSERT_EQ (f.curve().size(), 3u);
    EXPECT_NEAR (f.curve()[1].x, 0.5f, 1e-4f);
    EXPECT_NEAR (f.curve()[1].y, 0.5f, 1e-4f);
    // The edit is also written into the plugin state as text with four decimals, which lets it be
    // saved with the session.
    EXPECT_TRUE (f.processor.apvts.state.getProperty ("veloCurveShape").toString().contains ("0.5000"));
    // The same spot now holds an inner point, so the second double click removes it instead of
    // adding another.
    f.doubleClick (0.5f, 0.5f);
    EXPECT_EQ (f.curve().size(), 2u);

    // A point at an existing x goes after it.
    f.processor.curveState().setVelocityCurve ({ point (0, 0), point (0.5f, 0.2f), point (1, 1) });
    // The click is 60 px above the existing point, too far to hit it, so it inserts.
    f.doubleClick (0.5f, 0.8f);
    ASSERT_EQ (f.curve().size(), 4u);
    EXPECT_NEAR (f.curve()[1].y, 0.2f, 1e-4f);
    EXPECT_NEAR (f.curve()[2].y, 0.8f, 1e-4f);
}

TEST (VeloPanel, DraggedPointsKeepTheirPlaceAndTheTableIsBaked)
{
    Fixture f;
    f.processor.curveState().setVelocityCurve ({ point (0, 0), point (0.4f, 0.4f), point (0.6f, 0.6f), point (1, 1) });

    // The end points move only up and down: y follows the mouse to 0.25 while x stays exactly 0.
    panelDrag (f.panel, Fixture::at (0, 0), { Fixture::at (0.3f, 0.25f) });
    EXPECT_EQ (f.curve()[0].x, 0.0f);
    EXPECT_NEAR (f.curve()[0].y, 0.25f, 1e-4f);
    panelDrag (f.panel, Fixture::at (1, 1), { Fixture::at (0.5f, 0.9f) });
    EXPECT_EQ (f.curve()[3].x, 1.0f);
    // An inner point cannot pass its neighbours, which keeps the points sorted by x. Aimed at 0.9,
    // it stops at 0.6.
    panelDrag (f.panel, Fixture::at (0.4f, 0.4f), { Fixture::at (0.9f, 0.3f) });
    EXPECT_NEAR (f.curve()[1].x, 0.6f, 1e-4f) << "held at the next point";
    EXPECT_NEAR (f.curve()[1].y, 0.3f, 1e-4f);
    // Both inner points are now at x = 0.6, but 30 px apart in height, so the press still picks
    // the upper one. Its left limit is the point just moved there.
    panelDrag (f.panel, Fixture::at (0.6f, 0.6f), { Fixture::at (-1.0f, 0.6f) });
    EXPECT_NEAR (f.curve()[2].x, 0.6f, 1e-4f) << "held at the previous point";

    const auto* table = f.processor.curveState().getKeyCurveTable (true);
    ASSERT_NE (table, nullptr) << "not the identity: the baked table is in use";
    // Entry 64 stands for 64 / 128 = 0.5. The table holds values limited to 0..1, so the directly
    // evaluated shape is limited in the same way.
    EXPECT_NEAR (table[64], juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (f.curve(), 0.5f)), 1e-5f);
}

TEST (VeloPanel, DiamondsBendRisingAndFallingSegmentsWithinLimits)
{
    Fixture f;
    // Three cases in one curve: segment 0 rises, segment 1 changes by only 0.01, and segment 2
    // falls.
    f.processor.curveState().setVelocityCurve ({ point (0, 0), point (0.5f, 1), point (0.75f, 0.99f), point (1, 0) });
    const auto rising = f.panel.handlePosition (f.curve(), 0);
    EXPECT_EQ (f.panel.segmentHandleAt (rising), 0);
    EXPECT_EQ (f.panel.segmentHandleAt (f.panel.handlePosition (f.curve(), 1)), -1) << "flat within 0.02: no diamond";

    // 50 px is one unit of curve, so 25 px up gives -0.5.
    panelDrag (f.panel, rising, { rising.translated (0, -25) });
    EXPECT_NEAR (f.curve()[0].curve, -0.5f, 1e-4f) << "up raises the middle of a rising segment";
    // Bending moves the diamond along with the curve, so its position is asked for again before
    // the next press.
    const auto bent = f.panel.handlePosition (f.curve(), 0);
    panelDrag (f.panel, bent, { bent.translated (0, -500) });
    EXPECT_EQ (f.curve()[0].curve, -1.0f);

    const auto falling = f.panel.handlePosition (f.curve(), 2);
    // The sign turns round on a falling segment, so that the line follows the mouse in both cases:
    // here down gives -0.5, where on a rising one up did.
    panelDrag (f.panel, falling, { falling.translated (0, 25) });
    EXPECT_NEAR (f.curve()[2].curve, -0.5f, 1e-4f) << "down lowers the middle of a falling segment";
    const auto fallingBent = f.panel.handlePosition (f.curve(), 2);
    panelDrag (f.panel, fallingBent, { fallingBent.translated (0, -900) });
    EXPECT_EQ (f.curve()[2].curve, 1.0f);
}

TEST (VeloPanel, NoteModeEditsTheNoteCurve)
{
    Fixture f;
    f.processor.curveState().setNoteCurve ({ point (0, 0), point (1, 1) });
    // triggerClick only posts the click, so the message loop has to run before the mode changes.
    f.panel.noteButton.triggerClick();
    runMessages (20);
    ASSERT_FALSE (f.panel.editVelocity);
    f.doubleClick (0.5f, 0.2f);
    EXPECT_EQ (f.processor.curveState().keyCurve (false).size(), 3u);
    // The velocity curve must be untouched by an edit in note mode.
    EXPECT_EQ (f.curve().size(), 2u);
    EXPECT_TRUE (f.processor.apvts.state.getProperty ("noteCurveShape").toString().contains ("0.2000"));
}

TEST (VeloPanel, AnEmptyPlotIgnoresMouseEdits)
{
    Fixture f;
    // The margins take 24 px of width and 42 px of height, so these sizes leave a plot of zero
    // width, of zero height, and of neither. Turning a mouse position into curve coordinates would
    // then divide by zero.
    for (auto size : { juce::Point<int> (24, 142), juce::Point<int> (224, 42), juce::Point<int> (10, 10) })
    {
        f.panel.setSize (size.x, size.y);
        f.panel.mouseDoubleClick (panelMouse (f.panel, { 12.0f, 20.0f }));
        panelDrag (f.panel, { 12.0f, 32.0f }, { { 30.0f, 5.0f } });
        ASSERT_EQ (f.curve().size(), 2u);
        for (const auto& p : f.curve())
        {
            EXPECT_TRUE (std::isfinite (p.x) && std::isfinite (p.y)) << size.x << "x" << size.y;
            // The untouched points are (0, 0) and (1, 1), so equal coordinates show that nothing
            // moved.
            EXPECT_EQ (p.x, p.y);
        }
    }
}

TEST (VeloPanel, EffectiveCurveOnlyInVeloModeWithVeloCurveSet)
{
    Fixture f;
    auto* veloCurve = f.processor.apvts.getParameter ("veloCurve");
    auto snap = [&] { return f.panel.createComponentSnapshot (f.panel.getLocalBounds()); };
    // Held for the whole test, so pictures differ only through what is changed below.
    const ScopedTheme theme (0);

    const auto plain = snap();
    // A value this close to 0 counts as 0 and must not draw a second curve.
    veloCurve->setValueNotifyingHost (veloCurve->convertTo0to1 (0.0005f));
    EXPECT_FALSE (differIn (plain, snap(), f.panel.getLocalBounds()));
    veloCurve->setValueNotifyingHost (veloCurve->convertTo0to1 (0.5f));
    EXPECT_TRUE (differIn (plain, snap(), f.panel.getLocalBounds())) << "the fainter effective curve";

    f.panel.editVelocity = false;
    f.processor.curveState().setNoteCurve (f.curve());
    // Taken while veloCurve is still 0.5, so setting it to 0 afterwards would show if note mode
    // drew the effective curve.
    const auto note = snap();
    veloCurve->setValueNotifyingHost (veloCurve->convertTo0to1 (0.0f));
    EXPECT_FALSE (differIn (note, snap(), f.panel.getLocalBounds())) << "never in NOTE mode";
}

TEST (VeloPanel, FramesRepaintOnlyAfterOutsideChanges)
{
    Fixture f;
    // shownStateChanged remembers what it saw as well as reporting it, so a change is told once
    // and the next call is false. The order of the calls in this test therefore matters.
    EXPECT_TRUE (f.panel.shownStateChanged()) << "the first frame";
    EXPECT_FALSE (f.panel.shownStateChanged());

    f.processor.curveState().setVelocityCurve ({ point (0, 0), point (1, 0.5f) });    // a preset load, say
    EXPECT_TRUE (f.panel.shownStateChanged());
    EXPECT_FALSE (f.panel.shownStateChanged());

    auto* veloCurve = f.processor.apvts.getParameter ("veloCurve");
    veloCurve->setValueNotifyingHost (veloCurve->convertTo0to1 (-0.4f));
    EXPECT_TRUE (f.panel.shownStateChanged()) << "host automation of veloCurve";

    f.processor.curveState().setNoteCurve ({ point (0, 0.2f), point (1, 1) });
    EXPECT_FALSE (f.panel.shownStateChanged()) << "the note curve is not shown in VELO mode";
    // Changing the mode alone must count, because the panel then shows another curve.
    f.panel.editVelocity = false;
    EXPECT_TRUE (f.panel.shownStateChanged());
}

TEST (VeloPanel, LayoutAndPaintsInEveryTheme)
{
    Fixture f;
    EXPECT_EQ (f.panel.veloButton.getBounds(), juce::Rectangle<int> (7, 4, 104, 18));
    EXPECT_EQ (f.panel.noteButton.getBounds(), juce::Rectangle<int> (113, 4, 104, 18));
    EXPECT_TRUE (f.panel.veloButton.getToggleState());

    f.processor.curveState().setVelocityCurve ({ point (0, 0), point (0.3f, 0.6f, 0.4f), point (1, 1) });
    auto* veloCurve = f.processor.apvts.getParameter ("veloCurve");
    veloCurve->setValueNotifyingHost (veloCurve->convertTo0to1 (0.5f));
    // Set directly to paint the hover highlight without a mouse move.
    f.panel.hoverPoint = 1;
    for (const auto& image : snapshotThemes (f.panel, "velo"))
        EXPECT_TRUE (hasContent (image));
    snapshotThemes (f.panel, "velo", 1.5f);
    // Smaller than the plot's margins in both directions, so painting has to cope with no plot at
    // all.
    f.panel.setSize (20, 30);
    snapshotThemes (f.panel, "velo-tiny");
}

} // namespace veloPanelTest
