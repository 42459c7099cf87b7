// tavrin_factory_wav: renders one factory sample definition and writes it to a WAV file for
// listening, exactly as the installer would (same scaling and tail fade).

#include "factory/FactorySamples.h"

#include <iostream>

namespace
{
constexpr int exitOk = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

const char* const usageText =
    "usage: tavrin_factory_wav <name> <out.wav>\n"
    "       tavrin_factory_wav --list\n"
    "\n"
    "  <name>   a definition's name (\"Trap 140 BPM\"), or folder/name where a name repeats\n"
    "           (\"Drums/Clap\", \"Non-Tonal/Digital Drums/Claps/Clap\")\n"
    "  --list   prints every definition as folder/name\n";

// Compares case-sensitively and returns the first match in list order, so a bare name that repeats
// yields its earliest entry; folder/name selects a later one. The pointer refers to an element of
// allEntries(), so that list must outlive the call.
const FactorySamples::Def* findDefinition (const juce::String& wanted)
{
    for (const auto& def : FactorySamples::allEntries())
        if (def.name == wanted || def.folder + "/" + def.name == wanted)
            return &def;
    return nullptr;
}
}

int main (int argc, char** argv)
{
    if (argc == 2 && juce::String (argv[1]) == "--list")
    {
        for (const auto& def : FactorySamples::allEntries())
            std::cout << (def.folder + "/" + def.name) << "\n";
        return exitOk;
    }

    if (argc != 3)
    {
        std::cerr << usageText;
        return exitUsage;
    }

    const auto* def = findDefinition (juce::String::fromUTF8 (argv[1]));
    if (def == nullptr)
    {
        std::cerr << "No factory sample named \"" << argv[1] << "\" (--list shows them)\n";
        // An unknown name counts as a usage error; exitFailed is kept for a failed write.
        return exitUsage;
    }

    // An absolute path replaces the working directory here, while a relative one is resolved
    // against it.
    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
    // Folders containing "Loops" anywhere get no tail fade: "Drums" gives indexOf -1, so true,
    // while "Drum Loops" would give 5, so false.
    const auto fadeTail = def->folder.indexOf ("Loops") < 0;
    if (! FactorySamples::writeWav (out, def->generate(), fadeTail))
    {
        std::cerr << "Could not write " << out.getFullPathName() << "\n";
        return exitFailed;
    }

    std::cout << out.getFullPathName() << "\n";
    return exitOk;
}
