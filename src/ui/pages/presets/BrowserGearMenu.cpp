/*
 * Builds the preset browser's options popup and carries out the item chosen in it. attach() ties
 * the browser's hooks to show() and deleteSelected(); show() hands the menu from build() to
 * Prompts, and the chosen id comes back to handleResult(), which dispatches on it. Actions that
 * need an answer return at once and go on in a callback, which therefore captures copies of files,
 * names or plans. Finding a preset takes two steps: a table row indexes visibleRows, and the value
 * there indexes the manager's preset list, which entryAt() checks.
 */
#include "ui/pages/presets/BrowserGearMenu.h"

#include "platform/FileBrowser.h"
#include "platform/GlobalPrefs.h"
#include "platform/PresetFolders.h"
#include "platform/Trash.h"
#include "presets/PresetImport.h"
#include "presets/PresetManager.h"
#include "ui/Prompts.h"
#include "ui/pages/presets/FolderPackMenu.h"
#include "ui/pages/presets/PresetBrowser.h"

namespace BrowserGearMenu
{
    namespace
    {
        using BrowserGearMenuSafeBrowser = juce::Component::SafePointer<PresetBrowser>;

        // The position in this list is both the clip number kept in manager.previewClip and the
        // offset from previewFirstId, so reordering the names changes which clip an item selects.
        // "Low Note C1" is at 1, so its id is 21 and it stores clip 1.
        const juce::StringArray previewNames { "Note C3", "Low Note C1", "Chord (C minor 7)" };

        void addItem (juce::PopupMenu& menu, int id, const juce::String& text, const juce::String& shortcut = {}, bool ticked = false)
        {
            juce::PopupMenu::Item item (text);
            item.itemID = id;
            item.shortcutKeyDescription = shortcut;
            item.isTicked = ticked;
            menu.addItem (std::move (item));
        }

        void tell (PresetBrowser& browser, const juce::String& title, const juce::String& text)
        {
            Prompts::tell ({ juce::MessageBoxIconType::InfoIcon, title, text, &browser, {} });
        }

        /** The entry at a list index, checked: the list may have been rescanned since the
            rows were built. */
        const PresetEntry* entryAt (PresetManager& manager, int index)
        {
            // The result points into the manager's own list, so it must not be kept across a
            // rescan. Callers that need the entry for longer copy it. A negative index gives null,
            // as does one equal to the list size.
            const auto& list = manager.getPresets();
            return juce::isPositiveAndBelow (index, (int) list.size()) ? &list[(size_t) index] : nullptr;
        }

        // Draws from the rows the browser shows at present, not from the whole library, and
        // hybridizes with the preset it lands on.
        void hybridizeRandom (PresetBrowser& browser)
        {
            const auto& rows = browser.visibleRows;
            // nextInt() needs a limit above zero, so an empty list has to leave here.
            if (rows.empty())
                return;

            // With 5 rows nextInt() gives 0 to 4. The value read there is an index into the
            // manager's preset list, not a row number.
            const auto pick = rows[(size_t) juce::Random::getSystemRandom().nextInt ((int) rows.size())];
            // The entry is passed as a copy, so it does not depend on the manager's list staying
            // unchanged during the call.
            if (const auto* entry = entryAt (browser.manager, pick))
                browser.manager.hybridize (PresetEntry (*entry), 0.5f);
        }

        // Nothing is rewritten until the user confirms, and the work then runs in the callback,
        // possibly long after this function has returned.
        void rebuild (PresetBrowser& browser)
        {
            Prompts::ask ({ juce::MessageBoxIconType::QuestionIcon, "Erase and Rebuild",
                            "Rewrite the factory presets and rescan everything? (User presets are kept.)", "Rebuild", "Cancel",
                            &browser },
                          [safe = BrowserGearMenuSafeBrowser (&browser)] (bool yes)
                          {
                              if (! yes || safe == nullptr)
                                  return;
                              // The order matters: the factory files are written first so that the
                              // rescan finds them, and the views are refreshed last so that they
                              // show the new list.
                              safe->manager.ensureFactoryPresets (true);
                              safe->manager.rescan();
                              safe->refreshAll();
                          });
        }

        void chooseFolderToImport (PresetBrowser& browser)
        {
            Prompts::choose ({ "Import presets from a folder", {}, {}, Prompts::ChooserMode::openFolder },
                             [safe = BrowserGearMenuSafeBrowser (&browser)] (const juce::File& folder)
                             {
                                 // JUCE's chooser reports a cancel as an empty File, which is not
                                 // a directory, so cancelling imports nothing.
                                 if (safe != nullptr && folder.isDirectory())
                                     importFromFolder (*safe, folder);
                             });
        }
    }

    //==============================================================================
    juce::PopupMenu build (const PresetManager& manager, bool shortcutTexts)
    {
        // Gives an empty text when shortcut texts are off, which is the same as passing no
        // shortcut to addItem().
        const auto key = [shortcutTexts] (const char* text) { return shortcutTexts ? juce::String (text) : juce::String(); };
        juce::PopupMenu menu;
        addItem (menu, revealId, "Show Preset in Folder");
        addItem (menu, randomId, "Load Random Preset", key ("7"));
        addItem (menu, hybridizeId, "Hybridize", key ("8"));
        addItem (menu, hybridizeSelectedId, "Hybridize Favoring Selected Preset", key ("9"));
        addItem (menu, deleteId, "Delete Preset(s)", key ("Shift+Backspace"));
        addItem (menu, renameId, "Rename / Move Preset");
        menu.addSeparator();
        addItem (menu, autoPlayId, "Auto-Play Previews", {}, manager.autoPlayPreviews);

        juce::PopupMenu previews;
        // The three names get the ids 20, 21 and 22. handleResult() reverses this sum, so new
        // fixed ids must stay out of that range.
        for (int i = 0; i < previewNames.size(); ++i)
            addItem (previews, previewFirstId + i, previewNames[i], {}, manager.previewClip == i);
        menu.addSubMenu ("Preview Fallback Clip", previews);

        menu.addSeparator();
        // Both items read the same flag, one of them negated, so exactly one of the two is ticked.
        addItem (menu, matchAllId, "Match All Tags", {}, manager.matchAllTags);
        addItem (menu, matchAnyId, "Match Any Tag", {}, ! manager.matchAllTags);
        menu.addSeparator();
        addItem (menu, rescanId, "Rescan Database");
        addItem (menu, importFolderId, "Import Presets from Folder...");
        addItem (menu, rebuildId, "Erase and Rebuild Database");
        return menu;
    }

    void handleResult (PresetBrowser& browser, int id)
    {
        // A JUCE menu reports 0 when it is dismissed without a choice.
        if (id <= 0)
            return;

        auto& manager = browser.manager;
        const auto selected = browser.getSelectedPresetIndex();
        // The library may not have been read yet when the menu is used, and the actions below look
        // presets up in the manager's list.
        if (! manager.isScanned())
            manager.rescan();

        // The clip ids are a computed range rather than enum names, so they are handled before the
        // switch. Id 22 becomes clip 2, and the clip is stored before the preview is requested so
        // that the request can use it.
        if (id >= previewFirstId && id < previewFirstId + previewNames.size())
        {
            manager.previewClip = id - previewFirstId;
            manager.requestPreview();
            return;
        }

        switch (id)
        {
            // Without a valid selected preset this opens the presets root instead of doing
            // nothing.
            case revealId:
                if (const auto* entry = entryAt (manager, selected))
                    Prompts::reveal (entry->file);
                else
                    Prompts::openFolder (getPresetsRoot());
                break;
            // Like hybridizeRandom(), this hands over the visible rows, so the choice follows what
            // the list currently shows.
            case randomId: manager.loadRandom (browser.visibleRows); break;
            case hybridizeId: hybridizeRandom (browser); break;
            // Makes the same call as the random item, but with the selected preset and 0.7 in
            // place of 0.5. An index outside the list does nothing.
            case hybridizeSelectedId:
                if (const auto* entry = entryAt (manager, selected))
                    manager.hybridize (PresetEntry (*entry), 0.7f);
                break;
            case deleteId: browser.deleteSelected(); break;
            case renameId: renameSelected (browser); break;
            case autoPlayId: manager.autoPlayPreviews = ! manager.autoPlayPreviews; break;
            // The flag is set before the list is refreshed, since the refresh has to see the new
            // mode. Choosing the mode that is already ticked just refreshes again.
            case matchAllId: manager.matchAllTags = true; browser.refreshList(); break;
            case matchAnyId: manager.matchAllTags = false; browser.refreshList(); break;
            case rescanId: manager.rescan(); browser.refreshAll(); break;
            case importFolderId: chooseFolderToImport (browser); break;
            case rebuildId: rebuild (browser); break;
            default: break;
        }
    }

    void show (PresetBrowser& browser)
    {
        // The menu is built anew for each showing, so its ticks follow the manager's settings at
        // that moment.
        auto menu = build (browser.manager, GlobalPrefs::get().prefShortcuts);
        Prompts::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&browser.optionsButton),
                           [safe = BrowserGearMenuSafeBrowser (&browser)] (int id)
                           {
                               if (safe != nullptr)
                                   handleResult (*safe, id);
                           });
    }

    //==============================================================================
    std::vector<juce::File> deletableSelection (PresetBrowser& browser)
    {
        // Collects files rather than indices, so the result still names the same presets after the
        // list has been rescanned or sorted.
        std::vector<juce::File> files;
        const auto rows = browser.table.getSelectedRows();
        for (int i = 0; i < rows.size(); ++i)
        {
            const auto row = rows[i];
            // The table's selection is held apart from visibleRows and may name rows beyond its
            // end; those are skipped.
            if (! juce::isPositiveAndBelow (row, (int) browser.visibleRows.size()))
                continue;
            // Both lookups are needed: with visibleRows holding 7, 4, 9, selected row 2 means
            // preset 9 of the manager's list. Factory presets are dropped here, so the count in
            // the delete question leaves them out.
            if (const auto* entry = entryAt (browser.manager, browser.visibleRows[(size_t) row]); entry != nullptr && ! entry->isFactory)
                files.push_back (entry->file);
        }
        return files;
    }

    void deleteSelected (PresetBrowser& browser)
    {
        // The scan comes before the selection is read, because deletableSelection() looks each row
        // up in the manager's list.
        if (! browser.manager.isScanned())
            browser.manager.rescan();

        // The files are settled before the question is shown and captured by value. Changing the
        // selection while the window is open does not change what gets deleted.
        const auto files = deletableSelection (browser);
        // This also covers a selection made up of factory presets alone, which is why the text
        // mentions them.
        if (files.empty())
        {
            tell (browser, "Delete Presets", "Select one or more User presets (factory presets can not be deleted).");
            return;
        }

        Prompts::ask ({ juce::MessageBoxIconType::WarningIcon, "Delete Presets",
                        "Move " + juce::String ((int) files.size()) + " preset(s) to the " + Trash::displayName() + "?", "Delete", "Cancel", &browser },
                      [safe = BrowserGearMenuSafeBrowser (&browser), files] (bool yes)
                      {
                          if (! yes || safe == nullptr)
                              return;
                          // Only files inside User move: pack presets stay. One rescan
                          // at the end keeps a large selection quick. The selected rows
                          // named the deleted presets: kept, they would mark others.
                          safe->table.deselectAllRows();
                          safe->manager.deleteUserPresets (files);
                      });
    }

    //==============================================================================
    juce::String folderInsideUser (const juce::String& libraryFolder)
    {
        if (! libraryFolder.contains ("User"))
            return {};

        // "User/Bass/Deep" becomes "/Bass/Deep" here and "Bass/Deep" after the loop, while plain
        // "User" ends up empty. The loop strips several leading slashes if there are any.
        auto rest = libraryFolder.fromFirstOccurrenceOf ("User", false, false);
        while (rest.startsWithChar ('/'))
            rest = rest.substring (1);
        return rest;
    }

    void renameSelected (PresetBrowser& browser)
    {
        const auto* selected = entryAt (browser.manager, browser.getSelectedPresetIndex());
        if (selected == nullptr || selected->isFactory)
        {
            tell (browser, "Rename / Move", "Select a User preset first.");
            return;
        }

        // A copy, because the answer arrives later, when the pointer into the manager's list may
        // no longer be valid.
        const auto entry = *selected;
        Prompts::askText ({ "Rename / Move Preset", entry.name,
                            { { "name", entry.name, "Name:" }, { "folder", folderInsideUser (entry.folder), "Folder inside User:" } },
                            "OK", "Cancel", &browser },
                          [safe = BrowserGearMenuSafeBrowser (&browser), entry] (int result, const juce::StringArray& texts)
                          {
                              // Result 1 stands for OK. The texts are read by position, name first
                              // and folder second, so these indices must follow the order of the
                              // fields listed above.
                              if (result == 1 && safe != nullptr)
                                  renamePreset (*safe, entry.file, texts[0].trim(), texts[1].trim());
                          });
    }

    void renamePreset (PresetBrowser& browser, const juce::File& file, const juce::String& name, const juce::String& folder)
    {
        // The target serves just to detect a collision; the manager receives the name and folder
        // and not this path. Changing "Pad" to "pad" in the same folder gives a path that differs
        // only in case, so it goes ahead without a question.
        const auto target = makeUserPresetFile (name, folder);
        // Shared by the direct path and the confirmed one. It captures copies because in the
        // second case it runs after this function and its reference parameters are gone.
        const auto rename = [safe = BrowserGearMenuSafeBrowser (&browser), file, name, folder]
        {
            if (safe != nullptr)
                safe->manager.renameUserPreset (file, name, folder);
        };

        // Only a different preset counts: a new spelling of the same file is no loss.
        if (! target.existsAsFile() || target.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
            return rename();

        Prompts::ask ({ juce::MessageBoxIconType::WarningIcon, "Rename / Move Preset",
                        "A different preset \"" + target.getFileName() + "\" is already there. Replace it?", "Replace", "Cancel",
                        &browser },
                      [rename] (bool yes)
                      {
                          if (yes)
                              rename();
                      });
    }

    //==============================================================================
    void importFromFolder (PresetBrowser& browser, const juce::File& folder)
    {
        // chooseFolderToImport() has made this test already, but the function is public and can be
        // called with any path.
        if (! folder.isDirectory())
            return;

        // The plan is made before anything is copied, so the number of presets to be replaced is
        // known in time to ask about it.
        const auto plan = PresetImport::planFlatFolder (folder);
        // Carries out the very plan the user was asked about, held by value, instead of planning
        // again after the answer.
        const auto run = [safe = BrowserGearMenuSafeBrowser (&browser), plan]
        {
            // The destination has to exist before the plan copies files into it.
            PresetImport::importedFolder().createDirectory();
            const auto outcome = PresetImport::carryOut (plan);
            // Once started, the copying does not depend on the browser. A browser that has closed
            // just misses the rescan, the refresh and the message.
            if (safe == nullptr)
                return;

            safe->manager.rescan();
            safe->refreshAll();
            // Failures are reported after the refresh, so the list behind the message already
            // shows the presets that did arrive.
            if (outcome.failed > 0)
                tell (*safe, "Import Presets", juce::String (outcome.failed) + " preset(s) could not be copied: "
                                                   + outcome.failedNames.joinIntoString (", "));
        };

        // With nothing to replace there is nothing to confirm, so the import runs at once.
        if (plan.replacements() == 0)
            return run();

        Prompts::ask ({ juce::MessageBoxIconType::WarningIcon, "Import Presets",
                        juce::String (plan.replacements()) + " different preset(s) in User/Imported would be replaced. Replace them?",
                        "Replace", "Cancel", &browser },
                      [run] (bool yes)
                      {
                          if (yes)
                              run();
                      });
    }

    void attach (PresetBrowser& browser)
    {
        // The hooks are stored in the browser they refer to, so a plain reference is enough as
        // long as they are not copied to something that outlives it. Assigning them replaces any
        // handlers set before.
        browser.onShowGearMenu = [&browser] { show (browser); };
        browser.onDeleteSelected = [&browser] { deleteSelected (browser); };
        browser.onShowFolderMenu = [&browser] (int row) { FolderPackMenu::show (browser, row); };
    }
}
