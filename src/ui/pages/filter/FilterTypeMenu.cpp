/*
 * Gives the filter menus their type lists, group names and VAR captions out of the FilterTypes
 * catalogue.
 */
#include "ui/pages/filter/FilterTypeMenu.h"

#include "engine/filter/FilterTypeCatalogue.h"

#include <array>

const std::vector<int>& filterTypeGroup (int group)
{
    // C++ runs a local static's initialiser once even when several threads arrive together, so the
    // shared list needs no lock.
    static const auto groups = []
    {
        std::array<std::vector<int>, FilterTypes::groupCount> g;
        for (int i = 0; i < FilterTypes::groupCount; ++i)
            g[(size_t) i] = FilterTypes::typesInMenuOrder (i);
        return g;
    }();
    return groups[(size_t) juce::jlimit (0, FilterTypes::groupCount - 1, group)];
}

const juce::StringArray& filterTypeGroupNames()
{
    static const auto names = []
    {
        juce::StringArray n;
        for (int i = 0; i < FilterTypes::groupCount; ++i)
            n.add (FilterTypes::groupName (i));
        return n;
    }();
    return names;
}

const char* filterVarLabel (int type) noexcept
{
    return FilterTypes::varCaption (type);
}
