#pragma once

#include "sequencer/arp/ArpBankState.h"

/** Pattern files (".tavrinpattern", a "CLIP" tree with the pattern settings) and
    arpeggiator bank files (".tavrinarp", a "TavrinArpBank" tree) on disk.

    The same XML text and the same safeguards as the clip files: reading refuses files that
    are too large, nested too deeply or not plain XML. Every function runs on the message
    thread, returns an empty string on success or an error text ending in the file name,
    and leaves its output untouched on failure. All of them allocate.
*/
namespace ArpAdv
{
    inline constexpr const char* patternFileExtension = ".tavrinpattern";
    inline constexpr const char* bankFileExtension = ".tavrinarp";

    juce::String writePatternFile (const juce::File& file, const Pattern& pattern);
    /** Reads a pattern file (the root's type is not checked). */
    juce::String readPatternFile (const juce::File& file, Pattern& pattern);

    juce::String writeBankFile (const juce::File& file, const BankContent& content);
    /** Reads a bank file's tree, to be loaded by position; the bank takes the file's name. */
    juce::String readBankFile (const juce::File& file, juce::ValueTree& bankTree);
}
