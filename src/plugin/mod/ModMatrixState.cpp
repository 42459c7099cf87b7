/*
 * Owns the list of modulation slots and the table of parameters they may target. Slots refer to a
 * target by its position in modDestinations, so buildDestinations has to run before slots are
 * added, parameter references are made or a patch is read. The editing methods change modSlotList
 * under the patch lock and call publish, which copies the list for the audio thread, rewrites
 * "MODS" and announces the change. The audio thread collects the copy through takeForAudio,
 * guarded by modSlotsLock and a dirty flag, so it does not touch the list being edited.
 */
#include "plugin/mod/ModMatrixState.h"

#include "engine/EngineState.h"
#include "engine/mod/ModSources.h"
#include "params/ParamIds.h"

#include <algorithm>
#include <cmath>

static_assert (EngineState::numMacros == 8, "one destination per macro");

namespace
{
    /** The format of "MODS" written now; a "MODS" without "v" numbers its sources the old way. */
    constexpr int modsFormatVersion = 4;

    /** The macro (0..7) a source index drives, -1 when the source is no macro. */
    int macroOfSource (int source) noexcept
    {
        // The macros sit in two separate runs of source numbers: 36..39 give macros 0..3 and
        // 42..45 give macros 4..7, so source 43 is macro 5. Sources 40 and 41 lie between them and
        // are no macros.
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
        // A legacy source 6 becomes 30. A number already out of range maps to numModSources, which
        // readState rejects, and the addition is never tried on a huge stored value. Negative
        // numbers left by the first test are rejected there too.
        return source < numModSources ? source + 24 : numModSources;
    }

    /** A stored number, or the fallback when it is absent or not finite. */
    double readNumber (const juce::ValueTree& row, const juce::Identifier& key, double fallback)
    {
        // The finite test matters for the callers that clamp, since a NaN compares false with both
        // limits and would pass through a clamp.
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
ModMatrixState::ModMatrixState (juce::AudioProcessorValueTreeState& state, PatchState& sharedState,
                                const std::array<int, 8>& macros) noexcept
    : apvts (state), patchState (sharedState), macroDestinations (macros)
{
}

//==============================================================================
void ModMatrixState::buildDestinations()
{
    static const juce::StringArray excluded { ParamIds::mainVol.getParamID(), ParamIds::seqSteps.getParamID(), ParamIds::arpOct.getParamID(), ParamIds::transpose.getParamID(), ParamIds::polyVoices.getParamID(), ParamIds::pbUp.getParamID(), ParamIds::pbDown.getParamID() };

    modDestinations.clear();
    modDestinationIndex.clear();

    // The order of the processor's parameters decides each destination's number. Those numbers
    // hold only for this run of the list; the patch stores parameter ids instead.
    for (auto* parameter : apvts.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;

        // Choice and bool parameters are ranged too, but are neither of these two classes, so they
        // are left out as destinations.
        if (dynamic_cast<juce::AudioParameterFloat*> (ranged) == nullptr
            && dynamic_cast<juce::AudioParameterInt*> (ranged) == nullptr)
            continue;

        const auto id = ranged->getParameterID();
        const auto name = ranged->getName (64);

        if (excluded.contains (id) || id.startsWith ("kmap") || name.contains ("(old)"))
            continue;

        if ((int) modDestinations.size() >= ModDestination::maxDestinations)
            break;

        // Entered before the push, when the list's size is exactly the position the new entry will
        // get: 0 for the first one.
        modDestinationIndex.emplace (id, (int) modDestinations.size());
        modDestinations.push_back ({ id, name, apvts.getRawParameterValue (id), ranged->getNormalisableRange() });
    }
}

int ModMatrixState::findDestination (const juce::String& id) const noexcept
{
    // Looked up for each of the thousands of parameter references an instance caches while
    // it loads: a search through the list was a visible part of the load time.
    const auto found = modDestinationIndex.find (id);
    return found != modDestinationIndex.end() ? found->second : -1;
}

ParamRef ModMatrixState::makeParamRef (const juce::String& id) const
{
    // A parameter that is no destination still gets its value pointer, with -1 as its destination.
    // The same happens to every parameter if this runs before buildDestinations.
    return { apvts.getRawParameterValue (id), findDestination (id) };
}

//==============================================================================
int ModMatrixState::findSlot (int source, int dest) const noexcept
{
    for (size_t i = 0; i < modSlotList.size(); ++i)
        if (modSlotList[i].source == source && modSlotList[i].dest == dest)
            return (int) i;
    return -1;
}

// Lets a caller holding an index check that it still names the same pair, because removeSlot and
// dropSource shift positions.
bool ModMatrixState::slotMatches (int index, int source, int dest) const noexcept
{
    if (! juce::isPositiveAndBelow (index, (int) modSlotList.size()))
        return false;

    const auto& slot = modSlotList[(size_t) index];
    return slot.source == source && slot.dest == dest;
}

bool ModMatrixState::addSlot (int source, int dest, float amount)
{
    // Held across all the checks and the insertion, so the list cannot change between them;
    // publish takes the same lock again, which therefore has to allow nesting. The unsigned
    // comparison below rejects a negative source as well, since -1 turns into a very large number.
    const auto patchLock = patchState.hold();
    // An index past the list would name no parameter in the state, so it is refused with
    // the negative ones.
    if (dest < 0 || dest >= (int) modDestinations.size() || (unsigned int) source >= (unsigned int) numModSources)
        return false;

    if ((int) modSlotList.size() >= Mod::maxSlots)
        return false;

    // A macro may not modulate its own parameter, which would feed its output back into itself.
    // Source 42, for example, is refused for macroDestinations[4] but may target any other macro.
    if (const auto macro = macroOfSource (source); macro >= 0 && dest == macroDestinations[(size_t) macro])
        return false;

    // One slot per pair: findSlot returns just the first match, so a second one would be out of
    // its reach.
    if (findSlot (source, dest) >= 0)
        return false;

    Mod::Slot slot;
    slot.source = source;
    slot.dest = dest;
    slot.amount = amount;
    modSlotList.push_back (slot);

    publish();
    return true;
}

bool ModMatrixState::setSlot (int index, const Mod::Slot& slot)
{
    const auto patchLock = patchState.hold();
    if (! juce::isPositiveAndBelow (index, (int) modSlotList.size()))
        return false;

    // The slot is taken whole, without addSlot's checks on source, target or duplicates; only the
    // index is tested.
    modSlotList[(size_t) index] = slot;
    publish();
    return true;
}

bool ModMatrixState::setSlotAmount (int index, float amount)
{
    const auto patchLock = patchState.hold();
    if (! juce::isPositiveAndBelow (index, (int) modSlotList.size()))
        return false;

    modSlotList[(size_t) index].amount = amount;
    publish();
    return true;
}

void ModMatrixState::removeSlot (int index)
{
    const auto patchLock = patchState.hold();
    if (! juce::isPositiveAndBelow (index, (int) modSlotList.size()))
        return;

    // Every later slot moves down by one, so indexes kept from before this call may name a
    // different slot.
    modSlotList.erase (modSlotList.begin() + index);
    publish();
}

float ModMatrixState::dropSource (int source, int dest, DropTarget target)
{
    const auto patchLock = patchState.hold();
    if (target == DropTarget::slider)
    {
        (void) addSlot (source, dest, 0.5f);
        return 0.5f;
    }

    int existing = -1;
    auto targeted = false;
    // One pass answers two questions: whether anything modulates this target already, and where
    // this exact pair sits.
    for (int i = 0; i < (int) modSlotList.size(); ++i)
    {
        targeted = targeted || modSlotList[(size_t) i].dest == dest;
        if (modSlotList[(size_t) i].source == source && modSlotList[(size_t) i].dest == dest)
            existing = i;
    }

    if (existing >= 0)
    {
        const auto amount = modSlotList[(size_t) existing].amount;
        // The rotation moves the slot to the end and keeps the others in order: with slots A B C D
        // and existing = 1 the list becomes A C D B. A slot that is already last changes nothing,
        // so nothing is published.
        if (existing != (int) modSlotList.size() - 1)
        {
            std::rotate (modSlotList.begin() + existing, modSlotList.begin() + existing + 1, modSlotList.end());
            publish();
        }
        return amount;
    }

    // A second source on a modulated parameter starts at zero depth.
    const auto amount = targeted ? 0.0f : 0.5f;
    (void) addSlot (source, dest, amount);
    return amount;
}

void ModMatrixState::publish()
{
    // The announcement comes last so that whoever reacts to it finds both the audio copy and the
    // patch already up to date.
    const auto patchLock = patchState.hold();
    copyForAudio();
    writeState();
    patchState.announceChange();
}

// Only the list and the audio copy change here. "MODS" keeps its former rows and no change is
// announced until something calls publish.
void ModMatrixState::replaceSlotsQuietly (const std::vector<Mod::Slot>& slots)
{
    const auto patchLock = patchState.hold();
    modSlotList = slots;
    copyForAudio();
}

void ModMatrixState::copyForAudio()
{
    // The spin lock is held just for this copy. Entries past the count keep old contents, so
    // readers must go by modSlotCount. The flag is raised before the lock is released, so a reader
    // that clears it has taken this data.
    const juce::SpinLock::ScopedLockType lock (modSlotsLock);
    const auto n = juce::jmin ((int) modSlotList.size(), Mod::maxSlots);
    modSlotCount = n;
    std::copy (modSlotList.begin(), modSlotList.begin() + n, modSlots.begin());
    modSlotsDirty.exchange (true, std::memory_order_acq_rel);
}

void ModMatrixState::takeForAudio (std::array<Mod::Slot, Mod::maxSlots>& slots, int& count) noexcept
{
    // The usual case of no change costs one atomic read and no lock.
    if (! modSlotsDirty.load (std::memory_order_acquire))
        return;

    // If the writer is busy, the caller's slots and count stay as they were and the flag stays
    // set, so the next call picks the change up.
    const juce::SpinLock::ScopedTryLockType lock (modSlotsLock);
    if (lock.isLocked())
    {
        slots = modSlots;
        count = modSlotCount;
        modSlotsDirty.store (false, std::memory_order_release);
    }
}

//==============================================================================
void ModMatrixState::writeState()
{
    patchState.edit ([this] (juce::ValueTree& state)
    {
        auto mods = state.getOrCreateChildWithName ("MODS", nullptr);
        // Counting down keeps the remaining indexes valid while children are removed.
        for (auto i = mods.getNumChildren(); --i >= 0;)
            mods.removeChild (i, nullptr);

        mods.setProperty ("v", modsFormatVersion, nullptr);

        for (const auto& slot : modSlotList)
        {
            // A slot set as a whole may name no destination; such a slot is stored with an empty
            // id, which a reader drops.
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
    });
}

// The version is written even without rows, so rows added later are not taken for the old source
// numbering. Rows already present are left in place.
void ModMatrixState::writeEmptyState (juce::ValueTree& patch)
{
    patch.getOrCreateChildWithName ("MODS", nullptr).setProperty ("v", modsFormatVersion, nullptr);
}

void ModMatrixState::readState()
{
    const auto patchLock = patchState.hold();
    modSlotList.clear();

    const auto mods = apvts.state.getChildWithName ("MODS");
    // A patch with no "MODS" at all also counts as legacy here, but has no rows to renumber, so
    // the result is an empty list.
    const auto legacyNumbering = ! mods.hasProperty ("v");

    for (const auto& row : mods)
    {
        // Counts accepted slots, so rows dropped further down do not use up the limit.
        if ((int) modSlotList.size() >= Mod::maxSlots)
            break;

        auto source = (int) row.getProperty ("source", 0);
        if (legacyNumbering)
            source = remapLegacySource (source);

        // Looking the id up again lets a patch survive a changed parameter order. Unknown and
        // empty ids give -1 and the row is dropped.
        const auto dest = findDestination (row.getProperty ("dest").toString());
        if (dest < 0 || ! juce::isPositiveAndBelow (source, numModSources))
            continue;

        Mod::Slot slot;
        slot.source = source;
        slot.dest = dest;
        // The amount only has to be finite, whereas both curves are held to -1..1 and the output
        // to 0..1.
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

    // Writes the accepted rows straight back in the current format. A legacy source 6 is now
    // stored as 30 beside a "v", so reading the patch again does not shift it a second time.
    publish();
}
