#pragma once

#include "plugin/state/PatchPart.h"
#include "plugin/state/PatchState.h"
#include "engine/ModDestination.h"
#include "engine/ParamRef.h"
#include "engine/mod/ModSlot.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <unordered_map>
#include <vector>

/** The modulation matrix of one processor: the destinations a slot may drive, the editable
    slot list, its place in the patch ("MODS"), and the copy of its first 32 slots the audio
    thread takes at the start of a block.

    The list is edited on the message thread only, and every rule about it (what may be added,
    which slot a dropped source becomes, when a stale index is ignored) lives here. Each edit
    publishes: the audio copy is replaced under a spin lock the block only try-locks, "MODS" is
    rewritten under stateLock and the patch's changeVersion moves, which the editor's frames
    poll.
*/
class ModMatrixState : public PatchPart
{
public:
    //==============================================================================
    // The part of the patch (PatchPart)
    void restorePart() override { readState(); }
    void defaultPart (juce::ValueTree& patch) const override { writeEmptyState (patch); }

    /** The processor's state, the patch state whose changeVersion announces an edit, and
        the destination index of each macro (a macro may not drive itself). */
    ModMatrixState (juce::AudioProcessorValueTreeState& apvts, PatchState& sharedState,
                    const std::array<int, 8>& macroDestinations) noexcept;

    //==============================================================================
    // Destinations

    /** [message] Fills the modulation destinations from the processor's float and int
        parameters (some ids and the "(old)" ones left out), at most 2048. */
    void buildDestinations();
    /** [any] Index of the destination with that id, -1 when none. */
    int findDestination (const juce::String& id) const noexcept;
    /** [any] The destinations; built once at construction and not changed after. */
    const std::vector<ModDestination>& destinations() const noexcept { return modDestinations; }
    /** [message] The cached value pointer (null for an id not in the layout) and destination
        index (-1 when none) of a parameter id. */
    ParamRef makeParamRef (const juce::String& id) const;

    //==============================================================================
    // The slot list [message]

    /** [message] The slot list in list order, as the editor shows it (it may be longer than
        the 32 slots the voices play only after an editor wrote past that, which no rule does). */
    const std::vector<Mod::Slot>& slots() const noexcept { return modSlotList; }
    /** [message] A copy of the slot list. Allocates. */
    std::vector<Mod::Slot> copySlots() const { return modSlotList; }
    /** [message] List index of the first slot from source to dest, -1 when none. */
    int findSlot (int source, int dest) const noexcept;
    /** [message] True when index names a slot that still runs from source to dest: an editor
        that took an index before a preset load or an undo acts on it only while this holds. */
    bool slotMatches (int index, int source, int dest) const noexcept;

    /** [message] Appends a slot from a source (0..83) to a destination index with the given
        depth, and publishes. Returns false, changing nothing, for an invalid source or
        destination, a full list (32 slots), a macro aimed at its own parameter, or a source
        and destination pair already in the list. */
    [[nodiscard]] bool addSlot (int source, int dest, float amount);
    /** [message] Overwrites the slot at index (kept as given) and publishes; false, changing
        nothing, for an index outside the list. */
    bool setSlot (int index, const Mod::Slot& slot);
    /** [message] Sets the depth of the slot at index and publishes; false for a bad index. */
    bool setSlotAmount (int index, float amount);
    /** [message] Removes the slot at that list index and publishes; ignores other indexes. */
    void removeSlot (int index);

    /** Where a modulation source is dropped: the two drop targets follow different rules. */
    enum class DropTarget
    {
        /** A knob shows the last slot of its destination: a source already on it moves its
            slot to the end (all settings kept), a new one is added at depth 0.5 on a
            destination without modulation and at 0 on one that already has some. */
        knob,
        /** A slider, a number field or another drop area: the source is added at 0.5; a pair
            already in the list, a full list or a macro on itself is refused. */
        slider
    };

    /** [message] A modulation source dropped on destination dest, by the target's rule; the
        depth the source now has (or would have had, when the add was refused), for the
        target's caption. */
    float dropSource (int source, int dest, DropTarget target);

    /** [message] Hands the first 32 slots to the audio thread (taken at its next block),
        rewrites "MODS" in the state and moves the patch's changeVersion. */
    void publish();
    /** [message, or the one thread that drives a private processor] Replaces the list by
        slots and hands the first 32 to the audio thread as publish does, but leaves "MODS"
        and moves no version: the quick form for processors nobody edits or saves
        (cloner workers). Allocates when the list grows. */
    void replaceSlotsQuietly (const std::vector<Mod::Slot>& slots);

    //==============================================================================
    // The patch

    /** [message] Rewrites the state's "MODS" child from the list. */
    void writeState();
    /** [any] Writes what writeState writes for a matrix without slots into a patch tree. */
    static void writeEmptyState (juce::ValueTree& patch);
    /** [message] Rebuilds the list from the state's "MODS" child (the first 32 valid rows;
        old source numbers remapped when the child has no "v") and publishes. */
    void readState();

    //==============================================================================
    /** [audio] Copies the newest published slots into slots and count when there are new
        ones and the hand-off lock is free; otherwise leaves both (the old slots play one
        more block). Never waits. */
    void takeForAudio (std::array<Mod::Slot, Mod::maxSlots>& slots, int& count) noexcept;

private:
    friend struct ModMatrixStateAccess;

    /** [message] Copies the first 32 slots of the list to the audio side under modSlotsLock
        and raises modSlotsDirty; the next block takes them. */
    void copyForAudio();

    juce::AudioProcessorValueTreeState& apvts;
    PatchState& patchState;
    const std::array<int, 8>& macroDestinations;

    std::vector<ModDestination> modDestinations;
    std::unordered_map<juce::String, int> modDestinationIndex;  ///< id to index in modDestinations
    std::vector<Mod::Slot> modSlotList;
    std::array<Mod::Slot, Mod::maxSlots> modSlots {};
    int modSlotCount = 0;
    std::atomic<bool> modSlotsDirty { true };
    juce::SpinLock modSlotsLock;
};
