#pragma once

#include "factory/FactorySampleRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/*  The menu a Spectral oscillator's name label opens: its factory sounds in two flat
    sub-menus, the factory wavetables to turn into spectral tables, the current sample's
    actions, the file dialogs and the conversions of the sample into a wavetable. Built from
    plain inputs; the panel gathers them and carries out the result. Message thread.
*/
namespace OscSourceMenu
{
    /** Result ids: factory entry i is i + 1 (up to 499); wavetable k is wavetableBase + k;
        conversion method j is convertBase + j. */
    enum Ids
    {
        lastEntryId = 499,
        wavetableBase = 500,
        lastWavetableId = 799,
        convertBase = 800,
        lastConvertId = 807,
        showInFolderId = 900,
        reloadId = 901,
        loadSampleId = 902,
        importPictureId = 903
    };

    /** The folder whose entries go into "Factory Non-Tonal"; all others into "Factory". */
    constexpr const char* nonTonalFolder = "Texture";

    struct Inputs
    {
        std::vector<FactorySamples::Entry> entries; ///< the Spectral factory entries, library order
        juce::String currentName;                   ///< the current sample's name ("" for none)
        bool sampleLoaded = false;                  ///< the oscillator holds a sample
        bool sampleFileExists = false;              ///< ... whose file still exists
        juce::StringArray wavetables;               ///< factory wavetable names, catalogue order
        juce::StringArray methods;                  ///< the eight conversion method names
    };

    /** [message] The menu: "Factory", "Factory Non-Tonal", separator, "Wavetables",
        separator, "Show Sample in folder", "Reload Sample", "Load Sample...",
        "Import PNG...", "Switch to Wavetable". Allocates. */
    juce::PopupMenu build (const Inputs& inputs);
}
