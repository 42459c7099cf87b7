// Writes the sequence sound "Fully" (category "Seq") that the module embeds, through the
// preset writer, so the embedded file always has the format the reader expects:
//   tavrin_fully_preset <file.tavrin>
// The patch is made in code (FullySound.cpp beside this file); run this after changing it
// and commit the new src/factory/resources/Fully.tavrin.

#include "presets/FullySound.h"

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

    if (! FullySound::write (target))
    {
        std::cerr << "cannot write " << target.getFullPathName() << "\n";
        return 1;
    }
    std::cout << target.getFullPathName() << " " << target.getSize() << " bytes\n";
    return 0;
}
