/*
 * Converts the clips and bank settings to and from juce::ValueTree. A session state carries both
 * in one child of a larger tree, while a bank file tree carries clips alone; both directions
 * handle clips as a plain sequence of children, and one reader serves both forms. Reading replaces
 * everything it is given, with defaults for what is absent.
 */
#include "sequencer/clip/ClipBankState.h"

#include <limits>

namespace ClipAdv
{
    namespace
    {
        // These strings are the stored format. Changing one makes data saved under the old string
        // read as absent. Clip children are recognised by clipType, so the trees from clipToTree
        // have to carry that type.
        const juce::Identifier stateType ("CLIPADV"), bankFileType ("TavrinClipBank"), clipType ("CLIP");
        const juce::Identifier bankId ("bank"), selectedId ("selected"), polyId ("poly"), editAllId ("editAll"),
            lockId ("lock"), trigOctId ("trigOct"), showMacrosId ("showMacros"), previewId ("preview"),
            extendId ("extend"), metronomeId ("metronome");
    }

    juce::ValueTree bankStateToTree (const ClipArray& clips, const BankSettings& settings)
    {
        juce::ValueTree tree (stateType);
        tree.setProperty (bankId, settings.bankName, nullptr)
            .setProperty (selectedId, settings.selected, nullptr)
            .setProperty (polyId, settings.poly, nullptr)
            .setProperty (editAllId, settings.editAll, nullptr)
            .setProperty (lockId, settings.lock, nullptr)
            .setProperty (trigOctId, settings.trigOct, nullptr)
            .setProperty (showMacrosId, settings.showMacros, nullptr)
            .setProperty (previewId, settings.preview, nullptr)
            .setProperty (extendId, settings.extend, nullptr)
            .setProperty (metronomeId, settings.metronome, nullptr);

        // No slot number is added here; the order of the children is what assigns clips to slots
        // on reading.
        for (const auto& clip : clips)
            tree.appendChild (clipToTree (clip), nullptr);

        return tree;
    }

    void writeBankState (juce::ValueTree& state, const ClipArray& clips, const BankSettings& settings)
    {
        // Removes every earlier copy, looking it up afresh after each removal, so exactly one
        // remains after the append. Reading takes the first match and would otherwise find the old
        // one.
        for (auto old = state.getChildWithName (stateType); old.isValid(); old = state.getChildWithName (stateType))
            state.removeChild (old, nullptr);

        state.appendChild (bankStateToTree (clips, settings), nullptr);
    }

    void readBankState (const juce::ValueTree& state, ClipArray& clips, BankSettings& settings)
    {
        // The lock outlives the reset: it stays as it was when the state has no bank child, and
        // serves as the fallback when the child has no lock property. A stored lock replaces it.
        const auto keptLock = settings.lock;
        settings = BankSettings {};
        settings.lock = keptLock;

        const auto child = state.getChildWithName (stateType);
        if (! child.isValid())
        {
            // A state without a bank child clears the clips too, so nothing of the previous
            // session remains.
            clips = ClipArray {};
            return;
        }

        settings.bankName = child.getProperty (bankId, "Init").toString();
        settings.selected = readIntAttribute (child, selectedId, 0, 0, numClips - 1);
        settings.poly = readBoolAttribute (child, polyId, false);
        settings.editAll = readBoolAttribute (child, editAllId, false);
        settings.lock = readBoolAttribute (child, lockId, keptLock);
        settings.trigOct = readIntAttribute (child, trigOctId, 0, -1, 10);
        settings.showMacros = readBoolAttribute (child, showMacrosId, false);
        // The limits span the whole int type, so no stored number is out of range here.
        settings.preview = readIntAttribute (child, previewId, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        settings.extend = readBoolAttribute (child, extendId, false);
        settings.metronome = readBoolAttribute (child, metronomeId, true);

        clips = clipsFromBankTree (child);
    }

    juce::ValueTree bankToTree (const ClipArray& clips)
    {
        juce::ValueTree tree (bankFileType);
        for (const auto& clip : clips)
            tree.appendChild (clipToTree (clip), nullptr);
        return tree;
    }

    ClipArray clipsFromBankTree (const juce::ValueTree& bankTree)
    {
        ClipArray clips;
        // Counts clips, not children: a child of another type is skipped without using up a slot.
        // Slots beyond the last clip found keep a default Clip.
        size_t slot = 0;

        for (const auto& child : bankTree)
        {
            // Surplus children are ignored; without this stop the index would run past the array.
            if (slot == clips.size())
                break;

            if (child.hasType (clipType))
                clips[slot++] = clipFromTree (child, clipVelocityCeiling);
        }

        return clips;
    }

    juce::String clipDisplayName (const ClipArray& clips, int index)
    {
        // An index outside the bank is treated as the nearest slot. Unnamed clips show their
        // number counted from 1, so index 0 reads "1".
        const auto slot = juce::jlimit (0, numClips - 1, index);
        const auto& name = clips[(size_t) slot].name;
        return name.isEmpty() ? juce::String (slot + 1) : name;
    }

    void markBankChanged (juce::String& bankName)
    {
        // Repeated edits add only one star: "Init" becomes "Init*" and then stays so. The star is
        // part of the name and is written out with it by bankStateToTree.
        if (! bankName.endsWith ("*"))
            bankName << "*";
    }
}
