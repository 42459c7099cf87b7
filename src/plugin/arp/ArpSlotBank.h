#pragma once

#include "plugin/state/PatchPart.h"
#include "plugin/state/PatchState.h"
#include "plugin/rt/PublishedSnapshot.h"
#include "sequencer/arp/ArpAdv.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

/** The advanced arpeggiator's twelve slots (settings, names, patterns), the bank's name and
    the panel settings stored with them in the patch state's "ARPADV" child.

    The processor owns one. Its message-thread functions keep the bank's rules: slot indexes
    are clamped to 0..11, every change writes "ARPADV" at once (under the state's lock), slot
    and pattern edits mark the bank name with "*", and every change raises version(), which
    the editor's pages compare once per frame. The audio thread never reads the slots
    themselves: it takes a copy of the settings under a try-lock and an immutable pattern
    snapshot under a spin flag (takeHandOffs), and reads the launch grid, the trigger octave
    and the MIDI output choice from atomics.
*/
class ArpSlotBank : public PatchPart
{
public:
    //==============================================================================
    // The part of the patch (PatchPart)
    void restorePart() override { readState(); }

    /** Keeps references to the processor's parameter state (whose tree holds "ARPADV"), its
        state lock and the engine the slots are handed to. Publishes "Init" patterns and the
        default slots. [message] Allocates. */
    ArpSlotBank (juce::AudioProcessorValueTreeState& state, PatchState& sharedState, ArpAdv::Engine& engine);

    //==============================================================================
    // The bank (message thread; everything here allocates)

    /** [message] Replaces the 12 slots (settings, names, patterns) by the children of a bank
        tree, by position, and takes name as the bank name. */
    void loadBank (const juce::ValueTree& bankTree, const juce::String& name);
    /** [message] Reads a ".tavrinarp" file and loads it under the file's name. An error text
        and no change when it cannot be read or its root is not a "TavrinArpBank", else empty. */
    [[nodiscard]] juce::String loadBankFile (const juce::File& file);
    /** [message] The 12 slots as a "TavrinArpBank" tree. */
    juce::ValueTree saveBank() const;
    /** [message] Default slots, empty names, "Init" patterns, bank name "Init". */
    void resetBank();

    /** [message] Selects a slot and asks the engine to launch it. */
    void selectSlot (int slot);
    /** [message] Stores the name without surrounding white space. */
    void renameSlot (int slot, const juce::String& name);
    /** [message] Replaces a slot's settings; marks the bank changed. */
    void setSlotParams (int slot, const ArpAdv::SlotParams& settings);
    /** [message] Replaces a slot's pattern and publishes the patterns; with markChanged the
        bank is marked changed and "ARPADV" written. */
    void setPattern (int slot, const ArpAdv::Pattern& pattern, bool markChanged);

    //==============================================================================
    // Panel settings (message thread); each writes "ARPADV" and raises version()

    /** [message] EDIT ALL: the panel's edits go to all twelve slots. */
    void setEditAll (bool on);
    /** [message] The lock that keeps the bank and the arpeggiator's switch across patch loads. */
    void setLocked (bool on);
    /** [message] Whether the slot cells show the slots' names. */
    void setShowNames (bool on);
    /** [message] The launch grid, clamped to 0..14 (0 = at once). */
    void setLaunchQuant (int index);
    /** [message] The octave whose keys launch slots, clamped to -1..10 (-1 = none). */
    void setTriggerOctave (int octave);
    /** [message] The plug-in's MIDI output, clamped to 0..2 (none, clip player, arpeggiator). */
    void setMidiOut (int choice);

    //==============================================================================
    // Reading (message thread unless marked)

    /** [message] Slot i's settings, i clamped to 0..11. */
    const ArpAdv::SlotParams& slot (int i) const noexcept;
    /** [message] The twelve slots' settings. */
    const ArpAdv::Bank& bank() const noexcept { return arpBank; }
    /** [message] Slot i's own name (empty when it has none), i clamped to 0..11. */
    const juce::String& storedSlotName (int i) const noexcept;
    /** [message] The slot's name, or its mode's name when it has none. */
    juce::String slotName (int i) const;
    /** [message] Pattern slot i, i clamped to 0..11; a change made through it reaches the
        audio thread with the next publishPatterns(). */
    ArpAdv::Pattern& pattern (int i) noexcept;
    const ArpAdv::Pattern& pattern (int i) const noexcept;
    /** [message] The bank's name, "*" appended once it was changed. */
    const juce::String& bankName() const noexcept { return arpBankName; }
    /** [message] The selected slot, 0..11. */
    int selectedSlot() const noexcept { return arpSelectedSlot; }
    bool editAll() const noexcept { return arpEditAll; }
    bool locked() const noexcept { return arpLocked; }
    bool showNames() const noexcept { return arpShowNames; }
    /** [any] */
    int launchQuantIndex() const noexcept { return launchQuant.load (std::memory_order_relaxed); }
    /** [any] */
    int triggerOctave() const noexcept { return arpTrigOct.load (std::memory_order_relaxed); }
    /** [any] */
    int midiOutChoice() const noexcept { return midiOut.load (std::memory_order_relaxed); }
    /** [any] The slot a launch asked for that the engine has not taken yet, -1 none. */
    int requestedSlot() const noexcept;
    /** [any] Raised by every change of the slots, the patterns, the names or the settings. */
    int version() const noexcept { return changeVersion.load (std::memory_order_acquire); }

    //==============================================================================
    // State and hand-offs

    /** [message] Replaces the "ARPADV" child of the state, under the state's lock. */
    void writeState();
    /** [any] Writes "ARPADV" into the given tree. */
    void writeStateTo (juce::ValueTree& tree) const;
    /** [message] Reads "ARPADV" from the state (the lock is kept unless the state stores
        one), asks the engine for the selected slot and publishes everything. */
    void readState();
    /** [message] Publishes the 12 patterns as a new immutable snapshot. */
    void publishPatterns();
    /** [message] Copies the slot settings into the engine's copy of the bank. */
    void pushSlotParams();

    /** [audio] Hands the engine the newest slot settings (when the try-lock gets them) and
        pattern snapshot (when its flag is free). Never waits or allocates. */
    void takeHandOffs() noexcept;

private:
    friend struct ArpSlotBankAccess;   ///< benchmarks raise the version alone

    void changed() noexcept { changeVersion.fetch_add (1, std::memory_order_acq_rel); }

    juce::AudioProcessorValueTreeState& apvts;
    PatchState& patchState;
    ArpAdv::Engine& engine;

    ArpAdv::Bank arpBank;
    std::array<juce::String, 12> arpSlotNames;
    juce::String arpBankName { "Init" };
    int arpSelectedSlot = 0;
    bool arpEditAll = false, arpLocked = false, arpShowNames = false;
    std::atomic<int> launchQuant { 11 }, arpTrigOct { 0 }, midiOut { 0 };
    std::atomic<int> changeVersion { 0 };

    // Slot settings for the engine: copied under arpLock, taken with a try-lock.
    juce::SpinLock arpLock;
    ArpAdv::Bank arpBankCopy;
    std::atomic<int> arpBankVersion { 0 };
    int arpBankAppliedVersion = -1;

    // Patterns for the engine, handed over as immutable snapshots.
    std::array<ArpAdv::Pattern, 12> arpPatterns;
    PublishedSnapshot<ArpAdv::PatternBank> patternBankHandOff;

    JUCE_DECLARE_NON_COPYABLE (ArpSlotBank)
};
