// The OSC page's warning box on an X display: an unreadable noise file dropped on NOISE.
// Run by the x11 test entry; skipped without a display.

#include "ui/pages/osc/OscPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace oscPageX11Test
{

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
    GuiTest::pump (200);

    auto* box = GuiTest::waitFor ([] { return GuiTest::findOnDesktop<juce::AlertWindow>(); });
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getName(), "Tavrin");
    box->exitModalState (0);
    GuiTest::pump (100);
}

} // namespace oscPageX11Test
