/*
 * Offers the noise choices in two forms that share one order: a popup menu, and a flat list for
 * stepping to a neighbour. Menu ids are a base plus an index, and flat entries hold a kind plus
 * the same index, so both refer to positions in the library or in the caller's file array. The
 * same array, in the same order, must therefore be used from building a menu or list until its
 * result is resolved.
 */
#include "ui/pages/osc/NoiseMenu.h"

#include "engine/tables/NoiseLibrary.h"
#include "plugin/params/ParamChoices.h"
#include "platform/PresetFolders.h"

namespace NoiseMenu
{
juce::StringArray libraryCategories()
{
    juce::StringArray categories;
    for (const auto& entry : noiseLibrary())
        categories.addIfNotAlreadyThere (entry.category);
    return categories;
}

juce::File noisesFolder()
{
    return getPresetsRoot().getChildFile ("Samples").getChildFile ("Noises");
}

juce::Array<juce::File> userFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.wav;*.aif;*.aiff;*.flac;*.ogg");
    // Directory listing order is not guaranteed, and positions in this array become menu ids and
    // list entries, so the sort keeps them repeatable for an unchanged folder.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}

juce::String fileDisplayName (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

namespace
{
    // Samples are recognised by shown name, and only under type 5. That value is in neither type
    // group, so a sample ticks no generated type, and a leftover name ticks nothing while a
    // generated type is selected.
    bool isSampleMatch (const Current& current, const juce::String& name)
    {
        return current.type == 5 && name == current.name;
    }

    template <size_t n>
    juce::PopupMenu typeMenu (const std::array<int, n>& types, const Current& current, bool& ticked)
    {
        // Names are looked up by type value, not by menu position: type 6 is fourth in the colour
        // group but gets id 1006 and names[6].
        const auto names = noiseTypeNames();
        juce::PopupMenu menu;
        ticked = false;
        for (const auto type : types)
        {
            menu.addItem (typeBase + type, names[type], true, current.type == type);
            ticked = ticked || current.type == type;
        }
        return menu;
    }
}

juce::PopupMenu build (const Current& current, const juce::Array<juce::File>& files, bool canEmbed, bool embedded)
{
    juce::PopupMenu menu;
    const auto& library = noiseLibrary();

    for (const auto& category : libraryCategories())
    {
        juce::PopupMenu sub;
        auto ticked = false;
        // The index runs over the whole library rather than the category, so an id maps straight
        // back: 2002 is library entry 2, whichever submenu shows it.
        for (int i = 0; i < (int) library.size(); ++i)
        {
            if (category != library[(size_t) i].category)
                continue;
            const auto on = isSampleMatch (current, library[(size_t) i].name);
            sub.addItem (libraryBase + i, library[(size_t) i].name, true, on);
            ticked = ticked || on;
        }
        menu.addSubMenu (category, sub, true, juce::Image(), ticked);
    }

    if (! files.isEmpty())
    {
        juce::PopupMenu user;
        for (int i = 0; i < files.size(); ++i)
        {
            const auto name = fileDisplayName (files[i]);
            user.addItem (fileBase + i, name, true, isSampleMatch (current, name));
        }
        menu.addSubMenu ("User", user);
    }

    menu.addSeparator();
    auto ticked = false;
    // The submenu is built in its own statement because it writes ticked. Inside the addSubMenu
    // call, the flag could be read before it was set, as C++ leaves argument order open.
    auto colours = typeMenu (colourTypes, current, ticked);
    menu.addSubMenu ("Color", colours, true, juce::Image(), ticked);
    auto types = typeMenu (textureTypes, current, ticked);
    menu.addSubMenu ("Types", types, true, juce::Image(), ticked);

    menu.addSeparator();
    menu.addItem (showInFolderId, "Show Sample in Folder");
    menu.addItem (loadSampleId, "Load Sample...");
    menu.addItem (embedId, "Embed in Preset", canEmbed, embedded);
    return menu;
}

std::vector<Entry> flatList (int fileCount)
{
    std::vector<Entry> list;
    const auto& library = noiseLibrary();
    // Grouping by category can reorder the library: categories A, B, A give entries 0, 2, 1. This
    // must follow the order in build, or the arrows would jump around relative to the menu.
    for (const auto& category : libraryCategories())
        for (int i = 0; i < (int) library.size(); ++i)
            if (category == library[(size_t) i].category)
                list.push_back ({ Entry::Kind::library, i });
    for (int i = 0; i < fileCount; ++i)
        list.push_back ({ Entry::Kind::file, i });
    for (const auto type : colourTypes)
        list.push_back ({ Entry::Kind::type, type });
    for (const auto type : textureTypes)
        list.push_back ({ Entry::Kind::type, type });
    return list;
}

int step (const std::vector<Entry>& list, const Current& current, const juce::Array<juce::File>& files, int direction)
{
    const auto count = (int) list.size();
    if (count == 0)
        return -1;

    const auto matches = [&] (const Entry& e)
    {
        switch (e.kind)
        {
            case Entry::Kind::library: return isSampleMatch (current, noiseLibrary()[(size_t) e.index].name);
            case Entry::Kind::file: return isSampleMatch (current, fileDisplayName (files[e.index]));
            case Entry::Kind::type: return current.type == e.index;
        }
        return false;
    };

    // The first match wins. Adding count keeps the left side of % from going negative: with ten
    // entries, position 0 and direction -1 give 9, and position 9 with +1 gives 0.
    for (int i = 0; i < count; ++i)
        if (matches (list[(size_t) i]))
            return (i + count + direction) % count;

    return direction < 0 ? count - 1 : 0;
}
}
