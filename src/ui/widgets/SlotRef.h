#pragma once

#include "engine/mod/ModSlot.h"

#include <juce_core/juce_core.h>

#include <vector>

class TavrinAudioProcessor;

/** One modulation slot that targets a widget's destination, as the widget keeps it: its
    position in the processor's slot list when the copy was taken, and a copy of the slot.
    Widgets rebuild their lists from ModMatrixState::copySlots whenever the
    processor announces a change. Message thread only. */
struct SlotRef
{
    int slotIndex = -1;
    Mod::Slot slot;
};

/** [message] The slots whose destination is dest, in list order; empty for dest < 0.
    Allocates. */
std::vector<SlotRef> collectModulations (const TavrinAudioProcessor& processor, int dest);

/** [message] True when the processor's list still holds, at ref.slotIndex, a slot with the
    source and destination of ref.slot. A preset load or an undo may have replaced the list
    since the reference was taken; an index that no longer names the same connection must
    not be acted on. */
bool isSlotCurrent (const TavrinAudioProcessor& processor, const SlotRef& ref);

/** [message] Stores ref.slot over the slot at ref.slotIndex and publishes the matrix, when
    that slot is still current (isSlotCurrent); otherwise does nothing. Returns whether it
    wrote. */
bool writeModSlot (TavrinAudioProcessor& processor, const SlotRef& ref);

/** [message] Removes the slot at ref.slotIndex (publishing the matrix) when it is still
    current; otherwise does nothing. Returns whether it removed. */
bool removeModSlotRef (TavrinAudioProcessor& processor, const SlotRef& ref);

/** [any] The amount after dragging: amountAtPress + round(dx) / 150 (/ 600 with fine),
    clamped to -1..1 and rounded to hundredths. dx is the horizontal travel in pixels. */
float dragModAmount (float amountAtPress, float dx, bool fine) noexcept;

/** [any] "LFO 1 30%": the source's short name and the amount in whole percent. */
juce::String modAmountText (int source, float amount);
