/*
 * Gives widgets copies of the slots that target them and carries their edits back to the
 * processor's matrix. Both the write and the removal first check that the copy still names the
 * same connection.
 */
#include "ui/widgets/SlotRef.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

std::vector<SlotRef> collectModulations (const TavrinAudioProcessor& processor, int dest)
{
    std::vector<SlotRef> refs;
    if (dest < 0)
        return refs;

    const auto& slots = processor.modMatrix().slots();
    // The index kept is the position in the full list, not among the matches.
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].dest == dest)
            refs.push_back ({ (int) i, slots[i] });
    return refs;
}

bool isSlotCurrent (const TavrinAudioProcessor& processor, const SlotRef& ref)
{
    // The amount is not compared, so a copy whose amount was edited still matches its slot.
    return processor.modMatrix().slotMatches (ref.slotIndex, ref.slot.source, ref.slot.dest);
}

bool writeModSlot (TavrinAudioProcessor& processor, const SlotRef& ref)
{
    if (! isSlotCurrent (processor, ref))
        return false;

    return processor.modMatrix().setSlot (ref.slotIndex, ref.slot);
}

bool removeModSlotRef (TavrinAudioProcessor& processor, const SlotRef& ref)
{
    if (! isSlotCurrent (processor, ref))
        return false;

    processor.modMatrix().removeSlot (ref.slotIndex);
    return true;
}

float dragModAmount (float amountAtPress, float dx, bool fine) noexcept
{
    // From 0.2, a drag of 30 px gives 0.4, or 0.25 with fine.
    const auto scale = fine ? 600.0f : 150.0f;
    const auto a = juce::jlimit (-1.0f, 1.0f, amountAtPress + (float) juce::roundToInt (dx) / scale);
    // std::round rounds halves away from zero, as the percent read-out expects.
    return std::round (a * 100.0f) / 100.0f;
}

juce::String modAmountText (int source, float amount)
{
    return modSourceShortName (source) + " " + juce::String (juce::roundToInt (amount * 100.0f)) + "%";
}
