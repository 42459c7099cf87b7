#include "plugin/TavrinAudioProcessor.h"

#include "engine/mod/ModSources.h"

#include <cmath>

// The modulation matrix the editor works on, its published copy for the voices and its
// place in the patch ("MODS").

namespace
{
    /** The format of "MODS" written now; a "MODS" without "v" numbers its sources the old way. */
    constexpr int modsFormatVersion = 4;

    /** The macro (0..7) a source index drives, -1 when the source is no macro. */
    int macroOfSource (int source) noexcept
    {
        if (source >= 36 && source <= 39)
            return source - 36;
        if (source >= 42 && source <= 45)
            return source - 38;
        return -1;
    }

    /** The current source number of a source stored before the format had a version:
        envelopes then started at 4, and everything from 6 on has moved up by 24. */
    int remapLegacySource (int source) noexcept
    {
        if (source <= 3)
            return source;
        if (source == 4)
            return 16;
        if (source == 5)
            return 17;
        return source < numModSources ? source + 24 : numModSources;
    }

    /** A stored number, or the fallback when it is absent or not finite. */
    double readNumber (const juce::ValueTree& row, const juce::Identifier& key, double fallback)
    {
        const auto value = (double) row.getProperty (key, fallback);
        return std::isfinite (value) ? value : fallback;
    }

    float readClamped (const juce::ValueTree& row, const juce::Identifier& key, double fallback,
                       double low, double high)
    {
        return (float) juce::jlimit (low, high, readNumber (row, key, fallback));
    }
}

//==============================================================================
bool TavrinAudioProcessor::addModSlot (int source, int dest, float amount)
{
    // An index past the list would name no parameter in the state, so it is refused with
    // the negative ones.
    if (dest < 0 || dest >= (int) modDestinations.size() || (unsigned int) source >= (unsigned int) numModSources)
        return false;

    if ((int) modSlotList.size() >= Mod::maxSlots)
        return false;

    if (const auto macro = macroOfSource (source); macro >= 0 && dest == engineState.macroDestinations[(size_t) macro])
        return false;

    for (const auto& slot : modSlotList)
        if (slot.source == source && slot.dest == dest)
            return false;

    Mod::Slot slot;
    slot.source = source;
    slot.dest = dest;
    slot.amount = amount;
    modSlotList.push_back (slot);

    publishModMatrix();
    return true;
}

void TavrinAudioProcessor::removeModSlot (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) modSlotList.size()))
        return;

    modSlotList.erase (modSlotList.begin() + index);
    publishModMatrix();
}

void TavrinAudioProcessor::publishModMatrix()
{
    {
        const juce::SpinLock::ScopedLockType lock (modSlotsLock);
        const auto n = juce::jmin ((int) modSlotList.size(), Mod::maxSlots);
        modSlotCount = n;
        std::copy (modSlotList.begin(), modSlotList.begin() + n, modSlots.begin());
        modSlotsDirty.exchange (true, std::memory_order_acq_rel);
    }

    writeModMatrix();
    sendChangeMessage();
}

std::vector<Mod::Slot> TavrinAudioProcessor::getModSlots() const
{
    return { modSlotList.begin(), modSlotList.end() };
}

//==============================================================================
void TavrinAudioProcessor::writeModMatrix()
{
    const juce::ScopedLock lock (stateLock);

    auto mods = apvts.state.getOrCreateChildWithName ("MODS", nullptr);
    for (auto i = mods.getNumChildren(); --i >= 0;)
        mods.removeChild (i, nullptr);

    mods.setProperty ("v", modsFormatVersion, nullptr);

    for (const auto& slot : modSlotList)
    {
        // An editor may have written a slot straight into the list; a destination that is no
        // parameter is stored as an empty id, which a reader drops.
        const auto destId = juce::isPositiveAndBelow (slot.dest, (int) modDestinations.size())
                                ? modDestinations[(size_t) slot.dest].id
                                : juce::String();

        juce::ValueTree row ("MOD");
        row.setProperty ("source", slot.source, nullptr)
           .setProperty ("dest", destId, nullptr)
           .setProperty ("amount", (double) slot.amount, nullptr)
           .setProperty ("bipolar", slot.bipolar, nullptr)
           .setProperty ("bypass", slot.bypass, nullptr)
           .setProperty ("curve", (double) slot.curve, nullptr)
           .setProperty ("aux", slot.aux, nullptr)
           .setProperty ("auxInv", slot.auxInv, nullptr)
           .setProperty ("auxCurve", (double) slot.auxCurve, nullptr)
           .setProperty ("output", (double) slot.output, nullptr);
        mods.appendChild (row, nullptr);
    }
}

void TavrinAudioProcessor::readModMatrix()
{
    modSlotList.clear();

    const auto mods = apvts.state.getChildWithName ("MODS");
    const auto legacyNumbering = ! mods.hasProperty ("v");

    for (const auto& row : mods)
    {
        if ((int) modSlotList.size() >= Mod::maxSlots)
            break;

        auto source = (int) row.getProperty ("source", 0);
        if (legacyNumbering)
            source = remapLegacySource (source);

        const auto dest = findModDestination (row.getProperty ("dest").toString());
        if (dest < 0 || ! juce::isPositiveAndBelow (source, numModSources))
            continue;

        Mod::Slot slot;
        slot.source = source;
        slot.dest = dest;
        slot.amount = (float) readNumber (row, "amount", 0.0);
        slot.bipolar = (bool) row.getProperty ("bipolar", false);
        slot.bypass = (bool) row.getProperty ("bypass", false);
        slot.curve = readClamped (row, "curve", 0.0, -1.0, 1.0);
        slot.aux = (int) row.getProperty ("aux", -1);
        if (slot.aux >= numModSources)
            slot.aux = -1;
        slot.auxInv = (bool) row.getProperty ("auxInv", false);
        slot.auxCurve = readClamped (row, "auxCurve", 0.0, -1.0, 1.0);
        slot.output = readClamped (row, "output", 1.0, 0.0, 1.0);
        modSlotList.push_back (slot);
    }

    publishModMatrix();
}
