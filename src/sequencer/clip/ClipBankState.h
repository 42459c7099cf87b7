#pragma once

#include "sequencer/clip/ClipTree.h"

/** The clip bank in the patch state and in bank trees.

    The patch state holds the twelve clips and the bank-wide switches as its child "CLIPADV";
    a bank on its own travels as a tree of type "TavrinClipBank" holding only the twelve
    clips. These functions convert between those trees and the bank owner's data; they
    never fail: missing items take their defaults, numbers are clamped, surplus clips are
    ignored. Message thread only; all of them allocate.
*/
namespace ClipAdv
{
    using ClipArray = std::array<Clip, numClips>;

    /** The bank-wide switches stored with the clips in "CLIPADV". */
    struct BankSettings
    {
        /** Name of the loaded bank; a trailing "*" marks changes since it was loaded. */
        juce::String bankName { "Init" };
        /** Clip the clip page edits and records into, 0..11. */
        int selected = 0;
        bool poly = false;
        bool editAll = false;
        /** Keeps the current clips when another patch state is applied. */
        bool lock = false;
        /** MIDI trigger octave, -1 (off) .. 10. */
        int trigOct = 0;
        bool showMacros = false;
        /** Slot marked as the preview clip, -1 for none. */
        int preview = -1;
        bool extend = false;
        bool metronome = true;
    };

    /** [message] The "CLIPADV" tree: the ten settings, then the twelve "CLIP" trees. */
    juce::ValueTree bankStateToTree (const ClipArray& clips, const BankSettings& settings);

    /** [message] Replaces every "CLIPADV" child of state by bankStateToTree, appended as the
        last child. No undo manager is involved. */
    void writeBankState (juce::ValueTree& state, const ClipArray& clips, const BankSettings& settings);

    /** [message] Rebuilds clips and settings from the "CLIPADV" child of state. Everything
        is reset first (twelve default clips, "Init", default switches) except lock, which
        keeps its value unless the child stores one; a missing child leaves the defaults. */
    void readBankState (const juce::ValueTree& state, ClipArray& clips, BankSettings& settings);

    /** [message] A "TavrinClipBank" tree holding the twelve clips in slot order. */
    juce::ValueTree bankToTree (const ClipArray& clips);

    /** [message] The clips of a bank tree of any type: its "CLIP" children in order fill the
        slots (other children skipped without leaving a gap, children past the twelfth
        ignored); slots without a child get default clips. */
    ClipArray clipsFromBankTree (const juce::ValueTree& bankTree);

    /** [message] The clip's name, or its number 1..12 when the name is empty; the index is
        clamped to 0..11. */
    juce::String clipDisplayName (const ClipArray& clips, int index);

    /** [message] Appends "*" to a bank name unless it already ends with one. */
    void markBankChanged (juce::String& bankName);
}
