/*
 * Lists, names and checks the user's clip, pattern and clip bank files. A Kind pairs a folder
 * function with an extension, so the same code serves all three. A typed name goes through
 * legalName and then fileFor, and isWritableTarget judges the resulting file before a save.
 * Nothing here creates a folder or writes a file.
 */
#include "ui/pages/clip/ClipUserFiles.h"

#include "platform/PresetFolders.h"
#include "sequencer/arp/ArpFiles.h"
#include "sequencer/clip/ClipFiles.h"

#include <algorithm>

juce::File clipsFolder() { return getPresetsRoot().getChildFile ("Clips"); }
juce::File patternsFolder() { return getPresetsRoot().getChildFile ("Arp Patterns"); }
juce::File clipBanksFolder() { return getPresetsRoot().getChildFile ("Clip Banks"); }

namespace ClipUserFiles
{
    // Holds the function, not its result, so the folder is looked up anew at each use.
    Kind clips() { return { &clipsFolder, ClipAdv::clipFileExtension }; }
    Kind patterns() { return { &patternsFolder, ArpAdv::patternFileExtension }; }
    Kind banks() { return { &clipBanksFolder, ClipAdv::clipBankFileExtension }; }

    juce::Array<juce::File> list (const Kind& kind)
    {
        const auto folder = kind.folder();
        if (! folder.isDirectory())
            return {};

        auto files = folder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + kind.extension);
        // Paths that differ only in case compare equal and keep the order in which they were
        // found.
        std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                          { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
        return files;
    }

    juce::StringArray namesOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;
        names.ensureStorageAllocated (files.size());
        for (const auto& f : files)
            names.add (f.getFileNameWithoutExtension());
        return names;
    }

    juce::String legalName (const juce::String& typed)
    {
        // The second trim removes spaces uncovered by dropping the dots: ". Bass" gives "Bass".
        return juce::File::createLegalFileName (typed.trim()).trimCharactersAtStart (".").trim();
    }

    juce::File fileFor (const Kind& kind, const juce::String& legal)
    {
        // A legal name must come through legalName unchanged; ".Bass" would become "Bass", so it
        // is refused.
        if (legal.isEmpty() || legal != legalName (legal))
            return {};

        const auto folder = kind.folder();
        const auto file = folder.getChildFile (legal + kind.extension);
        return file.getParentDirectory() == folder ? file : juce::File();
    }

    bool isWritableTarget (const Kind& kind, const juce::File& file)
    {
        // The folder test looks at the path alone, so a link inside the folder passes it and needs
        // its own test.
        return file != juce::File() && file.getParentDirectory() == kind.folder() && ! file.isSymbolicLink()
               && file.hasFileExtension (kind.extension);
    }

    juce::String withoutMark (const juce::String& bankName)
    {
        // Removes the whole run at the end, so "Live**" gives "Live", while a "*" further in
        // stays.
        return bankName.trimCharactersAtEnd ("*");
    }
}
