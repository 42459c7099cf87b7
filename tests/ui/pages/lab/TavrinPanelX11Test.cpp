#include "content/ContentFixtures.h"
#include "plugin/TavrinAudioProcessor.h"
#include "support/ScopedContentRoot.h"
#include "support/TestFolders.h"
#include "ui/pages/lab/TavrinPanel.h"

#include <gtest/gtest.h>

namespace
{
    void pump (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    juce::Component* waitForModal (int tries = 100)
    {
        for (int i = 0; i < tries; ++i)
        {
            if (auto* c = juce::Component::getCurrentlyModalComponent())
                return c;
            pump (10);
        }
        return nullptr;
    }

    void closeWindows()
    {
        for (int i = 0; i < 4 && juce::Component::getNumCurrentlyModalComponents() > 0; ++i)
        {
            juce::Component::getCurrentlyModalComponent()->exitModalState (0);
            pump (50);
        }
    }
}

TEST (TavrinPanelX11, SilentSoundWarnsAndTheChooserOpens)
{
    const ScopedContentRoot root ("lab", "TavrinPanelX11");
    TavrinAudioProcessor processor;
    auto panel = std::make_unique<TavrinPanel> (processor);
    panel->setBounds (0, 0, 640, 360);
    panel->addToDesktop (0);
    panel->setVisible (true);

    const auto silent = TestFolders::root().getChildFile ("lab").getChildFile ("TavrinPanelX11").getChildFile ("silent.wav");
    ASSERT_TRUE (ContentFixtures::writeWav (silent, { std::vector<float> (22050, 0.0f) }, 44100.0));
    ASSERT_TRUE (panel->loadSound (silent));
    EXPECT_FALSE (panel->startClone());
    EXPECT_FALSE (panel->clone.isRunning());
    EXPECT_FALSE (panel->cloneStarted);
    EXPECT_TRUE (panel->cloneButton.isEnabled());

    auto* alert = dynamic_cast<juce::AlertWindow*> (waitForModal());
    ASSERT_NE (alert, nullptr) << "no warning";
    EXPECT_EQ (alert->getName(), "TAVRIN");
    closeWindows();

    panel->openChooser();
    ASSERT_NE (panel->chooser, nullptr);
    if (! juce::FileChooser::isPlatformDialogAvailable())
    {
        auto* dialog = waitForModal();
        ASSERT_NE (dialog, nullptr) << "no file chooser";
        EXPECT_EQ (dialog->getName(), "Sound to clone");
        closeWindows();
    }

    // The dialog's answer after the panel is gone changes nothing.
    juce::Component::SafePointer<TavrinPanel> gone (panel.get());
    panel.reset();
    TavrinPanel::chooserFinished (gone, silent);
    EXPECT_EQ (gone.getComponent(), nullptr);
}
