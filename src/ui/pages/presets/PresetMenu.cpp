/*
 * Turns the preset list into a pop-up menu and a chosen item id back into a sound. build collects
 * the entries into one sub-menu per group, hangs these under the two branches and returns the
 * files beside the menu. The caller has to keep that file list until the menu is answered and pass
 * it to handleResult, which looks the id up there and not in the manager's present list.
 */
#include "ui/pages/presets/PresetMenu.h"

#include "presets/PresetManager.h"

#include <unordered_map>

namespace PresetMenu
{
juce::String groupLabel (const juce::String& folder)
{
    const auto slash = folder.indexOfChar ('/');
    // "Factory/Keys/Soft" gives "Keys/Soft", while a bare "User" gives an empty label.
    return slash < 0 ? juce::String() : folder.substring (slash + 1);
}

namespace
{
    struct StringHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    /** Copies a group's items into the target menu at its current end. */
    void appendItems (juce::PopupMenu& target, const juce::PopupMenu& group)
    {
        for (juce::PopupMenu::MenuItemIterator it (group); it.next();)
            target.addItem (it.getItem());
    }

    /** Adds a sub-menu enabled as asked even when it is empty (addSubMenu disables an
        empty one). */
    void addBranch (juce::PopupMenu& target, const juce::String& label, juce::PopupMenu&& branch, bool enabled)
    {
        juce::PopupMenu::Item item (label);
        item.subMenu = std::make_unique<juce::PopupMenu> (std::move (branch));
        item.isEnabled = enabled;
        target.addItem (std::move (item));
    }

    bool hasRealItem (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                return true;
        return false;
    }
}

Built build (const std::vector<PresetEntry>& entries, const juce::File& current)
{
    Built built;
    built.files.reserve (entries.size());

    std::unordered_map<juce::String, juce::PopupMenu, StringHash> groups;
    std::vector<juce::String> keys;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        // The two-letter prefix keeps a "Bass" group of each branch apart. Whatever isn't factory
        // counts as user, whichever root its folder has.
        const auto key = (entry.isFactory ? "F:" : "U:") + groupLabel (entry.folder);

        auto [it, inserted] = groups.try_emplace (key);
        // The map has no order of its own; keys remembers the order in which groups first appear,
        // and the menu follows it.
        if (inserted)
            keys.push_back (key);

        // Files compare by path as the file system does, so names differing only in
        // letter case stay two presets.
        it->second.addItem (firstPresetId + (int) i, entry.name, true, entry.file != juce::File() && entry.file == current);
        // Runs for every entry, so files[i] always belongs to id 1000 + i.
        built.files.push_back (entry.file);
    }

    juce::PopupMenu factory, user;
    for (const auto& key : keys)
    {
        auto& target = key.startsWith ("F:") ? factory : user;
        const auto label = key.substring (2);
        auto& group = groups[key];

        // Presets lying directly in a root folder have no group label and go straight into the
        // branch.
        if (label.isEmpty())
            appendItems (target, group);
        else
            target.addSubMenu (label, std::move (group), true);
    }

    built.menu.addItem (initId, "Init Preset", true, false);
    built.menu.addSeparator();
    addBranch (built.menu, "Factory", std::move (factory), true);
    // Has to be worked out before the next line moves the user menu away.
    const auto userEnabled = hasRealItem (user);
    addBranch (built.menu, "User", std::move (user), userEnabled);
    return built;
}

Built build (PresetManager& manager)
{
    if (! manager.isScanned())
        manager.rescan();
    return build (manager.getPresets(), manager.getCurrentPresetFile());
}

bool handleResult (PresetManager& manager, const std::vector<juce::File>& files, int id)
{
    if (id == initId)
    {
        manager.initSound (true);
        return true;
    }

    const auto index = id - firstPresetId;
    // A dismissed menu's 0 gives index -1000; the id test catches it before the index is used on
    // the vector.
    if (id < firstPresetId || index >= (int) files.size())
        return false;

    const auto& file = files[(size_t) index];
    return file.existsAsFile() && manager.loadPreset (file);
}
}
