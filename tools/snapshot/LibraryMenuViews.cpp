#include "snapshot/LibraryMenuViews.h"

#include "snapshot/WhenShowing.h"

#include "presets/PresetManager.h"
#include "ui/pages/presets/BrowserGearMenu.h"
#include "ui/pages/presets/FolderPackMenu.h"
#include "ui/pages/presets/PresetBrowser.h"

namespace LibraryMenuViews
{
    namespace
    {
        const juce::StringArray views { "gear-menu", "folder-menu", "pack-details", "pack-export", "delete-confirm" };

        /** A pack folder with a description, else any pack folder, else the first folder. */
        int folderRowForViews (const PresetBrowser& browser)
        {
            int anyPack = -1;
            for (size_t i = 0; i < browser.folderRows.size(); ++i)
            {
                const auto& path = browser.folderRows[i].path;
                if (! FolderPackMenu::isPackFolder (path))
                    continue;
                if (FolderPackMenu::folderFor (path).getChildFile ("pack.xml").existsAsFile())
                    return (int) i;
                if (anyPack < 0)
                    anyPack = (int) i;
            }
            if (anyPack >= 0)
                return anyPack;
            return browser.folderRows.size() > 1 ? 1 : 0;
        }

        /** Selects the first two user presets of the list and asks to delete them (with no
            user preset in the list, the box that says so). */
        void askToDeleteUserPresets (PresetBrowser& browser)
        {
            const auto& presets = browser.manager.getPresets();
            juce::SparseSet<int> rows;
            for (size_t row = 0; row < browser.visibleRows.size() && rows.size() < 2; ++row)
                if (const auto index = browser.visibleRows[row]; juce::isPositiveAndBelow (index, (int) presets.size())
                                                                  && ! presets[(size_t) index].isFactory)
                    rows.addRange ({ (int) row, (int) row + 1 });
            browser.table.setSelectedRows (rows, juce::dontSendNotification);
            browser.deleteSelected();
        }

        void openNow (const juce::String& view, PresetBrowser& browser)
        {
            if (view == "gear-menu")
            {
                browser.showGearMenu();
                return;
            }
            if (view == "delete-confirm")
            {
                askToDeleteUserPresets (browser);
                return;
            }

            const auto row = folderRowForViews (browser);
            browser.selectFolderRow (row);
            browser.folderList.scrollToEnsureRowIsOnscreen (row);
            if (view == "folder-menu")
                browser.showFolderMenu (row);
            else if (juce::isPositiveAndBelow (row, (int) browser.folderRows.size()))
                FolderPackMenu::handleResult (browser, browser.folderRows[(size_t) row].path,
                                              view == "pack-details" ? FolderPackMenu::detailsId : FolderPackMenu::exportId);
        }
    }

    bool isView (const juce::String& view)
    {
        return views.contains (view);
    }

    void open (const juce::String& view, PresetBrowser& browser)
    {
        // A pop-up menu opens as the bar's menus do: with the focus, again while it does not
        // stay up; a dialog or a question opens as soon as the browser shows.
        if (! isView (view))
            return;
        const std::function<void()> action = [view, &browser] { openNow (view, browser); };
        if (view.endsWith ("-menu"))
            WhenShowing::runMenu (browser, action);
        else
            WhenShowing::run (browser, false, action);
    }
}
