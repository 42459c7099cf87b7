// The OSC page's warning box on an X display: an unreadable noise file dropped on NOISE.
// Run by the x11 test entry; skipped without a display.

#include "ui/pages/osc/OscPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST (OscPageX11, UnreadableNoiseDropShowsTheWarningBox)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor p;
    OscPage page (p);
    page.setBounds (0, 0, 1600, 786);

    const auto file = TestFolders::root().getChildFile ("osc-page-x11").getChildFile ("Broken.wav");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText ("not audio"));
    const auto centre = page.sections[OscPage::noiseSection].area.getCentre();
    page.filesDropped ({ file.getFullPathName() }, centre.x, centre.y);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    juce::AlertWindow* box = nullptr;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::Desktop::getInstance().getComponent (i)))
            box = alert;
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Tavrin");
    box->exitModalState (0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
}
