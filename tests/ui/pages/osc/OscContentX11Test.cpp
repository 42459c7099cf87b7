// The oscillator panel's dialogs in a real editor window: the wavetable file chooser and the
// warning box of a failed import. Run by the x11 test entry; skipped without a display.

#include "plugin/content/OscContentState.h"
#include "ui/pages/osc/OscContentTestSupport.h"

#include "support/GuiTestSupport.h"
#include "ui/EditorTestSupport.h"
#include "ui/pages/osc/WaveImportOverlay.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace oscContentX11Test
{

using namespace OscContentTest;

namespace
{
using GuiTest::pump;

// Polls until a showing desktop component has this name, so a native window gets time to appear. A
// check that a window is gone passes 1 for tries, as it would otherwise use up all 100 before it
// returns nullptr.
juce::Component* desktopWindowNamed (const juce::String& name, int tries = 100)
{
    return GuiTest::waitFor ([&name]
                             { return GuiTest::findOnDesktop ([&name] (juce::Component& c) { return c.getName() == name && c.isShowing(); }); },
                             tries, 20);
}

/** The editor on screen. */
struct Window : GuiTest::FixtureOnScreen<EditorFixture>
{
    explicit Window (const juce::String& name) : FixtureOnScreen ("osc-content-x11-" + name) { show(); }

    OscPanel& panel() { return *fixture.editor->oscPage.panels()[0]; }

    /** Drags files over OSC A and drops them on an import choice. */
    void dropOnChoice (const juce::File& file, int choice)
    {
        // The drag has to enter the panel before the drop. The button's centre is in the overlay's
        // coordinates and filesDropped takes the panel's, so the point is converted between them.
        const juce::StringArray files { file.getFullPathName() };
        auto& overlay = fixture.editor->waveImportOverlay;
        panel().fileDragEnter (files, 50, 100);
        const auto at = panel().getLocalPoint (&overlay, overlay.buttonArea (choice).getCentre());
        panel().filesDropped (files, at.x, at.y);
        pump (150);
    }
};
} // namespace

TEST (OscContentX11, WavetableLoadOpensTheImportChooserWithoutAMenu)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window w ("chooser");
    // Must exist before the click, so that a menu opened by loadClicked would be caught and fail
    // the next check.
    MenuCatcher menus;
    w.panel().loadClicked();
    EXPECT_FALSE (MenuCatcher::caught().has_value());
    EXPECT_NE (desktopWindowNamed ("Import wavetable (WAV)"), nullptr);
    // Destroying the chooser takes its window down. The messages pumped next let that finish
    // before the single look for the window.
    w.panel().fileChooser.reset();
    pump (50);
    EXPECT_EQ (desktopWindowNamed ("Import wavetable (WAV)", 1), nullptr);
}

TEST (OscContentX11, FailedImportShowsTheLoaderTextAndKeepsTheTable)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window w ("corrupt");
    const auto saw = w.fixture.folders.base.getChildFile ("saw.wav");
    writeSaw (saw, 110.0, 2.0);
    w.dropOnChoice (saw, 7);
    ASSERT_EQ (w.fixture.processor.oscillatorContent().getTableName (0), "saw (FFT 2048)");
    // No alert is expected here, so 5 tries are enough; the failing import below gets 100.
    EXPECT_EQ (GuiTest::waitForAlert (5, 20), nullptr);

    const auto corrupt = w.fixture.folders.base.getChildFile ("broken.wav");
    corrupt.replaceWithText ("RIFF this is not a wave file at all");
    // A second processor runs the same import directly and returns the loader's text. The alert
    // can then be compared with it without the wording being repeated here, and the window's own
    // processor stays untouched.
    const auto expected = TavrinAudioProcessor().oscillatorContent().importAudioAsTable (0, corrupt, 7);
    ASSERT_TRUE (expected.isNotEmpty());

    w.dropOnChoice (corrupt, 7);
    auto* alert = GuiTest::waitForAlert (100, 20);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "Tavrin");
    EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alert->getDescription(), "Tavrin. " + expected);
    // The table from the first import and oscillator type 0 must both survive the failure.
    EXPECT_EQ (w.fixture.processor.oscillatorContent().getTableName (0), "saw (FFT 2048)");
    EXPECT_EQ (juce::roundToInt (getParameterValue (w.fixture.processor.apvts, "osc1Type")), 0);
}

} // namespace oscContentX11Test
