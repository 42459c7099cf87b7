/*
 * Offers the actions for one row of the browser's folder list and carries them out. show() turns
 * the row into a path and a screen position, build() decides from the path which items appear and
 * are enabled, and handleResult() turns the path back into a folder and acts on the id. The path,
 * not the row number, is carried through the callbacks, so a folder list rebuilt while the menu is
 * open cannot redirect the choice to another folder.
 */
#include "ui/pages/presets/FolderPackMenu.h"

#include "platform/Trash.h"
#include "platform/PresetFolders.h"
#include "presets/PresetManager.h"
#include "presets/packs/PackExport.h"
#include "ui/Prompts.h"
#include "ui/packs/ExportPanel.h"
#include "ui/packs/PackDialogs.h"
#include "ui/pages/presets/PresetBrowser.h"

namespace FolderPackMenu
{
    namespace
    {
        using SafeBrowser = juce::Component::SafePointer<PresetBrowser>;
    }

    // "Packs/Strings" passes; "Packs", "Packs/" and "Packs/Strings/Soft" do not. The check looks
    // at the text alone, so the folder need not exist.
    bool isPackFolder (const juce::String& path)
    {
        if (! path.startsWith ("Packs/"))
            return false;
        const auto name = path.fromFirstOccurrenceOf ("Packs/", false, false);
        return name.isNotEmpty() && ! name.containsChar ('/');
    }

    juce::File folderFor (const juce::String& path)
    {
        return path.isEmpty() ? getPresetsRoot() : getPresetsRoot().getChildFile (path);
    }

    juce::PopupMenu build (const juce::String& path)
    {
        const auto folder = folderFor (path);

        juce::PopupMenu menu;
        // Export is enabled for a folder with at least one preset, but not for the root. The empty
        // path is tested first, which also spares counting the whole library.
        menu.addItem (exportId, "Create and Export Pack...", path.isNotEmpty() && PresetPacks::countPresetFiles (folder) > 0);
        menu.addItem (importId, "Import Preset Pack...");
        if (isPackFolder (path))
        {
            menu.addSeparator();
            menu.addItem (detailsId, "Pack Details...");
            menu.addItem (deleteId, "Delete Pack...");
        }
        menu.addSeparator();
        menu.addItem (revealId, "Show in Folder", folder.isDirectory());
        return menu;
    }

    Details gatherDetails (const juce::File& folder)
    {
        Details details;
        // When the description cannot be read, the info is replaced as a whole, so no partly read
        // field stays behind.
        if (! PresetPacks::readPackInfoFromFolder (folder, details.info))
            details.info = PresetPacks::PackInfo { .name = folder.getFileName(), .author = {}, .url = {}, .description = {}, .artwork = {} };
        details.subtitle = juce::String (PresetPacks::countPresetFiles (folder)) + " presets";
        return details;
    }

    void deletePack (PresetBrowser& browser, const juce::File& folder)
    {
        Prompts::ask ({ juce::MessageBoxIconType::QuestionIcon, "Delete Pack",
                        "Move the pack \"" + folder.getFileName() + "\" (its presets and samples) to the "
                            + Trash::displayName() + "?", "Delete",
                        "Cancel", &browser },
                      [safe = SafeBrowser (&browser), folder] (bool yes)
                      {
                          // Only a pack's own top folder: never Packs itself or anything outside it.
                          if (! yes || safe == nullptr || folder.getParentDirectory() != PresetPacks::packsFolder())
                              return;
                          // The move comes before the rescan; the other way round, the manager
                          // would still list the pack's presets.
                          Trash::moveToTrash (folder);
                          safe->manager.rescan();
                      });
    }

    void handleResult (PresetBrowser& browser, const juce::String& path, int id)
    {
        const auto folder = folderFor (path);

        switch (id)
        {
            case exportId:
                PresetPacks::showExportDialog (folder, &browser);
                break;
            case importId:
                // Import takes no account of the row's folder, so it works the same from every
                // row.
                PresetPacks::chooseAndImport ([safe = SafeBrowser (&browser)]
                                              {
                                                  if (safe != nullptr)
                                                      safe->manager.rescan();
                                              },
                                              &browser);
                break;
            case detailsId:
            {
                const auto details = gatherDetails (folder);
                PresetPacks::showDetailsDialog (details.info, folder, "Pack Details", details.subtitle, &browser);
                break;
            }
            case deleteId:
                // build() offers this item for pack folders only, but the id can also come from a
                // direct call, so the path is tested again.
                if (isPackFolder (path))
                    deletePack (browser, folder);
                break;
            case revealId: Prompts::reveal (folder); break;
            default: break;
        }
    }

    void show (PresetBrowser& browser, int row)
    {
        // Covers an empty folder list and a negative row as well as a row past the end.
        if (! juce::isPositiveAndBelow (row, (int) browser.folderRows.size()))
            return;

        const auto path = browser.folderRows[(size_t) row].path;
        // The row's position is relative to the list component, while the menu needs screen
        // coordinates, hence the conversion.
        const auto rowArea = browser.folderList.getRowPosition (row, true);
        const auto screenArea = browser.folderList.localAreaToGlobal (rowArea);

        Prompts::showMenu (build (path), juce::PopupMenu::Options().withTargetScreenArea (screenArea),
                           [safe = SafeBrowser (&browser), path] (int id)
                           {
                               if (safe != nullptr && id > 0)
                                   handleResult (*safe, path, id);
                           });
    }
}
