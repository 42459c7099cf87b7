// The oscillator panel's editor windows on an X display: each opens once and is raised
// again by the next request. Run by the x11 test entry; skipped without a display.

#include "ui/pages/osc/OscPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace oscPanelX11Test
{

namespace
{
using GuiTest::pump;

// Counts by title over the whole desktop, so a duplicate window shows up as 2 even if the panel's
// own pointer refers to just one of them.
int desktopWindowsNamed (const juce::String& name)
{
    return GuiTest::countOnDesktop ([&name] (juce::Component& c) { return c.getName() == name; });
}
} // namespace

TEST (OscPanelX11, PencilGraphAndSpectralViewOpenOneWindowEach)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TavrinAudioProcessor p;
    // The oscillator index is zero-based: 1 is the oscillator whose windows are titled B.
    OscPanel panel (p, 1);
    panel.setBounds (0, 0, 368, 700);

    // triggerClick() posts the click as a message, so nothing has opened until pump() runs the
    // message loop.
    panel.pencilButton.triggerClick();
    pump (100);
    ASSERT_NE (panel.wavetableEditor, nullptr);
    // Kept to prove reuse: closing must only hide the window, as the same object has to come back
    // on the second click.
    auto* first = panel.wavetableEditor.get();
    EXPECT_EQ (first->getName(), "Wavetable Editor - OSC B");
    first->closeButtonPressed();
    EXPECT_FALSE (first->isVisible());

    panel.pencilButton.triggerClick();
    pump (100);
    EXPECT_EQ (panel.wavetableEditor.get(), first);
    EXPECT_TRUE (first->isVisible());
    EXPECT_EQ (desktopWindowsNamed ("Wavetable Editor - OSC B"), 1);

    // Both clicks are queued before the loop runs, so the second is handled right behind the first
    // and must still leave one window.
    panel.graphButton.triggerClick();
    panel.graphButton.triggerClick();
    pump (100);
    ASSERT_NE (panel.remapWindow, nullptr);
    EXPECT_EQ (panel.remapWindow->getName(), "Osc B - Warp Remap");
    EXPECT_EQ (desktopWindowsNamed ("Osc B - Warp Remap"), 1);

    // Called directly, not through a posted click, so the window can be checked without pumping.
    panel.specFilterMini.onOpenEditor();
    panel.specFilterMini.onOpenEditor();
    ASSERT_NE (panel.specFilterWindow, nullptr);
    EXPECT_EQ (panel.specFilterWindow->getName(), "Spectral B Filter Edit");
    EXPECT_TRUE (panel.specFilterWindow->isVisible());
    EXPECT_EQ (desktopWindowsNamed ("Spectral B Filter Edit"), 1);
}

} // namespace oscPanelX11Test
