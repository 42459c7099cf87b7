/*
 * Builds the display lists by joining the rows of WarpModes::catalogue() with the source names. A
 * row's source number is a position in the list from warpSourceNames(), so the two orders must
 * agree.
 */
#include "engine/tables/WarpModeNames.h"

juce::StringArray warpSourceNames (int oscIndex)
{
    juce::StringArray names;

    if (oscIndex < 0)
    {
        names.addArray ({ "Osc 1", "Osc 2" });
    }
    else
    {
        const auto own = juce::jmin (oscIndex, 2);

        for (int other = 0; other < 3; ++other)
            if (other != own)
                names.add (juce::String::charToString ((juce::juce_wchar) ('A' + other)));
    }

    names.addArray ({ "Noise", "Sub", "Filter 1", "Filter 2", "Self" });
    return names;
}

juce::StringArray warpModeNames (int oscIndex)
{
    const auto sources = warpSourceNames (oscIndex);
    juce::StringArray names;

    for (const auto& row : WarpModes::catalogue())
    {
        // Tested before the source, since these rows also carry source 0 and would otherwise
        // repeat names such as "PD (Osc 1)".
        if (oscIndex < 0 && row.genericName != nullptr)
            names.add (row.genericName);
        else if (row.source >= 0)
            names.add (juce::String (row.name) + " (" + sources[row.source] + ")");
        else
            names.add (row.name);
    }

    jassert (names.size() == numWarpModes);
    return names;
}
