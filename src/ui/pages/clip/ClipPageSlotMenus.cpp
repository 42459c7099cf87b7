// ClipPage: the module menu (lock and MIDI trigger octave) and the slot menu of the clip
// slots (rename, copy, paste, erase, preview clip).

#include "ui/pages/clip/ClipPage.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/clips/ClipBank.h"
#include "ui/pages/arp/ArpMenus.h"
#include "ui/pages/clip/ClipClipboard.h"
#include "ui/pages/clip/ClipMenus.h"
#include "ui/pages/clip/ClipSlot.h"

namespace
{
    using SafePage = juce::Component::SafePointer<ClipPage>;
}

void ClipPage::showModuleMenu()
{
    ArpMenus::show (ClipMenus::moduleMenu (processor.clipBank().isLocked(), processor.clipBank().triggerOctave()), moduleButton.get(),
                    [safe = SafePage (this)] (int result)
                    {
                        if (safe != nullptr)
                            safe->handleModuleMenu (result);
                    });
}

void ClipPage::handleModuleMenu (int result)
{
    if (result == ClipMenus::lockId)
    {
        // The lock is read again at this point, so the click flips the state as it is now and not
        // as it was when the menu opened.
        processor.clipBank().setLocked (! processor.clipBank().isLocked());
        return;
    }

    const auto octave = ClipMenus::trigOctaveForId (result);
    // Values below -1 mean the id was not an octave entry, such as when the menu was dismissed. -1
    // itself is a valid setting and is passed on.
    if (octave < -1)
        return;
    processor.clipBank().setTriggerOctave (octave);
}

//==============================================================================
void ClipPage::slotMenu (int slot)
{
    // A slot outside clipSlots gives a null target, so the vector is not indexed out of range. The
    // menu is still requested.
    juce::Component* target = juce::isPositiveAndBelow (slot, (int) clipSlots.size()) ? clipSlots[(size_t) slot].get() : nullptr;
    ArpMenus::show (ClipMenus::slotMenu (ClipClipboard::shared().full, processor.clipBank().previewClip() == slot), target,
                    [safe = SafePage (this), slot] (int result)
                    {
                        if (safe != nullptr)
                            safe->handleSlotMenu (slot, result);
                    });
}

void ClipPage::handleSlotMenu (int slot, int result)
{
    // Limits the slot for all commands below, so none of them can address a clip outside the bank.
    const auto s = juce::jlimit (0, ClipAdv::numClips - 1, slot);
    auto& clipboard = ClipClipboard::shared();

    switch (result)
    {
        case ClipMenus::renameSlotId:
            renameClip (s);
            break;

        case ClipMenus::copySlotId:
            clipboard.clip = processor.clipBank().clip (s);
            // Set together with the clip, since paste and the slot menu go by this flag and not by
            // the clip's contents.
            clipboard.full = true;
            break;

        case ClipMenus::pasteSlotId:
            // Without a copied clip, pasting would overwrite the slot with whatever the clipboard
            // holds by default.
            if (! clipboard.full)
                break;
            processor.clipBank().setClip (s, clipboard.clip, true);
            refresh (true);
            break;

        case ClipMenus::eraseSlotId:
            // The clip is stopped before its slot is overwritten with a default clip, so playback
            // is not left running on notes that are being removed.
            processor.clipBank().stopClip (s);
            processor.clipBank().setClip (s, ClipAdv::Clip {}, true);
            refresh (true);
            break;

        case ClipMenus::previewSlotId:
            processor.clipBank().togglePreviewClip (s);
            break;

        default:
            break;
    }
}
