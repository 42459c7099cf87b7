// The Lab panel showing in a real window on an X display: the frame tick drives both views in
// either mode (DRIFT keeps morphing under DNA) and a preset load resets the Lab on the next
// frame. Run by the x11 test entry; skipped without a display.

#include "presets/PresetManager.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedContentRoot.h"
#include "ui/pages/lab/DnaView.h"
#include "ui/pages/lab/LightView.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavrinLabX11Test
{

TEST (TavrinLabX11, ShowingPanelDrivesBothViewsAndResetsAfterALoad)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    ScopedContentRoot root ("TavrinLabX11", "showing");
    GuiTest::ManualFrameClock clock;
    TavrinAudioProcessor processor;
    TavrinLab lab (processor);
    lab.setBounds (40, 40, 700, 420);
    const GuiTest::OnDesktop onScreen (lab, 100);
    ASSERT_TRUE (lab.isShowing());

    auto& light = lab.getLightView();
    light.speedSlider.value = 1.0f; // a sweep every third of a second
    light.driftButton.setToggleState (true, juce::dontSendNotification);
    ASSERT_EQ (lab.getMode(), 0);

    const auto macro1 = [&processor] { return processor.apvts.getParameter ("macro1")->getValue(); };
    std::vector<float> seen;
    const double start = lab.time + lab.pendingSeconds;
    // Frames a little slower than 60 a second: six of them run past the idle period.
    for (int i = 0; i < 20; ++i)
    {
        clock.tick (1.0 / 55.0);
        seen.push_back (macro1());
    }
    // Silent output and no mouse: the Lab steps at its idle rate, every sixth frame, and
    // carries the frames not yet stepped; no time is dropped.
    EXPECT_NEAR (lab.time + lab.pendingSeconds - start, 20.0 / 55.0, 1.0e-6);
    EXPECT_LT (lab.pendingSeconds, 1.0 / TavrinLab::idleRateHz);
    EXPECT_NEAR (light.time, (float) lab.time, 1.0e-4f);
    const auto [low, high] = std::minmax_element (seen.begin(), seen.end());
    EXPECT_GT (*high - *low, 0.3f); // the light swept across M1 while DNA was shown

    PresetManager::of (processor).initSound (true);
    clock.tick (1.0 / 60.0);
    EXPECT_FALSE (light.driftButton.getToggleState());
    EXPECT_FLOAT_EQ (light.speedSlider.value, 0.3f);
    EXPECT_EQ (lab.presetLoadCount, PresetManager::of (processor).loadCount.load());

    lab.removeFromDesktop();
}

} // namespace tavrinLabX11Test
