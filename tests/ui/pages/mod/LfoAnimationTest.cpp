// The LFO editor's frame callback driven by hand with scripted engine read-outs: what it
// repaints, when it reloads, and what a mode change resets.

#include "LfoTestSupport.h"
#include "engine/EngineMonitor.h"
#include "plugin/mod/LfoShapeState.h"

namespace lfoAnimationTest
{

namespace
{
    // How far the editor's two repaint counters moved during one frame.
    struct Frame
    {
        int full = 0, strips = 0;
    };

    /** Runs one frame and says what it repainted. */
    Frame tick (LfoEditorRig& f)
    {
        // The counters run on for the editor's whole life, so the values from before the callback
        // are subtracted.
        const auto full = f.editor.fullRepaintCount, strips = f.editor.stripRepaintCount;
        f.editor.timerCallback();
        return { f.editor.fullRepaintCount - full, f.editor.stripRepaintCount - strips };
    }

    /** A rig settled in a mode: one frame to follow it, one for the changed parameter. */
    void settle (LfoEditorRig& f, float mode)
    {
        setRealValue (f.processor, "lfo1Type", mode);
        f.editor.timerCallback();
        f.editor.timerCallback();
    }
}

TEST (LfoAnimation, RepaintsWholeOnlyWhenSomethingDrawnChanged)
{
    // The change runs between a settled frame and the measured one; full and strips are the
    // repaints expected of the measured frame alone.
    struct Case
    {
        const char* what;
        float mode;
        std::function<void (LfoEditorRig&)> change;
        int full, strips;
    };
    // The two cases that set secondsSinceRepaint to 0.25 belong together: the elapsed time
    // repaints nothing by itself, while a grid property changed in the state is picked up at that
    // moment. The S&H pair likewise differs only in whether modulation is active.
    const Case cases[] = {
        { "nothing changed", 0.0f, [] (LfoEditorRig&) {}, 0, 0 },
        { "a playhead appears", 0.0f, [] (LfoEditorRig& f) { f.processor.getEngineMonitor().modulationActive = true;
                                                             f.processor.getEngineMonitor().lfoPhase[0] = 0.3f; }, 0, 1 },
        { "a parameter of the LFO moved", 0.0f, [] (LfoEditorRig& f) { setRealValue (f.processor, "lfo1Smooth", 0.4f); }, 1, 0 },
        { "a parameter of another LFO moved", 0.0f, [] (LfoEditorRig& f) { setRealValue (f.processor, "lfo2Smooth", 0.4f); }, 0, 0 },
        { "the hover target changed", 0.0f, [] (LfoEditorRig& f) { f.editor.hoveredPoint = 1; }, 1, 0 },
        { "a quarter second passed", 0.0f, [] (LfoEditorRig& f) { f.editor.secondsSinceRepaint = 0.25; }, 0, 0 },
        { "the grid changed, seen at the quarter second", 0.0f, [] (LfoEditorRig& f) {
              f.processor.apvts.state.setProperty ("lfoGridX0", 16, nullptr);
              f.editor.secondsSinceRepaint = 0.25; }, 1, 0 },
        { "the processor's shape changed", 0.0f, [] (LfoEditorRig& f) { f.processor.lfoShapes().setShape (0, lfoShape ({ { 0, 1 }, { 1, 0 } })); }, 1, 0 },
        { "a voice animates S&H", 4.0f, [] (LfoEditorRig& f) { f.processor.getEngineMonitor().modulationActive = true; }, 1, 0 },
        { "S&H without a voice", 4.0f, [] (LfoEditorRig&) {}, 0, 0 },
        { "chaos colours drift without a voice", 2.0f, [] (LfoEditorRig&) {}, 1, 0 },
        { "a path trail fades out", 1.0f, [] (LfoEditorRig& f) { f.editor.pathTrail = { { 0.5f, 0.5f }, { 0.6f, 0.5f } }; }, 1, 0 },
    };
    for (const auto& c : cases)
    {
        // A new rig for each case keeps trails, hover and engine read-outs of one case out of the
        // next.
        LfoEditorRig f;
        f.load (lfoShape ({ { 0, 0 }, { 0.5f, 1 }, { 1, 0 } }));
        settle (f, c.mode);
        // The settled frame proves that whatever the measured frame repaints comes from the
        // change. Chaos mode has no quiet state, so there the baseline is one full repaint.
        if (c.mode == 2.0f)
            ASSERT_EQ (tick (f).full, 1) << "chaos repaints every frame";
        else
            ASSERT_EQ (tick (f).full, 0) << c.what << ": settled";
        c.change (f);
        const auto frame = tick (f);
        EXPECT_EQ (frame.full, c.full) << c.what;
        EXPECT_EQ (frame.strips, c.strips) << c.what;
    }
}

TEST (LfoAnimation, APlayheadMovesInTwo25PixelStrips)
{
    LfoEditorRig f;
    f.load (lfoShape ({ { 0, 0 }, { 1, 1 } }));
    settle (f, 0.0f);
    auto& m = f.processor.getEngineMonitor();
    m.modulationActive = true;
    m.lfoPhase[0] = 0.25f;
    // This frame makes the playhead appear; the frame measured below then moves one that is
    // already visible.
    tick (f);
    EXPECT_TRUE (f.editor.playheadVisible);
    // Phase 0.25 lands at x = 114 and phase 0.5 at x = 214, so a quarter cycle is 100 pixels and
    // phase 0 lies at x = 14.
    EXPECT_NEAR (f.editor.playheadPosition.x, 114.0f, 1.0e-3f);

    m.lfoPhase[0] = 0.5f;
    // The move adds one to the strip counter for the frame and leaves the full repaint counter
    // alone.
    const auto frame = tick (f);
    EXPECT_EQ (frame.full, 0);
    EXPECT_EQ (frame.strips, 1);
    EXPECT_NEAR (f.editor.playheadPosition.x, 214.0f, 1.0e-3f);
    EXPECT_EQ (tick (f).strips, 0) << "a playhead that stays needs nothing";
}

TEST (LfoAnimation, APathPointDragHoldsTheReloadOff)
{
    LfoEditorRig f;
    setRealValue (f.processor, "lfo1Type", 1.0f);
    f.processor.lfoShapes().setPath (0, LfoPath::preset (0));
    f.editor.reload();
    // This refers to a point inside the editor's own path, so it may only be used until a reload
    // replaces that path. The release below still comes before the reload.
    const auto& p = f.editor.path.points[0];
    f.press (f.editor.toScreen (p.x, p.y));
    ASSERT_EQ (f.editor.draggedPathPoint, 0);

    const auto reloads = f.editor.reloadCount;
    // The processor's path changes while the point is held. The frame during the drag must leave
    // the reload count alone, and the first frame after the release must reload exactly once and
    // show preset 2, so the change is postponed and not lost.
    f.processor.lfoShapes().setPath (0, LfoPath::preset (2));
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.reloadCount, reloads);
    f.release (f.editor.toScreen (p.x, p.y));
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.reloadCount, reloads + 1);
    EXPECT_EQ (f.editor.path.toString(), LfoPath::preset (2).toString());
}

TEST (LfoAnimation, ModeChangesEmptyTheTrailsAndSetTheCursor)
{
    LfoEditorRig f;
    // Both trails are filled by hand, so finding them empty after one frame can only come from the
    // mode change.
    f.editor.pathTrail = { { 0.1f, 0.1f } };
    f.editor.chaosTrail = { { 0.2f, 0.2f } };
    setRealValue (f.processor, "lfo1Type", 1.0f);
    f.editor.timerCallback();
    EXPECT_TRUE (f.editor.pathTrail.empty());
    EXPECT_TRUE (f.editor.chaosTrail.empty());
    EXPECT_EQ (f.editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // The tool is chosen while the editor is still in path mode; going back to mode 0 must then
    // show that tool's cursor.
    f.editor.setTool (2);
    setRealValue (f.processor, "lfo1Type", 0.0f);
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (LfoAnimation, ThePathTrailHoldsHalfASecondOfFramesAndShrinksAfterTheVoice)
{
    LfoEditorRig f;
    settle (f, 1.0f);
    auto& m = f.processor.getEngineMonitor();
    m.modulationActive = true;
    // Sixty frames run through one cycle, more than the trail may hold, so the oldest points must
    // have dropped out: 0.53 * 60 = 31.8, which leaves 31.
    for (int k = 0; k < 60; ++k)
    {
        m.lfoPhase[0] = (float) k / 60.0f;
        f.editor.timerCallback();
    }
    ASSERT_EQ (f.editor.pathTrail.size(), 31u) << "0.53 s of 60 frames a second";
    // The last phase is 59 / 60, and 59 * 512 / 60 is 503 in integer arithmetic, the table entry
    // where the newest trail point must lie.
    EXPECT_EQ (f.editor.pathTrail.back().x, f.editor.pathTableX[(size_t) (59 * 512 / 60)]);

    // With modulation off no point is added and one is taken away per frame, so 31 become 30.
    m.modulationActive = false;
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.pathTrail.size(), 30u);
}

} // namespace lfoAnimationTest
