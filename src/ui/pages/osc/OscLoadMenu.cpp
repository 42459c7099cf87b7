/*
 * Turns plain lists of names or entries into popup menus whose item ids lead back to a position in
 * the list. Both builders close with the same two fixed ids, so a list may hold at most 999 items:
 * the one at position 998 gets id 999, and the next would share loadOwnId. For samples, the
 * distinct folders are gathered first and folderMenu then fills one sub-menu for each folder
 * shown.
 */
#include "ui/pages/osc/OscLoadMenu.h"

namespace OscLoadMenu
{
namespace
{
/** The items of the entries in exactly this folder, library order. */
juce::PopupMenu folderMenu (const std::vector<FactorySamples::Entry>& entries, const juce::String& folder,
                            const juce::String& currentName)
{
    juce::PopupMenu menu;
    // The id counts through the whole list, not this folder: the entry at position 41 gets id 42
    // in whichever sub-menu it appears.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].folder == folder)
            menu.addItem ((int) i + 1, entries[i].name, true, entries[i].name == currentName);
    return menu;
}
} // namespace

juce::PopupMenu forMultisamples (const juce::StringArray& names, const juce::String& currentName)
{
    juce::PopupMenu factory;
    for (int i = 0; i < names.size(); ++i)
        factory.addItem (i + 1, names[i], true, names[i] == currentName);

    juce::PopupMenu menu;
    menu.addSubMenu ("Factory", factory);
    menu.addSeparator();
    menu.addItem (loadOwnId, "Load your own (SFZ / WAV)...");
    menu.addItem (openFolderId, "Open Multisamples Folder");
    return menu;
}

juce::PopupMenu forSamples (const std::vector<FactorySamples::Entry>& entries, const juce::String& currentName)
{
    const juce::String prefix (nonTonalPrefix);

    juce::StringArray folders, groups;
    for (const auto& entry : entries)
        folders.addIfNotAlreadyThere (entry.folder);
    // "Non-Tonal/Drums/Kicks" yields the group "Drums", added once however many folders share it.
    for (const auto& folder : folders)
        if (folder.startsWith (prefix))
            groups.addIfNotAlreadyThere (folder.substring (prefix.length()).upToFirstOccurrenceOf ("/", false, false));

    juce::PopupMenu nonTonal;
    for (const auto& group : groups)
    {
        juce::PopupMenu groupMenu;
        // The closing slash keeps a group "Drum" from also taking the folders of "Drums".
        for (const auto& folder : folders)
            if (folder.startsWith (prefix + group + "/"))
                groupMenu.addSubMenu (folder.fromLastOccurrenceOf ("/", false, false), folderMenu (entries, folder, currentName));
        nonTonal.addSubMenu (group, groupMenu);
    }

    juce::PopupMenu factory;
    for (const auto& folder : folders)
        if (! folder.startsWith (prefix))
            factory.addSubMenu (folder, folderMenu (entries, folder, currentName));

    juce::PopupMenu menu;
    menu.addSubMenu ("Factory", factory, factory.getNumItems() > 0);
    if (nonTonal.getNumItems() > 0)
        menu.addSubMenu ("Factory Non-Tonal", nonTonal);
    menu.addSeparator();
    menu.addItem (loadOwnId, "Load your own (WAV / AIFF / FLAC)...");
    menu.addItem (openFolderId, "Open Samples Folder");
    return menu;
}
} // namespace OscLoadMenu
