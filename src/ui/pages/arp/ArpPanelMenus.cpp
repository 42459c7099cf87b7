// ArpPanel: the slot menu of the slot cells, the rename prompt and the module menu.

#include "ui/pages/arp/ArpPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "ui/pages/arp/ArpMenus.h"
#include "ui/pages/arp/ArpPrompts.h"
#include "ui/pages/arp/ArpSlotCell.h"

namespace
{
    // Keeps a slot number within range before it is used as an index into slotCells or passed to
    // the slot bank.
    int clampSlot (int slot) { return juce::jlimit (0, ArpAdv::numSlots - 1, slot); }
}

// The answer arrives after this method has returned, so the callback holds the slot the menu was
// opened on, which need not be the selected one.
void ArpPanel::slotMenu (int slot)
{
    slot = clampSlot (slot);
    ArpMenus::show (ArpMenus::slotMenu (hasCopy, processor.arpSlotBank().showNames()), slotCells[slot],
                    [safe = juce::Component::SafePointer<ArpPanel> (this), slot] (int result)
                    {
                        if (safe != nullptr)
                            safe->handleSlotMenu (slot, result);
                    });
}

// Copy, paste and erase each deal with the same three parts of a slot: parameters, pattern and
// name. A part added to one of them is needed in the other two as well, or a pasted or erased slot
// keeps something of its old contents.
void ArpPanel::handleSlotMenu (int slot, int result)
{
    slot = clampSlot (slot);
    switch (result)
    {
        case ArpMenus::renameId:
            renameSlot (slot);
            break;

        case ArpMenus::copyId:
            copiedParams = processor.arpSlotBank().slot (slot);
            copiedPattern = processor.arpSlotBank().pattern (slot);
            // The stored name, not the title on the cell: it is empty for a slot that shows its
            // shape, and pasting it leaves the target without a name too.
            copiedName = processor.arpSlotBank().storedSlotName (slot);
            hasCopy = true;
            break;

        case ArpMenus::pasteId:
            // The copied members mean nothing until the first copy, so a paste before that is
            // ignored.
            if (! hasCopy)
                break;
            processor.arpSlotBank().setSlotParams (slot, copiedParams);
            processor.arpSlotBank().setPattern (slot, copiedPattern, true);
            processor.arpSlotBank().renameSlot (slot, copiedName);
            break;

        case ArpMenus::eraseId:
            processor.arpSlotBank().setSlotParams (slot, ArpAdv::SlotParams {});
            processor.arpSlotBank().setPattern (slot, ArpAdv::initPattern(), true);
            // An empty name makes the cell fall back to the shape as its title.
            processor.arpSlotBank().renameSlot (slot, {});
            break;

        case ArpMenus::showNamesId:
            processor.arpSlotBank().setShowNames (! processor.arpSlotBank().showNames());
            // The setting applies to the whole bank, so every cell has to redraw its title, not
            // just the one whose menu was used.
            for (auto* cell : slotCells)
                cell->repaint();
            break;

        default:
            break;
    }
}

// Slots count from 0 but are shown from 1. An empty text confirmed with OK is accepted and clears
// the name, while Cancel leaves it as it was.
void ArpPanel::renameSlot (int slot)
{
    slot = clampSlot (slot);
    ArpPrompts::NameRequest request { "Rename Slot", "Name of slot " + juce::String (slot + 1) + " (empty = its shape):",
                                      processor.arpSlotBank().storedSlotName (slot), "OK" };
    ArpPrompts::askName (request, this,
                         [safe = juce::Component::SafePointer<ArpPanel> (this), slot] (int result, const juce::String& text)
                         {
                             if (safe != nullptr && result == 1)
                                 safe->processor.arpSlotBank().renameSlot (slot, text);
                         });
}

//==============================================================================
void ArpPanel::showModuleMenu()
{
    ArpMenus::show (ArpMenus::moduleMenu (processor.arpSlotBank().locked(), processor.arpSlotBank().triggerOctave()), &moduleButton,
                    [safe = juce::Component::SafePointer<ArpPanel> (this)] (int result)
                    {
                        if (safe != nullptr)
                            safe->handleModuleMenu (result);
                    });
}

void ArpPanel::handleModuleMenu (int result)
{
    if (result == ArpMenus::lockId)
    {
        // The menu has one lock item, so choosing it reverses the present state.
        processor.arpSlotBank().setLocked (! processor.arpSlotBank().locked());
        return;
    }

    const int octave = ArpMenus::trigOctaveForId (result);
    // Below -1 the result was no octave choice. -1 itself is a valid setting and is passed on like
    // the octaves from 0 up.
    if (octave < -1)
        return;
    processor.arpSlotBank().setTriggerOctave (octave);
}
