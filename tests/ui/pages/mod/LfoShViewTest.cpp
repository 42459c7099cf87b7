// The sample-and-hold view of the LFO editor: the history's time window, how pushes
// scroll it, how the frame callback feeds it from the engine's ring, and the LFO rate the
// editor works with.

#include "LfoTestSupport.h"
#include "engine/EngineMonitor.h"
#include "engine/tables/TempoTables.h"
#include "ui/pages/mod/LfoShView.h"

namespace lfoShViewTest
{

namespace
{
    struct ShRig : LfoEditorRig
    {
        /** S&H on LFO 1, free-running at hz, history window from an "lfoView" setting. */
        ShRig (float hz, int view)
        {
            setRealValue (processor, "lfo1Sync", 0.0f);
            setRealValue (processor, "lfo1Rate", hz);
            setRealValue (processor, "lfo1Type", 4.0f);
            processor.apvts.state.setProperty ("lfoView0", view, nullptr);
            editor.reload();
        }

        float column (int back) const
        {
            const auto n = LfoEditor::shColumns;
            return editor.shHistory[(size_t) ((editor.shWriteIndex - back + n) % n)];
        }
    };
}

TEST (LfoShView, TheWindowFollowsTheViewAndTheRate)
{
    struct Case { int view; double hz; double seconds; };
    const Case cases[] = { { 8, 1.0, 64.0 }, { 8, 0.0, 600.0 }, { 8, 0.005, 600.0 }, { 8, 1000.0, 0.064 },
                           { 1, 1000.0, 0.05 }, { 40, 1.0, 128.0 }, { 0, 1.0, 8.0 } };
    for (const auto& c : cases)
        EXPECT_NEAR (LfoShView::windowSeconds (c.view, c.hz), c.seconds, 1.0e-9) << "view " << c.view << " at " << c.hz << " Hz";

    ShRig f (1.0f, 8);
    EXPECT_NEAR (f.editor.shWindowSeconds(), 64.0, 1.0e-3);
    f.processor.apvts.state.removeProperty ("lfoView0", nullptr);
    EXPECT_NEAR (f.editor.shWindowSeconds(), 64.0, 1.0e-3) << "view 8 by default";
}

TEST (LfoShView, PushesScrollByTimeAndWriteTheNewestColumn)
{
    ShRig f (1.0f, 8);   // 64 s over 1600 columns: 0.04 s a column
    auto& e = f.editor;
    e.pushShSample (0.0, 0.7f, true);
    ASSERT_EQ (e.shHistory.size(), 1600u);
    EXPECT_EQ (e.shWriteIndex, 0);
    EXPECT_FLOAT_EQ (e.shHistory[0], 0.7f);
    EXPECT_FLOAT_EQ (e.shHistory[1599], -1.0f);

    e.pushShSample (-1.0, 0.3f, true);
    EXPECT_EQ (e.shWriteIndex, 0) << "no time, no scrolling";
    EXPECT_FLOAT_EQ (e.shHistory[0], 0.3f);
    EXPECT_EQ (e.shScroll, 0.0);

    e.pushShSample (0.41, 1.5f, true);
    EXPECT_EQ (e.shWriteIndex, 10) << "0.41 s are ten columns and a quarter";
    EXPECT_NEAR (e.shScroll, 0.25, 1.0e-4);
    for (int k = 1; k <= 10; ++k)
        EXPECT_FLOAT_EQ (e.shHistory[(size_t) k], 1.0f) << "clamped, in every column scrolled in";

    e.pushShSample (0.04, 0.5f, false);
    EXPECT_FLOAT_EQ (f.column (0), -1.0f) << "no voice, no value";

    // A frame far longer than the window fills every column once.
    e.pushShSample (1.0e6, 0.2f, true);
    EXPECT_TRUE (std::all_of (e.shHistory.begin(), e.shHistory.end(), [] (float v) { return v == 0.2f; }));
    EXPECT_GE (e.shScroll, 0.0);
    EXPECT_LT (e.shScroll, 1.0);
}

TEST (LfoShView, TheFrameCallbackPushesEachNewRingSampleWithItsShareOfTheFrame)
{
    // 2.5 Hz with view 8: 25.6 s over 1600 columns, 0.016 s a column; a frame of 0.06 s with
    // three samples pushes 0.02 s each, a column and a quarter.
    ShRig f (2.5f, 8);
    f.editor.frameDelta = 0.06;
    f.editor.timerCallback();
    auto& m = f.processor.getEngineMonitor();
    m.modulationActive = true;
    m.lfoTrailWriteIndex[0] = 5;
    f.editor.timerCallback();
    ASSERT_EQ (f.editor.shReadPos, 5);

    const float values[] { 0.1f, 0.6f, 0.9f };
    for (int k = 0; k < 3; ++k)
        m.lfoTrailX[0][(size_t) (5 + k)] = values[k];
    m.lfoTrailWriteIndex[0] = 8;
    const auto start = f.editor.shWriteIndex;
    f.editor.shScroll = 0.0;
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.shReadPos, 8);
    EXPECT_EQ ((f.editor.shWriteIndex - start + 1600) % 1600, 3) << "three pushes of a column and a quarter";
    EXPECT_NEAR (f.editor.shScroll, 0.75, 1.0e-3);
    EXPECT_FLOAT_EQ (f.column (0), 0.9f);
    EXPECT_FLOAT_EQ (f.column (1), 0.6f);
    EXPECT_FLOAT_EQ (f.column (2), 0.1f);

    // Without new samples the present value fills the frame; a reader far behind skips ahead.
    m.lfoValue[0] = 0.4f;
    f.editor.timerCallback();
    EXPECT_FLOAT_EQ (f.column (0), 0.4f);
    m.lfoTrailWriteIndex[0] = 5000;
    f.editor.timerCallback();
    EXPECT_EQ (f.editor.shReadPos, 5000);
}

TEST (LfoShView, TheRateIsTheSyncedNoteLengthAtTheTempoOrTheFreeRate)
{
    LfoEditorRig f;
    auto oneBeat = -1;
    for (int row = 0; row < 64 && oneBeat < 0; ++row)
        if (syncRateBeats ((float) row, false, false) == 1.0)
            oneBeat = row;
    ASSERT_GE (oneBeat, 0);

    setRealValue (f.processor, "lfo1Sync", 1.0f);
    setRealValue (f.processor, "lfo1Beat", (float) oneBeat);
    f.processor.getEngineMonitor().tempo = 120.0f;
    EXPECT_DOUBLE_EQ (f.editor.currentRateHz(), 2.0);
    f.processor.getEngineMonitor().tempo = 90.0f;
    EXPECT_DOUBLE_EQ (f.editor.currentRateHz(), 1.5);

    setRealValue (f.processor, "lfo1Sync", 0.0f);
    setRealValue (f.processor, "lfo1Rate", 3.0f);
    EXPECT_NEAR (f.editor.currentRateHz(), 3.0, 1.0e-3);
}

TEST (LfoShView, SnapshotsPerThemeShowStepsAGapAndTheBar)
{
    ShRig f (1.0f, 1);
    f.editor.setSize (640, 240);
    juce::Random random (7);
    // Steps of a quarter second in frames of 1/60 s, with a second without a voice.
    auto value = 0.5f;
    for (int k = 0; k < 420; ++k)
    {
        if (k % 15 == 0)
            value = random.nextFloat();
        const auto live = k < 200 || k > 260;
        f.editor.pushShSample (1.0 / 60.0, value, live);
    }
    f.processor.getEngineMonitor().modulationActive = true;
    f.processor.getEngineMonitor().lfoValue[0] = 0.25f;
    const auto images = snapshotThemes (f.editor, "lfo-sh-view");
    ASSERT_EQ (images.size(), 4u);

    // An empty history shows the hint in the bottom-left corner; one value takes it away.
    ShRig g (1.0f, 8);
    g.editor.setSize (640, 240);
    g.editor.pushShSample (0.0, 0.0f, false);
    const juce::Rectangle<int> corner (10, 214, 150, 22);
    const auto hint = g.editor.createComponentSnapshot (corner);
    g.editor.pushShSample (0.0, 0.5f, true);
    const auto plain = g.editor.createComponentSnapshot (corner);
    auto differing = 0;
    for (int y = 0; y < corner.getHeight(); ++y)
        for (int x = 0; x < corner.getWidth(); ++x)
            differing += hint.getPixelAt (x, y) != plain.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 40);
}

} // namespace lfoShViewTest
