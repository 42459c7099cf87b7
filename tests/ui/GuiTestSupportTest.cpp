// The shared editor test helpers do what later editor tests rely on.

#include "support/GuiTestSupport.h"
#include "ui/FrameTimer.h"

#include <gtest/gtest.h>

namespace guiTestSupportTest
{

TEST (GuiTestSupport, RecorderSeesValuesAndGesturesOfOneParameter)
{
    TavrinAudioProcessor processor;
    GuiTest::ParameterRecorder recorder (processor);
    auto* cutoff = processor.apvts.getParameter ("fltCutoff");
    ASSERT_NE (cutoff, nullptr);

    cutoff->beginChangeGesture();
    // Both values are normalised to 0..1 and are exact in binary, so the recorded floats can be
    // compared with == below.
    cutoff->setValueNotifyingHost (0.25f);
    cutoff->setValueNotifyingHost (0.5f);
    cutoff->endChangeGesture();

    EXPECT_EQ (recorder.valuesOf ("fltCutoff"), (std::vector<float> { 0.25f, 0.5f }));
    // Two value changes inside one begin/end pair still count as a single gesture.
    EXPECT_EQ (recorder.count (GuiTest::ParameterRecorder::Event::gestureBegin, "fltCutoff"), 1);
    EXPECT_EQ (recorder.count (GuiTest::ParameterRecorder::Event::gestureEnd, "fltCutoff"), 1);
}

TEST (GuiTestSupport, ManualClockTicksRegisteredTimers)
{
    struct Ticker : juce::Component, FrameTimer
    {
        // A component that is not on screen gets no frames unless alwaysTick is set.
        Ticker() { alwaysTick = true; startFrames(); }
        void timerCallback() override { ++calls; }
        int calls = 0;
    };

    GuiTest::ManualFrameClock clock;
    Ticker ticker;
    clock.tick (0.02);
    // The first delta of a series is fixed at 1/60, so only this second tick yields the 0.02
    // checked below.
    clock.tick (0.02);
    EXPECT_EQ (ticker.calls, 2);
    EXPECT_NEAR (ticker.frameDelta, 0.02, 1e-9);
}

} // namespace guiTestSupportTest
