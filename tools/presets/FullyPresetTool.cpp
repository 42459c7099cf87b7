// Writes the default factory patch "Fully" (category "Seq") that the module embeds: the
// state of a freshly built processor, editor-only properties removed, through the preset
// writer, so the embedded file always has the format the reader expects.
//   tavrin_fully_preset <file.tavrin>

#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: tavrin_fully_preset <file.tavrin>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    bool written = false;
    {
        TavrinAudioProcessor processor;
        processor.storeTableDocuments();
        auto state = processor.apvts.copyState();
        stripUiProperties (state);
        const PresetInfo info { "Fully", "Tavrin", "Seq", {}, {}, {}, false };
        written = writePresetFile (target, state, info);
    }

    if (! written)
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return 1;
    }
    std::cout << target.getFullPathName() << " " << target.getSize() << " bytes\n";
    return 0;
}
