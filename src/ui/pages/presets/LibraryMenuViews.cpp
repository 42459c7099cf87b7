/*
 * Opens one of four library windows or menus by name, once the preset browser is on screen. open()
 * ignores unknown names and otherwise starts an Opener, a timer that polls the browser, calls
 * openNow() a single time and deletes itself.
 */
#include "ui/pages/presets/LibraryMenuViews.h"

#include "ui/pages/presets/BrowserGearMenu.h"
#include "ui/pages/presets/FolderPackMenu.h"
#include "ui/pages/presets/PresetBrowser.h"

namespace LibraryMenuViews
{
    namespace
    {
        const juce::StringArray views { "gear-menu", "folder-menu", "pack-details", "pack-export" };

        // Prefers the first pack folder, then row 1, then row 0. An empty list also gives 0, so
        // openNow() checks the range before it indexes.
        int folderRowForViews (const PresetBrowser& browser)
        {
            for (size_t i = 0; i < browser.folderRows.size(); ++i)
                if (FolderPackMenu::isPackFolder (browser.folderRows[i].path))
                    return (int) i;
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
            if (view == "folder-menu")
                browser.showFolderMenu (row);
            else if (juce::isPositiveAndBelow (row, (int) browser.folderRows.size()))
                FolderPackMenu::handleResult (browser, browser.folderRows[(size_t) row].path,
                                              view == "pack-details" ? FolderPackMenu::detailsId : FolderPackMenu::exportId);
        }

        /** Polls until the browser can open the view, then deletes itself. */
        struct Opener : juce::Timer
        {
            Opener (const juce::String& v, PresetBrowser& b) : view (v), browser (&b) { startTimer (20); }

            void timerCallback() override
            {
                ++ticks;
                // At 20 ms a tick, 400 ticks give up after about 8 seconds.
                if (browser == nullptr || ticks > 400)
                    return finish();
                // A hidden browser keeps it waiting. A process in the background does so only up
                // to tick 100, about 2 seconds, and then the view opens anyway.
                if (! browser->isShowing() || (! juce::Process::isForegroundProcess() && ticks < 100))
                    return;

                openNow (view, *browser);
                finish();
            }

            // The object is gone when this returns, so callers must not touch a member afterwards.
            void finish()
            {
                stopTimer();
                delete this;
            }

            juce::String view;
            juce::Component::SafePointer<PresetBrowser> browser;
            int ticks = 0;
        };
    }

    bool isView (const juce::String& view)
    {
        return views.contains (view);
    }

    void open (const juce::String& view, PresetBrowser& browser)
    {
        // Nothing here keeps the pointer, because the Opener owns itself and ends through
        // finish().
        if (isView (view))
            new Opener (view, browser);
    }
}
