/*
 * Saves and loads patterns and banks by converting them to or from value trees and leaving the
 * disk work to the clip file functions.
 */
#include "sequencer/arp/ArpFiles.h"

#include "sequencer/clip/ClipFiles.h"

namespace ArpAdv
{
    namespace
    {
        /** The clip files' reader, with the kind of file named in its error text. */
        juce::String readTree (const juce::File& file, juce::ValueTree& tree, const char* kind)
        {
            // The replacement depends on the exact phrase in the clip reader's messages; if that
            // wording changes, errors merely keep the general text. An empty string, meaning
            // success, stays empty.
            auto error = ClipAdv::readTreeFile (file, tree);
            return error.replace ("value tree file", kind);
        }
    }

    juce::String writePatternFile (const juce::File& file, const Pattern& pattern)
    {
        return ClipAdv::writeTreeFile (file, patternToTree (pattern));
    }

    juce::String readPatternFile (const juce::File& file, Pattern& pattern)
    {
        juce::ValueTree tree;
        if (auto error = readTree (file, tree, "pattern file"); error.isNotEmpty())
            return error;

        // Reached only after a successful read, so a failure leaves the caller's pattern alone.
        // The whole value is replaced, which also resets changed to false.
        pattern = patternFromTree (tree);
        return {};
    }

    juce::String writeBankFile (const juce::File& file, const BankContent& content)
    {
        return ClipAdv::writeTreeFile (file, bankToTree (content));
    }

    juce::String readBankFile (const juce::File& file, juce::ValueTree& bankTree)
    {
        return readTree (file, bankTree, "arpeggiator bank file");
    }
}
