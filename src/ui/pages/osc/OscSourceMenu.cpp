/*
 * Builds a popup menu whose item ids encode list positions, so a caller can tell from the id's
 * range which list was picked and subtract the base. The sub-menus are filled first, then attached
 * to the main menu.
 */
#include "ui/pages/osc/OscSourceMenu.h"

namespace OscSourceMenu
{
juce::PopupMenu build (const Inputs& in)
{
    juce::PopupMenu tonal, nonTonal;
    const auto count = juce::jmin ((int) in.entries.size(), (int) lastEntryId);
    for (int i = 0; i < count; ++i)
    {
        const auto& entry = in.entries[(size_t) i];
        auto& target = entry.folder == nonTonalFolder ? nonTonal : tonal;
        // The id follows the position in the whole list, not in the sub-menu, and starts at 1
        // because JUCE returns 0 for a dismissed menu.
        target.addItem (i + 1, entry.name, true, entry.name == in.currentName);
    }

    juce::PopupMenu tables;
    // Names beyond 799 - 500 + 1 = 300 are dropped so their ids cannot run on towards the
    // conversions.
    for (int k = 0; k < juce::jmin (in.wavetables.size(), lastWavetableId - wavetableBase + 1); ++k)
        tables.addItem (wavetableBase + k, in.wavetables[k]);

    juce::PopupMenu conversions;
    for (int j = 0; j < juce::jmin (in.methods.size(), lastConvertId - convertBase + 1); ++j)
        conversions.addItem (convertBase + j, in.methods[j]);

    juce::PopupMenu menu;
    menu.addSubMenu ("Factory", tonal, tonal.getNumItems() > 0);
    menu.addSubMenu ("Factory Non-Tonal", nonTonal, nonTonal.getNumItems() > 0);
    menu.addSeparator();
    menu.addSubMenu ("Wavetables", tables);
    menu.addSeparator();
    menu.addItem (showInFolderId, "Show Sample in folder", in.sampleFileExists);
    menu.addItem (reloadId, "Reload Sample", in.sampleFileExists);
    menu.addItem (loadSampleId, "Load Sample...");
    menu.addItem (importPictureId, "Import PNG...");
    menu.addSubMenu ("Switch to Wavetable", conversions, in.sampleLoaded);
    return menu;
}
} // namespace OscSourceMenu
