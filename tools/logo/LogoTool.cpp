// Writes the Tavrin logo PNG (drawn in code) and, for review, a contact sheet of every
// themed painter.
//   tavrin_logo --logo <file.png>     the 1200 x 402 logo
//   tavrin_logo --sheet <file.png>    the contact sheet at scales 1.0 and 1.5

#include "ContactSheet.h"
#include "LogoArt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (argc != 3)
    {
        std::cerr << "usage: tavrin_logo --logo|--sheet <file.png>\n";
        return 2;
    }
    const juce::String mode (argv[1]);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    const auto image = mode == "--logo" ? LogoArt::render() : mode == "--sheet" ? ContactSheet::render() : juce::Image();
    if (! image.isValid())
    {
        std::cerr << "unknown mode " << mode << "\n";
        return 2;
    }
    if (! writePng (image, file))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    std::cout << file.getFullPathName() << " " << image.getWidth() << " x " << image.getHeight() << "\n";
    return 0;
}
