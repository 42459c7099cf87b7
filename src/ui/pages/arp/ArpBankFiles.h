#pragma once

#include <juce_data_structures/juce_data_structures.h>

/**
    The arpeggiator bank files of the user: ".tavrinarp" files directly inside the folder
    "Arp Banks" below the presets root. A bank's name is its file's name without extension.

    Names typed by the user become file names that always stay inside that folder: path
    separators and other illegal characters are dropped, leading dots too (no hidden files,
    no "." or ".."), and a file that is a symbolic link is never written through. Loading a
    file is the arpeggiator bank's (ArpSlotBank::loadBankFile).

    Also the arithmetic of stepping through the combined list of factory banks and files.
    Message thread only; everything here touching files or strings allocates.
*/
namespace ArpBankFiles
{
    /** The bank folder: getPresetsRoot() / "Arp Banks" (not created here). */
    juce::File folder();

    /** The bank files directly inside folder(), in natural order of their file names without
        regard to case ("Bank 1", "bank 2", "Bank 10"). */
    juce::Array<juce::File> list();

    /** Sorts files by file name (with extension) in natural order, case ignored. */
    void sortNatural (juce::Array<juce::File>& files);

    /** Each file's name without its extension. */
    juce::StringArray namesOf (const juce::Array<juce::File>& files);

    /** A bank name without its trailing "*" marks. */
    juce::String withoutMark (const juce::String& bankName);

    /** A typed bank name as a file name without extension: trimmed, illegal characters
        removed ("a/b:c" gives "abc"), leading dots and surrounding blanks dropped; empty when
        nothing is left. */
    juce::String legalName (const juce::String& typed);

    /** The file of a legal name inside folder(), or a default File when the name is empty or
        the file would not lie directly inside the folder. */
    juce::File fileFor (const juce::String& legal);

    /** Writes a bank tree to file as XML (declaration, lines wrapped at 60, "\r\n"),
        creating the folder. Refuses a file outside folder() or a symbolic link. Returns an
        error text ending in the file's name, or empty on success. */
    juce::String write (const juce::File& file, const juce::ValueTree& bankTree);

    /** Where current stands in the combined list (factory names, then file names): the last
        factory name equal to it, else numFactory + the first equal file name, else -1. */
    int position (const juce::String& current, const juce::StringArray& factoryNames,
                  const juce::StringArray& fileNames);

    /** The entry one step in direction from position in a list of n entries, wrapping; from
        -1 the first entry forward and the last backward (direction 0 or less). -1 when n is
        0. */
    int stepTarget (int position, int n, int direction);
}
