#include "snapshot/LibraryMenuViews.h"

#include "snapshot/WhenShowing.h"

#include "ui/pages/presets/BrowserGearMenu.h"
#include "ui/pages/presets/FolderPackMenu.h"
#include "ui/pages/presets/PresetBrowser.h"

namespace LibraryMenuViews
{
    namespace
    {
        const juce::StringArray views { "gear-menu", "folder-menu", "pack-details", "pack-export" };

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

        void openNow (const juce::String& view, PresetBrowser& browser)
        {
            if (view == "gear-menu")
            {
                browser.showGearMenu();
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
        // Only a pop-up menu needs the focus; a dialog opens as soon as the browser shows.
        if (isView (view))
            WhenShowing::run (browser, view.endsWith ("-menu"), [view, &browser] { openNow (view, browser); });
    }
}
