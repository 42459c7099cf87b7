/*
 * Turns typed names into bank files, lists and writes those files, and steps through a list that
 * puts factory banks before them. A typed name goes through legalName, then fileFor, then write;
 * the last two check the location themselves, so a path built elsewhere is refused too. No state
 * is kept between calls.
 */
#include "ui/pages/arp/ArpBankFiles.h"

#include "platform/PresetFolders.h"
#include "sequencer/arp/ArpBankState.h"
#include "sequencer/arp/ArpFiles.h"

namespace ArpBankFiles
{
    namespace
    {
        juce::String writeFailure (const juce::File& file) { return "Could not write " + file.getFileName(); }
    }

    juce::File folder()
    {
        return getPresetsRoot().getChildFile ("Arp Banks");
    }

    void sortNatural (juce::Array<juce::File>& files)
    {
        // Stable, so names that differ just in case keep the order they came in.
        std::stable_sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
                          { return a.getFileName().compareNatural (b.getFileName(), false) < 0; });
    }

    juce::Array<juce::File> list()
    {
        auto files = folder().findChildFiles (juce::File::findFiles, false, juce::String ("*") + ArpAdv::bankFileExtension);
        sortNatural (files);
        return files;
    }

    juce::StringArray namesOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;
        for (const auto& f : files)
            names.add (f.getFileNameWithoutExtension());
        return names;
    }

    juce::String withoutMark (const juce::String& bankName)
    {
        return bankName.trimCharactersAtEnd ("*");
    }

    juce::String legalName (const juce::String& typed)
    {
        // The last trim handles blanks uncovered by removing the dots: ". x" becomes " x", then
        // "x".
        return juce::File::createLegalFileName (typed.trim()).trimCharactersAtStart (".").trim();
    }

    juce::File fileFor (const juce::String& legal)
    {
        // A name that legalName would still change is refused, not repaired, so callers convert it
        // first.
        if (legal.isEmpty() || legal != legalName (legal))
            return {};

        const auto dir = folder();
        const auto file = dir.getChildFile (legal + ArpAdv::bankFileExtension);
        // getChildFile resolves relative parts and absolute paths, so the parent of the result is
        // compared, not the text of the name.
        return file.getParentDirectory() == dir ? file : juce::File();
    }

    juce::String write (const juce::File& file, const juce::ValueTree& bankTree)
    {
        if (file == juce::File() || file.getParentDirectory() != folder() || file.isSymbolicLink())
            return writeFailure (file);

        ArpAdv::BankContent content;
        ArpAdv::bankFromTree (bankTree, content);
        if (ArpAdv::writeBankFile (file, content).isNotEmpty())
            return writeFailure (file);
        return {};
    }

    int position (const juce::String& current, const juce::StringArray& factoryNames,
                  const juce::StringArray& fileNames)
    {
        // Counting down makes the last of several equal factory names win.
        for (int i = factoryNames.size(); --i >= 0;)
            if (factoryNames[i] == current)
                return i;

        const int file = fileNames.indexOf (current);
        // With 8 factory names, the third file stands at 8 + 2 = 10.
        return file >= 0 ? factoryNames.size() + file : -1;
    }

    int stepTarget (int position, int n, int direction)
    {
        if (n <= 0)
            return -1;
        if (position < 0)
            return direction <= 0 ? n - 1 : 0;
        // The remainder of a negative number is negative in C++, hence the added n: from 0
        // backward with n = 5, -1 becomes 4.
        return ((position + direction) % n + n) % n;
    }
}
