/*
 * Builds the wavetable editor's menus on demand: each function fills a new juce::PopupMenu and
 * returns it by value, showing nothing and keeping no state. Where a menu comes from a name list,
 * an item's id is its place in that list plus one, so reordering a list changes what an id
 * selects. Ids start at 1 because PopupMenu reports 0 when it is dismissed without a choice.
 */
#include "ui/pages/wavetable/WavetableMenus.h"

#include "content/wtedit/WTEditFormula.h"
#include "content/wtedit/WTEditFrames.h"
#include "content/wtedit/WTEditMorph.h"
#include "content/wtedit/WTEditSort.h"
#include "content/wtedit/WTEditTable.h"
#include "engine/tables/FactoryWavetables.h"
#include "engine/tables/WavetableNames.h"

namespace
{
juce::PopupMenu listMenu (const juce::StringArray& names)
{
    juce::PopupMenu menu;
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i]);
    return menu;
}
}

namespace WavetableMenus
{
juce::PopupMenu table()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Oscillator's current table");
    menu.addSeparator();

    const auto& catalogue = factoryWavetableCatalogue();
    const auto names = wavetableChoiceNames();
    for (const auto& category : wavetableCategoryNames())
    {
        juce::PopupMenu sub;
        // The filter skips entries of other categories, but the id keeps the catalogue index:
        // entry 7 gets id 1007 in whichever submenu it lands. The names are read with the same
        // index, so they must stay in catalogue order.
        for (size_t i = 0; i < catalogue.size(); ++i)
            if (category == catalogue[i].category)
                sub.addItem (1000 + (int) i, names[(int) i]);
        menu.addSubMenu (category, sub);
    }

    menu.addSeparator();
    menu.addItem (2, "Import WAV...");
    menu.addItem (3, "Export WAV...");
    return menu;
}

juce::PopupMenu remove (int frameCount)
{
    juce::PopupMenu menu;
    const char* const entries[] = { "Init All (Default)", "Remove: (Current Index)", "Remove: Multiselection",
                                    "Remove: Beginning->Selected", "Remove: Selected->End", "Remove All (Except Selected)" };
    for (int i = 0; i < 6; ++i)
        menu.addItem (i + 1, entries[i]);

    juce::PopupMenu reduce;
    const char* const fractions[] = { "1/2", "1/4", "1/8", "1/16", "1/32", "1/64" };
    // With 64 frames, 128 and 64 are greyed out and 32 down to 4 can be chosen. The fractions are
    // fixed text relative to 256 frames (128 is 1/2, 4 is 1/64).
    for (int i = 0; i < 6; ++i)
        reduce.addItem (10 + i, juce::String (reduceTargets[i]) + " (Keep " + fractions[i] + ")", reduceTargets[i] < frameCount);
    menu.addSubMenu ("Reduce to", reduce);
    return menu;
}

juce::PopupMenu sort()
{
    auto menu = listMenu (wtSortModeNames());
    menu.addSeparator();
    menu.addItem (100, "Mark every frame as key");
    menu.addItem (101, "Clear key marks");
    return menu;
}

juce::PopupMenu morph()
{
    auto menu = listMenu (wtMorphModeNames());
    menu.addItem (100, "Remove Morph Tables");
    return menu;
}

juce::PopupMenu single() { return listMenu (wtFrameProcessNames()); }
juce::PopupMenu all() { return listMenu (wtTableProcessNames()); }
juce::PopupMenu examples() { return listMenu (wtFormulaExamples()); }
}
