// The preset bar in a real editor window, with its pop-up menu, the "Save Preset" window and
// the replace question: run by the x11 test entry on a virtual display with a window manager.

#include "factory/FactoryPresetUpkeep.h"
#include "support/GuiTestSupport.h"
#include "support/RealXInput.h"
#include "ui/pages/presets/PresetBarTestSupport.h"
#include "ui/pages/presets/PresetMenu.h"
#include "ui/pages/presets/PresetSaveDialog.h"

#include <cstdlib>

namespace presetBarX11Test
{

namespace
{
    using GuiTest::buttonNamed;
    using GuiTest::pump;
    using GuiTest::waitForAlert;

    // The pictures land in a folder beside the test executable, whatever the working directory is.
    void writePng (const juce::Image& image, const juce::String& name)
    {
        GuiTest::savePng (image, juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                                     .getParentDirectory()
                                     .getChildFile ("snapshots/presetbar/" + name + ".png"));
    }

    /** An editor on screen over a library of three user presets. */
    struct Window : GuiTest::FixtureOnScreen<EditorFixture>
    {
        // The factory writer is emptied and the presets are written before show(), so the editor
        // opens over exactly these three files. The base class has already built the fixture by
        // the time this body runs.
        explicit Window (const juce::String& name, int theme = 3) : FixtureOnScreen ("presetbar-x11-" + name, theme)
        {
            FactoryPresetUpkeep::of (PresetManager::of (fixture.processor)).setFactoryWriter ({});
            a = write ("User/A.tavrin", { "A", "Ana", "Pad", "first" });
            b = write ("User/B.tavrin", { "B", "Ana", "Pad", "second" });
            c = write ("User/C.tavrin", { "C", "Ana", "Pad", "third" });
            show();
        }

        // The properties that belong to the interface are taken out of the state, so the file
        // holds just the sound. A failed write marks the test as failed but still returns the
        // path.
        juce::File write (const juce::String& path, PresetInfo info)
        {
            auto state = fixture.processor.apvts.copyState();
            stripUiProperties (state);
            const auto file = getPresetsRoot().getChildFile (path);
            EXPECT_TRUE (writePresetFile (file, state, info));
            return file;
        }

        // This reads through the fixture's editor pointer, so it may be used only while the editor
        // is open.
        PresetBar& bar() { return fixture.editor->presetBar; }
        PresetManager& manager() { return PresetManager::of (fixture.processor); }

        juce::File a, b, c;
    };
}

TEST (PresetBarX11, NextStepsThroughTheWholeLibraryAndWraps)
{
    // Without a display the test is reported as skipped and not as failed. This must come before a
    // Window is made.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window w ("step");
    // No preset is loaded yet, so the first Next lands on A. Two more clicks reach C, the fourth
    // wraps to A, and Previous then wraps back to C.
    w.bar().nextButton.triggerClick();
    pump (30);
    EXPECT_EQ (w.manager().getCurrentPresetFile(), w.a);
    w.bar().nextButton.triggerClick();
    pump (30);
    w.bar().nextButton.triggerClick();
    pump (30);
    EXPECT_EQ (w.manager().getCurrentPresetFile(), w.c);
    w.bar().nextButton.triggerClick();
    pump (30);
    EXPECT_EQ (w.manager().getCurrentPresetFile(), w.a) << "wraps";
    w.bar().prevButton.triggerClick();
    pump (30);
    EXPECT_EQ (w.manager().getCurrentPresetFile(), w.c);
}

TEST (PresetBarX11, SaveInPlaceRewritesTheFileWithoutAWindow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window w ("inplace");
    ASSERT_TRUE (w.manager().loadPreset (w.b));
    auto info = w.manager().getCurrentInfo();
    info.description = "edited";
    // Naming the file again keeps the sound tied to B while its texts change, so the click can
    // save in place.
    w.manager().setCurrentInfo (info, w.b);
    w.manager().markModified();

    w.bar().saveButton.triggerClick();
    pump (100);
    // No alert window may come up: a preset that has its own file below User is written without a
    // question.
    EXPECT_EQ (waitForAlert (1), nullptr);
    EXPECT_EQ (w.manager().getCurrentPresetFile(), w.b);
    EXPECT_FALSE (w.manager().isModified());

    PresetEntry entry;
    // The description is read back from the disk, since the manager's own copy had the new text
    // before the save.
    ASSERT_TRUE (w.manager().readPresetFile (w.b, entry));
    EXPECT_EQ (entry.description, "edited");
}

TEST (PresetBarX11, SaveDialogFieldsAndTheReplaceQuestion)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window w ("dialog");
    ASSERT_TRUE (w.manager().loadPreset (w.a));
    auto info = w.manager().getCurrentInfo();
    info.name = "Warm Pad";
    info.category = "Weird Stuff";
    info.authorLocked = true;
    // The empty file cuts the sound loose from A, so Save has to open the dialog instead of
    // rewriting A.
    w.manager().setCurrentInfo (info, {});
    // This is where the dialog will want to write, User, then the category, then the name, so
    // saving has to meet an existing file.
    const auto existing = w.write ("User/Weird Stuff/Warm Pad.tavrin", { "Warm Pad", "Old", "Weird Stuff", "keep me" });
    const auto before = existing.loadFileAsString();

    w.bar().saveButton.triggerClick();
    auto* dialog = waitForAlert ("Saved in Documents / Tavrin / Presets / User");
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save Preset");
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Warm Pad");
    // The author is locked in the current info, and the dialog must not let it be changed.
    EXPECT_TRUE (dialog->getTextEditor ("author")->isReadOnly());
    auto* box = dialog->getComboBoxComponent ("category");
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getText(), "Weird Stuff");
    // A combo box reports id 0 when its text matches none of its items. The unknown category is
    // therefore shown as free text and not added to the 32 items.
    EXPECT_EQ (box->getSelectedId(), 0);
    EXPECT_EQ (box->getNumItems(), 32);
    writePng (dialog->createComponentSnapshot (dialog->getLocalBounds()), "save-dialog");

    ASSERT_NE (buttonNamed (*dialog, "Save"), nullptr);
    buttonNamed (*dialog, "Save")->triggerClick();
    auto* question = waitForAlert (PresetSaveDialog::replaceQuestion ("Warm Pad"));
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getName(), "Save Preset");
    ASSERT_NE (buttonNamed (*question, "Replace"), nullptr);
    ASSERT_NE (buttonNamed (*question, "Cancel"), nullptr);
    buttonNamed (*question, "Cancel")->triggerClick();
    pump (100);
    // Cancel must leave the old file exactly as it was, so its whole text is compared.
    EXPECT_EQ (existing.loadFileAsString(), before);

    // The second round goes through a newly opened dialog; the pointers from the first round are
    // not used again.
    w.bar().saveButton.triggerClick();
    dialog = waitForAlert ("Saved in Documents / Tavrin / Presets / User");
    ASSERT_NE (dialog, nullptr);
    buttonNamed (*dialog, "Save")->triggerClick();
    question = waitForAlert (PresetSaveDialog::replaceQuestion ("Warm Pad"));
    ASSERT_NE (question, nullptr);
    buttonNamed (*question, "Replace")->triggerClick();
    pump (100);

    PresetEntry entry;
    ASSERT_TRUE (w.manager().readPresetFile (existing, entry));
    // The old file named another author. Finding Ana, who came with preset A, shows that the
    // file's contents were replaced and not merged.
    EXPECT_EQ (entry.author, "Ana") << "the locked author of the sound";
    EXPECT_TRUE (entry.authorLocked);
    EXPECT_EQ (w.manager().getCurrentPresetFile(), existing);
}

TEST (PresetBarX11, NameClickOpensThePresetMenu)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window w ("menu");
    ASSERT_TRUE (w.manager().loadPreset (w.b));

    // The menu is opened by calling the method directly. Which press and release lead to this call
    // is checked with the counting bar, which needs no display.
    auto* menu = GuiTest::openModal ([&w] { w.bar().showPresetMenu(); });
    ASSERT_NE (menu, nullptr);
    EXPECT_GE (menu->getWidth(), w.bar().nameArea.getWidth());
    writePng (menu->createComponentSnapshot (menu->getLocalBounds()), "preset-menu");
    juce::PopupMenu::dismissAllActiveMenus();
    // The menu reports its dismissal through the message loop, so the loop must run before the
    // current file is compared.
    pump (100);
    EXPECT_EQ (w.manager().getCurrentPresetFile(), w.b) << "a dismissed menu loads nothing";
}

TEST (PresetBarX11, SaveDialogOpensOverItsWindowShowingTheStartOfItsTexts)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    Window w ("dialog-place");
    auto& editor = *w.fixture.editor;
    // The window is moved away from the screen's corner, so that a dialog placed without regard to
    // the window has a chance to show up as misplaced.
    editor.setTopLeftPosition (200, 300);
    pump (100);

    auto info = w.manager().getCurrentInfo();
    info.name = "Long Notes";
    // The description comes to 250 characters (13 + 12 x 19 + 9) and the tags to 131 (7 + 20 x 6 +
    // 4), so that the texts can run past their fields and scroll.
    info.description = "Starts here: " + juce::String::repeatedString ("a long description ", 12) + "ends here";
    info.tags = "first, " + juce::String::repeatedString ("more, ", 20) + "last";
    w.manager().setCurrentInfo (info, {});

    w.bar().saveButton.triggerClick();
    auto* dialog = waitForAlert ("Saved in Documents / Tavrin / Presets / User");
    ASSERT_NE (dialog, nullptr);

    const auto window = editor.getScreenBounds();
    const auto placed = dialog->getScreenBounds();
    EXPECT_TRUE (window.contains (placed)) << placed.toString() << " outside " << window.toString();
    EXPECT_NEAR (placed.getCentreY(), window.getCentreY(), 2) << "centred on the window, not on the bar at its top";
    EXPECT_NEAR (placed.getCentreX(), window.getCentreX(), 2);

    for (const auto* name : { "desc", "tags" })
    {
        auto* field = dialog->getTextEditor (name);
        ASSERT_NE (field, nullptr);
        // Neither field has the focus, so the caret and scroll position below come from how the
        // dialog was filled and not from typing.
        ASSERT_FALSE (field->hasKeyboardFocus (true));
        EXPECT_EQ (field->getCaretPosition(), 0) << name << " shows the end of its text";
        // The character at the left edge must be the first one. The caret alone would not prove
        // that the view is scrolled to the start.
        EXPECT_EQ (field->getTextIndexAt (4, field->getHeight() / 2), 0) << name;
    }
    buttonNamed (*dialog, "Cancel")->triggerClick();
    pump (50);
}

TEST (PresetBarX11, TypingRightAfterTheSaveDialogOpensLandsInTheNameFieldAndReturnSaves)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";
    GuiTest::RealXInput x;
    // The test sends real key and button events through the X server, so a display alone is not
    // enough.
    if (! x.usable())
        GTEST_SKIP() << "needs the X test extension";

    Window w ("dialog-keys");
    ASSERT_EQ (w.manager().getCurrentInfo().name, "Init"); // the dialog opens with no name
    x.click (w.bar().saveButton.getScreenBounds().getCentre(), 0);
    auto* dialog = waitForAlert ("Saved in Documents / Tavrin / Presets / User");
    ASSERT_NE (dialog, nullptr);
    // The safe pointer turns null when the dialog is deleted. The plain pointer would dangle, and
    // so it is used only after a check and not once Return is pressed.
    const juce::Component::SafePointer<juce::AlertWindow> shown (dialog);

    // No click into a field: the keys go where the window manager and the dialog send them.
    x.type ("Warm", 200);
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (dialog->getTextEditorContents ("name"), "Warm");
    // The argument false asks about the field itself, without its children.
    EXPECT_TRUE (dialog->getTextEditor ("name")->hasKeyboardFocus (false));

    // Return saves and the window goes at once, with the pointer left where it is.
    x.press ("Return", 0);
    EXPECT_TRUE (GuiTest::waitUntil ([&shown] { return shown == nullptr; }, 30)) << "the dialog is still there";
    EXPECT_EQ (GuiTest::countOnDesktop<juce::AlertWindow>(), 0);
    // The init sound's category supplies the folder, so the typed name ends up in User/Synth.
    EXPECT_TRUE (getPresetsRoot().getChildFile ("User/Synth/Warm.tavrin").existsAsFile());
}

} // namespace presetBarX11Test
