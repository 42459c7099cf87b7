#pragma once

#include "sequencer/arp/ArpSlots.h"

/** The arpeggiator bank in trees: the patch state's "ARPADV" child (panel settings and
    twelve "SLOT" children) and bank trees of type "TavrinArpBank" (the twelve "SLOT"
    children only). A "SLOT" tree holds a slot's settings and name as properties and its
    pattern as a "CLIP" child.

    Readers never fail: missing items take their defaults, numbers are clamped, children
    past the twelfth are ignored. Message thread only; all of these allocate.
*/
namespace ArpAdv
{
    using SlotNames = std::array<juce::String, numSlots>;
    using PatternArray = std::array<Pattern, numSlots>;

    /** The twelve slots as the processor keeps them. */
    struct BankContent
    {
        Bank bank;
        SlotNames names;
        PatternArray patterns;

        /** Default settings, empty names, "Init" patterns. */
        void reset();
    };

    /** The panel settings stored with the slots in "ARPADV". */
    struct PanelSettings
    {
        juce::String bankName { "Init" };
        int selected = 0;                        ///< 0..11
        int launchQuant = defaultLaunchQuant;    ///< 0..14
        bool editAll = false;
        int midiOut = 0;                         ///< 0 none, 1 clip player, 2 arpeggiator
        int trigOct = 0;                         ///< -1..10
        bool lock = false;
        bool showNames = false;
    };

    /** A complete "SLOT" tree: the slot's properties and one "CLIP" child. */
    juce::ValueTree slotToFullTree (const SlotParams& settings, const juce::String& name, const Pattern& pattern);

    /** A "TavrinArpBank" tree with the twelve "SLOT" children. */
    juce::ValueTree bankToTree (const BankContent& content);

    /** Resets content, then fills slot i from child i of any type (by position). */
    void bankFromTree (const juce::ValueTree& tree, BankContent& content);

    /** The "ARPADV" tree: the eight panel settings, then the twelve "SLOT" children. */
    juce::ValueTree stateToTree (const BankContent& content, const PanelSettings& settings);

    /** Replaces the "ARPADV" child of state by stateToTree, appended as the last child. */
    void writeState (juce::ValueTree& state, const BankContent& content, const PanelSettings& settings);

    /** Reads the first "ARPADV" child of state. Everything is reset first except lock,
        which keeps its value unless the child stores one; without a child the defaults
        stay. A child without launchQuant converts the older quant. */
    void readState (const juce::ValueTree& state, BankContent& content, PanelSettings& settings);
}
