// The wavetable editor's menus and its export dialog shown for real on an X display and
// driven with the keys a user would press: the table menu loads a factory table into the
// oscillator, the REMOVE menu's "Reduce to" offers only what the frame count allows, a formula
// example is applied and the export dialog writes the file named in it.
// Run by the x11 test entry; skipped without a display.

#include "plugin/content/OscContentState.h"
#include "ui/pages/wavetable/WavetableEditorTestSupport.h"
#include "ui/pages/wavetable/WavetableEditorWindow.h"
#include "ui/pages/wavetable/WavetableMenus.h"

#include "content/wtedit/WTEditFormula.h"
#include "engine/tables/FactoryWavetables.h"
#include "engine/tables/WavetableNames.h"
#include "support/GuiTestSupport.h"
#include "support/ScopedContentRoot.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace wavetableEditorMenusX11Test
{

namespace
{
using GuiTest::findChild;

/** The deepest pop-up menu window on the desktop, or nullptr. */
juce::Component* openMenuWindow()
{
    return GuiTest::findOnDesktop ([] (juce::Component& c) { return c.getName() == "menu" && c.isShowing(); });
}

/** Waits up to about two seconds for a menu window other than `other` to show (a loaded
    machine may map it late); nullptr when none did. */
juce::Component* waitForMenuWindow (juce::Component* other = nullptr)
{
    return GuiTest::waitFor ([other]() -> juce::Component*
                             {
                                 auto* window = openMenuWindow();
                                 return window != other ? window : nullptr;
                             },
                             1000);
}

/** Where the keys reach id: per menu level, the place among the items the keyboard stops
    at (enabled items and submenus). */
bool keyPathTo (const juce::PopupMenu& menu, int id, std::vector<int>& path)
{
    int place = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        const bool sub = item.isEnabled && item.subMenu != nullptr && item.subMenu->getNumItems() > 0;
        const bool triggers = item.isEnabled && item.itemID != 0 && ! item.isSectionHeader;
        if (! sub && ! triggers)
            continue;
        path.push_back (place);
        if ((triggers && item.itemID == id) || (sub && keyPathTo (*item.subMenu, id, path)))
            return true;
        path.pop_back();
        ++place;
    }
    return false;
}

/** Clicks the button, waits for its menu to show and picks id with the arrow keys and return,
    as the menu's own keyboard handling does. */
void chooseFromMenu (juce::Button& button, const juce::PopupMenu& sameMenu, int id)
{
    std::vector<int> path;
    ASSERT_TRUE (keyPathTo (sameMenu, id, path)) << id;

    juce::Desktop::setMousePosition ({ 0, 0 }); // no hover moves the highlight
    button.triggerClick();
    auto* window = waitForMenuWindow();
    ASSERT_NE (window, nullptr) << "the menu did not open";

    for (size_t level = 0; level < path.size(); ++level)
    {
        // The top level starts with nothing highlighted; a submenu opens on its first item.
        const auto downs = path[level] + (level == 0 ? 1 : 0);
        for (int i = 0; i < downs; ++i)
            window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        if (level + 1 < path.size())
        {
            window->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
            auto* sub = waitForMenuWindow (window);
            ASSERT_NE (sub, nullptr) << "the submenu did not open";
            window = sub;
        }
    }
    window->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    GuiTest::waitUntil ([] { return openMenuWindow() == nullptr; }, 200);
    EXPECT_EQ (openMenuWindow(), nullptr) << "the menu stayed open";
}

juce::FileChooserDialogBox* openFileDialog()
{
    return GuiTest::findOnDesktop<juce::FileChooserDialogBox>();
}
}

TEST (WavetableEditorMenusX11, MenusShownAndChosenAndTheExportDialogWrites)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const ScopedContentRoot root ("wavetable", "menusX11");
    TavrinAudioProcessor p;
    juce::Component opener;
    std::unique_ptr<WavetableEditorWindow> window;
    WavetableEditorWindow::open (window, p, 0, juce::Colour (0xFF36E3D0), opener);
    ASSERT_NE (window, nullptr);
    auto& panel = window->getPanel();
    GuiTest::pump (100);

    // Table menu: a factory table under its category reaches the oscillator.
    const auto& catalogue = factoryWavetableCatalogue();
    int vowel = 0;
    while (juce::String (catalogue[(size_t) vowel].category) != "Vowel")
        ++vowel;
    const auto chosen = vowel + 1; // not the first of its submenu
    chooseFromMenu (panel.tableButton, WavetableMenus::table(), 1000 + chosen);
    EXPECT_EQ (panel.tableName, wavetableChoiceNames()[chosen]);
    ASSERT_GE (WavetableTest::waitForApply (panel), 0.0);
    EXPECT_EQ (p.oscillatorContent().getTableName (0), wavetableChoiceNames()[chosen] + " (edited)");

    // REMOVE: with 7 frames only "4 (Keep 1/64)" can be reached in "Reduce to".
    panel.setTable (WavetableTest::constantFrames (7), "Seven");
    chooseFromMenu (panel.removeMenuButton, WavetableMenus::remove (7), 15);
    ASSERT_EQ (panel.frames.size(), 4u);
    EXPECT_EQ (panel.frames[3][0], 6.0f / 256.0f);
    {
        std::vector<int> path;
        ASSERT_TRUE (keyPathTo (WavetableMenus::remove (7), 15, path));
        EXPECT_EQ (path, (std::vector<int> { 6, 0 })); // the disabled targets are skipped
    }

    // Formula examples: the third example lands in the box and is applied.
    chooseFromMenu (panel.examplesButton, WavetableMenus::examples(), 3);
    EXPECT_EQ (panel.formulaBox.getText(), wtFormulaExamples()[2]);
    EXPECT_TRUE (panel.getStatusText().startsWith ("Formula applied to ")) << panel.getStatusText();

    // Export through the table menu's chooser: the dialog proposes the table's name in the
    // documents folder and its Save writes the file typed into it.
    const auto folder = TestFolders::root().getChildFile ("wavetable").getChildFile ("menusX11");
    panel.setTable ({ WavetableTest::sineFrame(), WavetableTest::sineFrame (0.5f, 3) }, "Two (edited)");
    chooseFromMenu (panel.tableButton, WavetableMenus::table(), 3);
    auto* box = GuiTest::waitFor ([] { return openFileDialog(); }, 200);
    ASSERT_TRUE (box != nullptr || juce::FileChooser::isPlatformDialogAvailable()) << "no export dialog";
    if (box != nullptr)
    {
        auto* browser = findChild<juce::FileBrowserComponent> (*box);
        ASSERT_NE (browser, nullptr);
        EXPECT_EQ (browser->getSelectedFile (0).getFileName(), "Two  edited.wav");
        browser->setRoot (folder);
        browser->setFileName ("chosen.wav");
        auto* save = findChild<juce::TextButton> (*box, [] (juce::TextButton& b) { return b.getButtonText() == "Save"; });
        ASSERT_NE (save, nullptr);
        save->triggerClick();
        GuiTest::waitUntil ([] { return openFileDialog() == nullptr; }, 200);
        EXPECT_EQ (openFileDialog(), nullptr);
        EXPECT_EQ (panel.getStatusText(), "Exported chosen.wav");
        EXPECT_TRUE (folder.getChildFile ("chosen.wav").existsAsFile());
    }
    else
    {
        // A desktop dialog (another process) can't be driven from here: the handler it calls
        // is what remains to check.
        panel.fileChooser.reset();
        panel.exportTo (folder.getChildFile ("chosen.wav"));
        EXPECT_EQ (panel.getStatusText(), "Exported chosen.wav");
    }

    // Import reads the file back into the oscillator through the processor.
    panel.importFile (folder.getChildFile ("chosen.wav"));
    EXPECT_EQ (panel.tableName, "chosen");
    EXPECT_EQ (panel.frames.size(), 2u);
    EXPECT_EQ (p.oscillatorContent().getTableName (0), "chosen");

    window.reset();
}

} // namespace wavetableEditorMenusX11Test
