/*
 * Converts the arpeggiator's slots and panel settings to and from value trees. Writing goes from
 * the content through slotToFullTree and appendSlots, which bankToTree and stateToTree share, so
 * both kinds of tree carry their slots in the same layout. Reading relies on that: readState takes
 * the panel settings itself and hands the same child to bankFromTree, which matches slots by
 * position and not by type.
 */
#include "sequencer/arp/ArpBankState.h"

namespace ArpAdv
{
    void BankContent::reset()
    {
        bank.initDefaults();
        names.fill ({});
        const auto init = initPattern();
        patterns.fill (init);
    }

    // Slot properties go on the tree itself and the pattern becomes its child, so a slot can be
    // read back from this one tree.
    juce::ValueTree slotToFullTree (const SlotParams& settings, const juce::String& name, const Pattern& pattern)
    {
        juce::ValueTree slot ("SLOT");
        slotToTree (settings, name, slot);
        slot.appendChild (patternToTree (pattern), nullptr);
        return slot;
    }

    namespace
    {
        void appendSlots (juce::ValueTree& tree, const BankContent& content)
        {
            for (int i = 0; i < numSlots; ++i)
                tree.appendChild (slotToFullTree (content.bank[i], content.names[(size_t) i], content.patterns[(size_t) i]), nullptr);
        }
    }

    juce::ValueTree bankToTree (const BankContent& content)
    {
        juce::ValueTree tree ("TavrinArpBank");
        appendSlots (tree, content);
        return tree;
    }

    // The reset comes first, so a tree with only five children leaves slots 5 to 11 at their
    // defaults instead of keeping what the content held before.
    void bankFromTree (const juce::ValueTree& tree, BankContent& content)
    {
        content.reset();

        const auto count = std::min (tree.getNumChildren(), numSlots);
        for (int i = 0; i < count; ++i)
        {
            const auto child = tree.getChild (i);
            content.bank[i] = slotFromTree (child);
            content.names[(size_t) i] = child["name"].toString();
            content.patterns[(size_t) i] = patternFromSlotTree (child);
        }
    }

    juce::ValueTree stateToTree (const BankContent& content, const PanelSettings& settings)
    {
        juce::ValueTree tree ("ARPADV");
        tree.setProperty ("bank", settings.bankName, nullptr);
        tree.setProperty ("selected", settings.selected, nullptr);
        tree.setProperty ("launchQuant", settings.launchQuant, nullptr);
        tree.setProperty ("editAll", settings.editAll, nullptr);
        tree.setProperty ("midiOut", settings.midiOut, nullptr);
        tree.setProperty ("trigOct", settings.trigOct, nullptr);
        tree.setProperty ("lock", settings.lock, nullptr);
        tree.setProperty ("showNames", settings.showNames, nullptr);
        appendSlots (tree, content);
        return tree;
    }

    void writeState (juce::ValueTree& state, const BankContent& content, const PanelSettings& settings)
    {
        auto tree = stateToTree (content, settings);
        // Removes every older child of this type, not just the first, because readState takes the
        // first one it finds and would otherwise return stale settings.
        for (auto old = state.getChildWithName ("ARPADV"); old.isValid(); old = state.getChildWithName ("ARPADV"))
            state.removeChild (old, nullptr);
        state.appendChild (tree, nullptr);
    }

    void readState (const juce::ValueTree& state, BankContent& content, PanelSettings& settings)
    {
        // The lock is carried over the reset and later serves as the fallback, so a state that
        // stores no lock leaves the current one in force.
        const auto lock = settings.lock;
        settings = PanelSettings {};
        settings.lock = lock;
        content.reset();

        const auto child = state.getChildWithName ("ARPADV");
        if (! child.isValid())
            return;

        settings.bankName = child.getProperty ("bank", "Init").toString();
        settings.selected = juce::jlimit (0, numSlots - 1, getIntProperty (child, "selected", 0));
        // A stored launchQuant wins. Without one, the older quant is clamped to 0..12 and used as
        // an index into the map; if that is missing too, index 1 is used.
        settings.launchQuant = child.hasProperty ("launchQuant")
                                   ? juce::jlimit (0, numLaunchQuants - 1, getIntProperty (child, "launchQuant", defaultLaunchQuant))
                                   : legacyQuantMap[(size_t) juce::jlimit (0, 12, getIntProperty (child, "quant", 1))];
        settings.editAll = getBoolProperty (child, "editAll", false);
        settings.midiOut = juce::jlimit (0, 2, getIntProperty (child, "midiOut", 0));
        settings.trigOct = juce::jlimit (-1, 10, getIntProperty (child, "trigOct", 0));
        settings.lock = getBoolProperty (child, "lock", lock);
        settings.showNames = getBoolProperty (child, "showNames", false);

        bankFromTree (child, content);
    }
}
