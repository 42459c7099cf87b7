/*
 * Holds the arpeggiator's slots, patterns and panel settings for the editor, stores them in the
 * patch tree and passes them to the engine. An edit changes the members under patchState.hold(),
 * writes the tree when the edit is to be stored, and raises the change version. Slot settings
 * travel through arpBankCopy and a version number, patterns through a shared snapshot, and
 * takeHandOffs picks both up on the audio side. Edits call writeState, publishPatterns and
 * pushSlotParams while already holding, so the hold has to be re-entrant.
 */
#include "plugin/arp/ArpSlotBank.h"


namespace
{
    const char* const bankRootType = "TavrinArpBank";

    ArpAdv::BankContent arpContentOf (const ArpAdv::Bank& bank, const ArpAdv::SlotNames& names, const ArpAdv::PatternArray& patterns)
    {
        ArpAdv::BankContent content;
        content.bank = bank;
        content.names = names;
        content.patterns = patterns;
        return content;
    }

    // The star is added once: "Init" becomes "Init*", and a further edit leaves it at "Init*".
    void markChanged (juce::String& bankName)
    {
        if (! bankName.endsWith ("*"))
            bankName << "*";
    }

    // Makes an index valid for the slot arrays, so callers need no check of their own: -1 gives 0
    // and 12 gives 11.
    int clampSlot (int slot) noexcept { return juce::jlimit (0, ArpAdv::numSlots - 1, slot); }
}

ArpSlotBank::ArpSlotBank (juce::AudioProcessorValueTreeState& state, PatchState& sharedState, ArpAdv::Engine& arpEngine)
    : apvts (state), patchState (sharedState), engine (arpEngine)
{
    for (auto& pattern : arpPatterns)
        pattern = ArpAdv::initPattern();
    // Fills both hand-offs, so the first takeHandOffs already finds patterns and settings. The
    // patch tree is not written here.
    publishPatterns();
    pushSlotParams();
}

//==============================================================================
void ArpSlotBank::takeHandOffs() noexcept
{
    // Read before the copy is made: if a push lands in between, the newer settings are stored
    // under the older number and the next call just copies them again. Read afterwards, the number
    // could belong to settings that were never copied.
    const auto slotVersion = arpBankVersion.load (std::memory_order_acquire);
    if (slotVersion != arpBankAppliedVersion)
    {
        const juce::SpinLock::ScopedTryLockType lock (arpLock);
        // When a push has the lock, the applied version stays behind, so the engine keeps its
        // previous settings and the next call tries again.
        if (lock.isLocked())
        {
            engine.bank = arpBankCopy;
            arpBankAppliedVersion = slotVersion;
        }
    }

    patternBankHandOff.take();
    engine.setPatternBank (patternBankHandOff.current());
}

void ArpSlotBank::publishPatterns()
{
    const auto patchLock = patchState.hold();
    // Each publication gets its own copy, because the engine may still be reading the snapshot
    // before it.
    auto bank = std::make_shared<ArpAdv::PatternBank>();
    bank->patterns = arpPatterns;
    patternBankHandOff.publish (std::move (bank));
    changed();
}

void ArpSlotBank::pushSlotParams()
{
    const auto patchLock = patchState.hold();
    {
        const juce::SpinLock::ScopedLockType lock (arpLock);
        arpBankCopy = arpBank;
    }
    // Raised only once the copy is complete, so a reader that sees the new number finds the new
    // settings behind the lock.
    ++arpBankVersion;
    changed();
}

//==============================================================================
void ArpSlotBank::loadBank (const juce::ValueTree& bankTree, const juce::String& name)
{
    const auto patchLock = patchState.hold();
    ArpAdv::BankContent content;
    ArpAdv::bankFromTree (bankTree, content);
    arpBank = content.bank;
    arpSlotNames = content.names;
    arpPatterns = content.patterns;
    arpBankName = name;

    writeState();
    // Both calls raise the change version, so one load moves it by two; readers must test for a
    // different value, not for the next one.
    publishPatterns();
    pushSlotParams();
}

juce::String ArpSlotBank::loadBankFile (const juce::File& file)
{
    juce::ValueTree tree;
    if (auto error = ArpAdv::readBankFile (file, tree); error.isNotEmpty())
        return error;
    if (! tree.hasType (bankRootType))
        return "Not an arpeggiator bank: " + file.getFileName();

    loadBank (tree, file.getFileNameWithoutExtension());
    return {};
}

juce::ValueTree ArpSlotBank::saveBank() const
{
    return ArpAdv::bankToTree (arpContentOf (arpBank, arpSlotNames, arpPatterns));
}

void ArpSlotBank::resetBank()
{
    loadBank ({}, "Init");
}

void ArpSlotBank::selectSlot (int slot)
{
    const auto patchLock = patchState.hold();
    arpSelectedSlot = clampSlot (slot);
    engine.pendingSlot.store (arpSelectedSlot);
    writeState();
    changed();
}

void ArpSlotBank::renameSlot (int slot, const juce::String& name)
{
    const auto patchLock = patchState.hold();
    arpSlotNames[(size_t) clampSlot (slot)] = name.trim();
    writeState();
    changed();
}

void ArpSlotBank::setSlotParams (int slot, const ArpAdv::SlotParams& settings)
{
    const auto patchLock = patchState.hold();
    arpBank[clampSlot (slot)] = settings;
    markChanged (arpBankName);
    // The star is already on the name, so the stored bank carries it too. The version is raised by
    // pushSlotParams, hence no changed() here.
    writeState();
    pushSlotParams();
}

void ArpSlotBank::setPattern (int slot, const ArpAdv::Pattern& newPattern, bool markAsChanged)
{
    const auto patchLock = patchState.hold();
    arpPatterns[(size_t) clampSlot (slot)] = newPattern;
    // Without the mark the tree keeps the earlier pattern until some later writeState, though the
    // engine is still handed the new one.
    if (markAsChanged)
    {
        markChanged (arpBankName);
        writeState();
    }
    publishPatterns();
}

//==============================================================================
void ArpSlotBank::setEditAll (bool on)
{
    const auto patchLock = patchState.hold();
    arpEditAll = on;
    writeState();
    changed();
}

void ArpSlotBank::setLocked (bool on)
{
    const auto patchLock = patchState.hold();
    arpLocked = on;
    writeState();
    changed();
}

void ArpSlotBank::setShowNames (bool on)
{
    const auto patchLock = patchState.hold();
    arpShowNames = on;
    writeState();
    changed();
}

void ArpSlotBank::setLaunchQuant (int index)
{
    const auto patchLock = patchState.hold();
    launchQuant.store (juce::jlimit (0, 14, index));
    writeState();
    changed();
}

void ArpSlotBank::setTriggerOctave (int octave)
{
    const auto patchLock = patchState.hold();
    arpTrigOct.store (juce::jlimit (-1, 10, octave));
    writeState();
    changed();
}

void ArpSlotBank::setMidiOut (int choice)
{
    const auto patchLock = patchState.hold();
    midiOut.store (juce::jlimit (0, 2, choice));
    writeState();
    changed();
}

//==============================================================================
const ArpAdv::SlotParams& ArpSlotBank::slot (int i) const noexcept
{
    return arpBank[clampSlot (i)];
}

const juce::String& ArpSlotBank::storedSlotName (int i) const noexcept
{
    return arpSlotNames[(size_t) clampSlot (i)];
}

juce::String ArpSlotBank::slotName (int i) const
{
    const auto& name = storedSlotName (i);
    // renameSlot trims its text, so a name of spaces alone is stored empty and the mode's name
    // shows instead.
    return name.isNotEmpty() ? name : slot (i).modeName();
}

ArpAdv::Pattern& ArpSlotBank::pattern (int i) noexcept
{
    return arpPatterns[(size_t) clampSlot (i)];
}

const ArpAdv::Pattern& ArpSlotBank::pattern (int i) const noexcept
{
    return arpPatterns[(size_t) clampSlot (i)];
}

int ArpSlotBank::requestedSlot() const noexcept
{
    return engine.pendingSlot.load();
}

//==============================================================================
void ArpSlotBank::writeState()
{
    patchState.edit ([this] (juce::ValueTree& state) { writeStateTo (state); });
}

// Takes no hold itself. The names and patterns must not change while they are read, so the caller
// has to hold the patch state.
void ArpSlotBank::writeStateTo (juce::ValueTree& tree) const
{
    ArpAdv::PanelSettings settings;
    settings.bankName = arpBankName;
    settings.selected = arpSelectedSlot;
    settings.launchQuant = launchQuant.load();
    settings.editAll = arpEditAll;
    settings.midiOut = midiOut.load();
    settings.trigOct = arpTrigOct.load();
    settings.lock = arpLocked;
    settings.showNames = arpShowNames;
    ArpAdv::writeState (tree, arpContentOf (arpBank, arpSlotNames, arpPatterns), settings);
}

void ArpSlotBank::readState()
{
    const auto patchLock = patchState.hold();
    ArpAdv::BankContent content;
    ArpAdv::PanelSettings settings;
    // Starts from the present lock, which survives when the tree stores none.
    settings.lock = arpLocked;
    ArpAdv::readState (apvts.state, content, settings);

    arpBank = content.bank;
    arpSlotNames = content.names;
    arpPatterns = content.patterns;
    arpBankName = settings.bankName;
    arpSelectedSlot = settings.selected;
    launchQuant.store (settings.launchQuant);
    arpEditAll = settings.editAll;
    midiOut.store (settings.midiOut);
    arpTrigOct.store (settings.trigOct);
    arpLocked = settings.lock;
    arpShowNames = settings.showNames;

    // Hand-offs come after all members are set, as they copy from them. The tree is the source
    // here and is not written back.
    engine.pendingSlot.store (arpSelectedSlot);
    publishPatterns();
    pushSlotParams();
}
