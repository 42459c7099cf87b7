/*
 * Opens the details and export dialogs as real windows and closes them through Escape and their
 * buttons. The dialogs appear and vanish through the message loop, so each step is followed by a
 * GuiTest::pump before findDialog looks for the window by its title. A null result from findDialog
 * is the proof that a dialog has closed.
 */
#include "ui/packs/DetailsPanel.h"
#include "ui/packs/ExportPanel.h"
#include "ui/packs/PackUiFixtures.h"

#include "support/GuiTestSupport.h"

namespace packDialogsX11Test
{

// Real dialog windows: these need a display with a window manager (the x11 test label).
namespace
{
    // Walks JUCE's list of top-level windows; the cast skips those that are not dialogs. With two
    // dialogs of the same title the first in the list wins.
    juce::DialogWindow* findDialog (const juce::String& title)
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (dialog->getName() == title)
                    return dialog;
        return nullptr;
    }

    template <typename Panel>
    Panel* contentOf (juce::DialogWindow* dialog)
    {
        // A null dialog passes through as a null panel, so callers can nest findDialog inside and
        // check once.
        return dialog != nullptr ? dynamic_cast<Panel*> (dialog->getContentComponent()) : nullptr;
    }
}

TEST (PackDialogsX11, DetailsDialogClosesByEscapeAndOk)
{
    const auto info = PackFixtures::info ("Window Pack", "Ann");
    PresetPacks::showDetailsDialog (info, juce::File ("/tmp"), "Pack Details", "3 presets", nullptr);
    GuiTest::pump (200);
    auto* dialog = findDialog ("Pack Details");
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    auto* panel = contentOf<PresetPacks::DetailsPanel> (dialog);
    ASSERT_NE (panel, nullptr);
    EXPECT_GE (panel->getWidth(), 476) << "the window manager may widen the window by a frame pixel";
    snapshot (*panel, "details-window");

    // keyPressed is public and virtual in Component, so the call through the base class still
    // reaches the dialog's own handling of Escape.
    EXPECT_TRUE (static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    GuiTest::pump (200);
    EXPECT_EQ (findDialog ("Pack Details"), nullptr);

    PresetPacks::showDetailsDialog (info, juce::File ("/tmp"), "Pack Details", "3 presets", nullptr);
    GuiTest::pump (200);
    // The earlier panel belonged to the dialog that has closed, so the pointer is fetched again
    // from the new window.
    panel = contentOf<PresetPacks::DetailsPanel> (findDialog ("Pack Details"));
    ASSERT_NE (panel, nullptr);
    panel->ok.triggerClick();
    GuiTest::pump (200);
    EXPECT_EQ (findDialog ("Pack Details"), nullptr);
}

TEST (PackDialogsX11, ExportDialogCancelsAndCancelledChooserShowsNothing)
{
    ScopedContentRoot content ("packui", "ExportDialogX11");
    const auto folder = getPresetsRoot().getChildFile ("User/Keys");
    PackFixtures::writePreset (folder.getChildFile ("A.tavrin"), {});

    // Has to come before the ScopedPackPresenters below, whose onDialog would keep the content in
    // a list instead of opening a window.
    PresetPacks::showExportDialog (folder, nullptr);
    GuiTest::pump (200);
    auto* panel = contentOf<PresetPacks::ExportPanel> (findDialog ("Create and Export Pack"));
    ASSERT_NE (panel, nullptr);

    {
        ScopedPackPresenters presenters; // only the chooser answers "cancel"; nothing else may open
        presenters.answer = juce::File();
        panel->chooseFile();
        GuiTest::pump (200);
        EXPECT_EQ (presenters.choosersOpened, 1);
        EXPECT_TRUE (presenters.dialogs.empty() && presenters.warnings.empty());
        EXPECT_NE (findDialog ("Create and Export Pack"), nullptr);
    }

    // triggerClick posts the click as a message, so the pump after it is what makes the button
    // act.
    panel->cancelButton.triggerClick();
    GuiTest::pump (200);
    EXPECT_EQ (findDialog ("Create and Export Pack"), nullptr);
}

} // namespace packDialogsX11Test
