// The live apply's timing: a burst of finished edits is applied once, 150 ms after the last;
// a gesture with UPDATE FFT on is applied at most every 80 ms; a factory step after 50 ms.
// A loaded machine may run timers late: the checks that nothing happened yet are made only
// while the elapsed time really is below the delay.

#include "plugin/content/OscContentState.h"
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"

#include <gtest/gtest.h>

namespace wavetableEditorTimerTest
{

using namespace WavetableTest;

namespace
{
double now()
{
    return juce::Time::getMillisecondCounterHiRes();
}

void pumpFor (double ms)
{
    const auto end = now() + ms;
    while (now() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
}

// The millisecond counters of the timer and of the test round differently.
constexpr double slackMs = 2.0;
}

TEST (WavetableEditorTimer, ABurstOfFinishedEditsAppliesOnce150MsAfterTheLast)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;

    double lastEdit = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0)
        {
            pumpFor (100.0);
            if (now() - lastEdit < 150.0 - slackMs)
            {
                EXPECT_FALSE (applied (panel)) << "applied before edit " << i;
            }
        }
        panel.frames[0][(size_t) i] = 0.5f;
        panel.frameEdited (true);
        lastEdit = now();
    }

    const auto waited = waitForApply (panel);
    ASSERT_GE (waited, 0.0);
    EXPECT_GE (waited, 150.0 - slackMs);
    EXPECT_FALSE (panel.edited);
    EXPECT_NEAR (p.oscillatorContent().getTableFrames (0)[0][2], 0.5f, 0.02f); // the played frames are band-limited

    // Nothing more follows.
    panel.statusLabel.setText ({}, juce::dontSendNotification);
    pumpFor (200.0);
    EXPECT_EQ (panel.getStatusText(), "");
}

TEST (WavetableEditorTimer, AGestureWithUpdateFftAppliesAtMostEvery80Ms)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;

    // Without UPDATE FFT a gesture applies nothing.
    for (int i = 0; i < 20; ++i)
    {
        panel.frameEdited (false);
        pumpFor (10.0);
    }
    EXPECT_FALSE (panel.edited);
    EXPECT_EQ (panel.getStatusText(), "");

    panel.updateFft.setToggleState (true, juce::dontSendNotification);
    std::vector<double> applies;
    const auto start = now();
    while (now() - start < 500.0)
    {
        panel.frames[0][0] += 0.001f;
        panel.frameEdited (false);
        pumpFor (5.0);
        if (applied (panel))
        {
            applies.push_back (now());
            panel.statusLabel.setText ({}, juce::dontSendNotification);
        }
    }

    ASSERT_GE (applies.size(), 2u);
    EXPECT_LE (applies.size(), 7u);
    for (size_t i = 1; i < applies.size(); ++i)
        EXPECT_GE (applies[i] - applies[i - 1], 80.0 - slackMs) << i;
}

TEST (WavetableEditorTimer, AFactoryStepAppliesAfter50Ms)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;

    panel.stepFactoryTable (+1);
    EXPECT_EQ (panel.getTimerInterval(), 50);
    const auto waited = waitForApply (panel);
    ASSERT_GE (waited, 0.0);
    EXPECT_GE (waited, 50.0 - slackMs);
    EXPECT_EQ (p.oscillatorContent().getTableName (0), panel.tableName);
    EXPECT_TRUE (panel.tableName.endsWith (" (edited)"));
}

TEST (WavetableEditorTimer, ReloadingDropsAPendingEdit)
{
    TavrinAudioProcessor p;
    PanelRig rig (p);
    auto& panel = rig.panel;
    const auto name = p.oscillatorContent().getTableName (0);

    panel.frameEdited (true);
    panel.loadOscillatorTable();
    pumpFor (250.0);
    EXPECT_EQ (panel.getStatusText(), "");
    EXPECT_EQ (p.oscillatorContent().getTableName (0), name);
}

} // namespace wavetableEditorTimerTest
