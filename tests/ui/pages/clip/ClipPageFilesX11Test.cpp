// The clip page's Save Clip dialog in a real window on an X display: the name typed into the
// real alert window and Return save the file; saving the same name again asks through the
// real question box, whose "Replace" writes it. Run by the x11 test entry; skipped without a
// display.

#include "ui/pages/clip/ClipPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "sequencer/clip/ClipFiles.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedContentRoot.h"
#include "ui/look/TavrinLookAndFeel.h"
#include "ui/pages/clip/ClipUserFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace clipPageFilesX11Test
{

namespace
{
    using GuiTest::buttonNamed;
    using GuiTest::pump;
    using GuiTest::waitForAlert;

    struct Window : GuiTest::TestWindow
    {
        explicit Window (TavrinAudioProcessor& p) : TestWindow (std::make_unique<TavrinLookAndFeel>()), page (p, false)
        {
            page.setBounds (0, 0, 1600, 700);
            addAndMakeVisible (page);
            setSize (1600, 700);
            show ({ 20, 20 });
        }

        ClipPage page;
    };
}

TEST (ClipPageFilesX11, SaveClipTypesReturnsAndReplacesThroughRealDialogs)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const ScopedContentRoot root ("ClipPageFilesX11", "Save");
    TavrinAudioProcessor processor;
    ClipAdv::Clip clip;
    clip.addNote (0.0, 1.0, 60, 100.0f);
    processor.clipBank().setClip (0, clip, true);
    Window window (processor);
    pump (150);

    window.page.saveClip();
    auto* save = waitForAlert();
    ASSERT_NE (save, nullptr);
    EXPECT_EQ (save->getName(), "Save Clip");
    EXPECT_EQ (save->getTextEditorContents ("name"), "My Clip");
    ASSERT_NE (buttonNamed (*save, "Cancel"), nullptr);
    save->getTextEditor ("name")->setText (" Bass: 1/2 ");
    static_cast<juce::Component&> (*save).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (150);

    const auto file = clipsFolder().getChildFile ("Bass 12.tavrinclip");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (processor.clipBank().clip (0).name, "Bass 12");

    // The same name again: the question, answered with "Replace".
    clip.addNote (1.0, 1.0, 62, 100.0f);
    clip.name = "Bass 12";
    processor.clipBank().setClip (0, clip, true);
    window.page.refresh (true);
    window.page.saveClip();
    auto* again = waitForAlert();
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getTextEditorContents ("name"), "Bass 12");
    static_cast<juce::Component&> (*again).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump (150);

    auto* question = waitForAlert();
    ASSERT_NE (question, nullptr);
    auto* replace = buttonNamed (*question, "Replace");
    ASSERT_NE (replace, nullptr);
    EXPECT_NE (buttonNamed (*question, "Cancel"), nullptr);
    replace->triggerClick();
    pump (150);

    ClipAdv::Clip reread;
    ASSERT_TRUE (ClipAdv::readClipFile (file, reread).isEmpty());
    EXPECT_EQ (reread.notes.size(), 2u);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

} // namespace clipPageFilesX11Test
