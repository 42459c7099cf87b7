#include "plugin/TavrinAudioProcessor.h"

#include "plugin/rt/SnapshotKeepAlive.h"

// The advanced arpeggiator inside the processor: its block step on the audio thread, and
// the bank services through which the editor and the state change its slots and patterns.

namespace
{
    ArpAdv::BankContent arpContentOf (const ArpAdv::Bank& bank, const ArpAdv::SlotNames& names, const ArpAdv::PatternArray& patterns)
    {
        ArpAdv::BankContent content;
        content.bank = bank;
        content.names = names;
        content.patterns = patterns;
        return content;
    }

    void markChanged (juce::String& bankName)
    {
        if (! bankName.endsWith ("*"))
            bankName << "*";
    }

    int clampSlot (int slot) noexcept { return juce::jlimit (0, ArpAdv::numSlots - 1, slot); }
}

//==============================================================================
void TavrinAudioProcessor::takeArpeggiatorHandOffs() noexcept
{
    const auto slotVersion = arpBankVersion.load (std::memory_order_acquire);
    if (slotVersion != arpBankAppliedVersion)
    {
        const juce::SpinLock::ScopedTryLockType lock (arpLock);
        if (lock.isLocked())
        {
            arpEngine.bank = arpBankCopy;
            arpBankAppliedVersion = slotVersion;
        }
    }

    const auto patternVersion = patternBankVersion.load (std::memory_order_acquire);
    if (patternVersion != patternBankAppliedVersion && patternFlag.tryEnter())
    {
        audioPatternBank = patternBankSnapshot;
        patternBankAppliedVersion = patternVersion;
        patternFlag.exit();
    }

    arpEngine.setPatternBank (audioPatternBank.get());
}

void TavrinAudioProcessor::runArpeggiator (juce::MidiBuffer& midi, int numSamples) noexcept
{
    auto& arpOutput = scratchMidi[arpMidiOut];
    arpOutput.clear();

    ArpAdv::Transport transport { blockTempoBpm, blockPpq, blockPlaying,
                                  seqSwingRef.value != nullptr ? (double) modulatedParameter (seqSwingRef) : 0.0 };
    ArpAdv::EngineInput input;
    input.on = blockRefs.arpAdvOn.on();

    if (! input.on)
    {
        // Only the first block after switching off has work: the sounding notes end, and
        // the block's own MIDI passes after their note-offs.
        arpEngine.process (midi, numSamples, transport, input, &arpOutput);
        return;
    }

    input.launchQuant = launchQuant.load (std::memory_order_relaxed);
    std::array<float, 13> values {};
    for (size_t i = 0; i < arpModRefs.size(); ++i)
        values[i] = arpModRefs[i].value != nullptr ? modulatedParameter (arpModRefs[i]) : 0.0f;
    input.mods = { values[0], values[1], values[2], values[3], values[4], values[5], values[6],
                   values[7], values[8], values[9], values[10], values[11], values[12] };

    arpKeyZone (midi);
    arpEngine.process (midi, numSamples, transport, input, &arpOutput);
    finishArpeggiatorNotes (midi, arpEngine.expressions.data());
}

//==============================================================================
void TavrinAudioProcessor::publishArpPatterns()
{
    auto bank = std::make_shared<ArpAdv::PatternBank>();
    bank->patterns = arpPatterns;
    std::shared_ptr<const ArpAdv::PatternBank> snapshot = std::move (bank);

    keepSnapshotAlive (patternBankKeepAlive, snapshot);

    {
        const SpinFlag::ScopedEnter enter (patternFlag);
        patternBankSnapshot = snapshot;
    }

    ++patternBankVersion;
}

void TavrinAudioProcessor::pushArpSlotParams()
{
    {
        const juce::SpinLock::ScopedLockType lock (arpLock);
        arpBankCopy = arpBank;
    }
    ++arpBankVersion;
}

//==============================================================================
void TavrinAudioProcessor::loadArpBank (const juce::ValueTree& bankTree, const juce::String& name)
{
    ArpAdv::BankContent content;
    ArpAdv::bankFromTree (bankTree, content);
    arpBank = content.bank;
    arpSlotNames = content.names;
    arpPatterns = content.patterns;
    arpBankName = name;

    writeArpState();
    publishArpPatterns();
    pushArpSlotParams();
}

juce::String TavrinAudioProcessor::loadArpBankFile (const juce::File& file)
{
    juce::ValueTree tree;
    if (auto error = ArpAdv::readBankFile (file, tree); error.isNotEmpty())
        return error;
    if (! tree.hasType ("TavrinArpBank"))
        return "Not an arpeggiator bank: " + file.getFileName();

    loadArpBank (tree, file.getFileNameWithoutExtension());
    return {};
}

juce::ValueTree TavrinAudioProcessor::saveArpBank() const
{
    return ArpAdv::bankToTree (arpContentOf (arpBank, arpSlotNames, arpPatterns));
}

void TavrinAudioProcessor::resetArpBank()
{
    loadArpBank ({}, "Init");
}

void TavrinAudioProcessor::selectArpSlot (int slot)
{
    arpSelectedSlot = clampSlot (slot);
    arpEngine.pendingSlot.store (arpSelectedSlot);
    writeArpState();
    ++arpBankVersion;
}

void TavrinAudioProcessor::renameArpSlot (int slot, const juce::String& name)
{
    arpSlotNames[(size_t) clampSlot (slot)] = name.trim();
    writeArpState();
    ++arpBankVersion;
}

juce::String TavrinAudioProcessor::getArpSlotName (int slot) const
{
    const auto i = clampSlot (slot);
    const auto& name = arpSlotNames[(size_t) i];
    return name.isNotEmpty() ? name : arpBank[i].modeName();
}

void TavrinAudioProcessor::setArpSlotParams (int slot, const ArpAdv::SlotParams& settings)
{
    arpBank[clampSlot (slot)] = settings;
    markChanged (arpBankName);
    writeArpState();
    pushArpSlotParams();
}

void TavrinAudioProcessor::setArpPattern (int slot, const ArpAdv::Pattern& pattern, bool markAsChanged)
{
    arpPatterns[(size_t) clampSlot (slot)] = pattern;
    if (markAsChanged)
    {
        markChanged (arpBankName);
        writeArpState();
    }
    publishArpPatterns();
    ++arpBankVersion;
}

//==============================================================================
void TavrinAudioProcessor::writeArpState()
{
    const juce::ScopedLock lock (stateLock);
    writeArpStateTo (apvts.state);
}

void TavrinAudioProcessor::writeArpStateTo (juce::ValueTree& tree) const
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

void TavrinAudioProcessor::readArpState()
{
    ArpAdv::BankContent content;
    ArpAdv::PanelSettings settings;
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

    arpEngine.pendingSlot.store (arpSelectedSlot);
    publishArpPatterns();
    pushArpSlotParams();
}

ArpAdv::Pattern& TavrinAudioProcessor::patternSlot (int i) noexcept
{
    return arpPatterns[(size_t) clampSlot (i)];
}
