/*
 * Drives the panel through two paths that open a modal window: starting a clone from a silent
 * sound, which must be refused with a warning, and opening the file chooser. A modal that was
 * waited for is closed again before the next step, so the next wait cannot pick up the old one.
 * The last step runs the chooser's callback after the panel is deleted.
 */
#include "content/ContentFixtures.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedContentRoot.h"
#include "support/TestFolders.h"
#include "ui/pages/lab/TavrinPanel.h"

#include <gtest/gtest.h>

namespace tavrinPanelX11Test
{

namespace
{
    using GuiTest::closeModals;
    using GuiTest::waitForModal;
}

TEST (TavrinPanelX11, SilentSoundWarnsAndTheChooserOpens)
{
    const ScopedContentRoot root ("lab", "TavrinPanelX11");
    TavrinAudioProcessor processor;
    auto panel = std::make_unique<TavrinPanel> (processor);
    panel->setBounds (0, 0, 640, 360);
    GuiTest::showOnDesktop (*panel, 0, false, 0);

    const auto silent = TestFolders::root().getChildFile ("lab").getChildFile ("TavrinPanelX11").getChildFile ("silent.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (silent, { std::vector<float> (22050, 0.0f) }, 44100.0));
    ASSERT_TRUE (panel->loadSound (silent));
    // Half a second of zeros (22050 samples at 44100 Hz) loads without complaint; the refusal
    // comes only here, and the button must stay usable for another try.
    EXPECT_FALSE (panel->startClone());
    EXPECT_FALSE (panel->clone.isRunning());
    EXPECT_FALSE (panel->cloneStarted);
    EXPECT_TRUE (panel->cloneButton.isEnabled());

    auto* alert = dynamic_cast<juce::AlertWindow*> (waitForModal());
    ASSERT_NE (alert, nullptr) << "no warning";
    EXPECT_EQ (alert->getName(), "TAVRIN");
    closeModals();

    panel->openChooser();
    ASSERT_NE (panel->chooser, nullptr);
    // A native dialog is no JUCE component, so waitForModal could not find it.
    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        auto* dialog = waitForModal();
        ASSERT_NE (dialog, nullptr) << "no file chooser";
        EXPECT_EQ (dialog->getName(), "Sound to clone");
        closeModals();
    }

    // The dialog's answer after the panel is gone changes nothing.
    juce::Component::SafePointer<TavrinPanel> gone (panel.get());
    // The SafePointer has to be taken before this; it turns null when the panel is deleted.
    panel.reset();
    TavrinPanel::chooserFinished (gone, silent);
    EXPECT_EQ (gone.getComponent(), nullptr);
}

} // namespace tavrinPanelX11Test
