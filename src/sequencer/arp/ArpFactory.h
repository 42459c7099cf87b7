#pragma once

#include "sequencer/arp/ArpSlots.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

/** The step patterns and arpeggiator banks that ship with the synthesizer, built in code.

    Both lists are constant recipes: a pattern recipe builds a new pattern on every call, a
    bank recipe writes a set of slot settings into the bank it is given. A position in either
    list is the identity the editor's menus use, so their order is part of the interface.
    Message thread only; building allocates.
*/
namespace ArpAdv
{
    /** One factory step pattern. */
    struct FactoryPattern
    {
        /** Also the built pattern's name. */
        juce::String name;
        std::function<Pattern()> build;
    };

    /** One factory arpeggiator bank. */
    struct FactoryBank
    {
        juce::String name;
        /** Writes the slot settings the bank is made of and leaves all other fields, and
            the slot names, as they are. */
        std::function<void (Bank&, juce::StringArray&)> build;
    };

    /** [message] The 12 factory patterns in menu order, "Init" first. Built on the first call
        (thread-safe); later calls return the same list. */
    const std::vector<FactoryPattern>& factoryPatterns();

    /** [message] The 5 factory banks in menu order, built on the first call. */
    const std::vector<FactoryBank>& factoryBanks();

    /** [message] The "TavrinArpBank" tree of a factory bank: its recipe run on default slots,
        twelve "SLOT" children with empty names and no pattern, so that loading it gives every
        slot the "Init" pattern. Ready for the processor's arpeggiator-bank loader.
        Allocates. */
    juce::ValueTree factoryBankTree (const FactoryBank& bank);
}
