#include "plugin/ProcessorSubsystems.h"

#include "engine/filter/DrawSvfNode.h"
#include "fx/FxParamId.h"
#include "fx/FxRegistry.h"
#include "params/ParamIds.h"
#include "plugin/state/FxParameterMigration.h"
#include "plugin/state/StateParamIndex.h"
#include "plugin/state/StateParams.h"
#include "platform/XmlDepth.h"
#include "platform/GlobalPrefs.h"
#include "platform/PresetFolders.h"

#include <set>

// The patch as a whole: the chunk the host stores, and the one routine through which
// every complete state enters a running processor.

void TavrinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto lock = patch.hold();

    if (sub->clipBankOwner.hasPendingState() && juce::MessageManager::existsAndIsCurrentThread())
        sub->clipBankOwner.writeClipState();

    auto state = snapshotState();
    // The sound's edit mark goes with it, so that a restore (a restart) shows it again.
    // Without a library the mark a restore brought is still in the tree as it came.
    if (presetLibrary != nullptr)
    {
        if (presetLibrary->isModified())
            state.setProperty (PresetLibraryLink::editedKey, true, nullptr);
        else
            state.removeProperty (PresetLibraryLink::editedKey, nullptr);
    }

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TavrinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Through the depth check: a damaged or hostile chunk nested deeper than any state we
    // write is refused before the recursive parser sees it, and the patch stays as it is.
    const auto xml = XmlDepth::parseBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    // The live tree's handle is replaced by every apply: even its type is read under the lock.
    const auto lock = patch.hold();
    if (! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    // A restored state is a new, untouched sound, as a preset load is: the library takes none
    // of the apply's changes for edits, and its load counter tells the Lab and the cloner. The
    // library is created under this lock, so reading the pointer here is safe on a host
    // thread; without a library nobody watches the counter yet.
    auto* const library = presetLibrary.get();
    if (library != nullptr)
        library->hostRestoreStarted();
    applyState (juce::ValueTree::fromXml (*xml), false);
    if (library != nullptr)
    {
        // Parameters the apply set are flushed into the tree now, so that the flush does not
        // later pass for an edit.
        apvts.copyState();
        library->hostRestoreFinished();
    }
}

void TavrinAudioProcessor::applyState (const juce::ValueTree& incoming, bool keepGlobals)
{
    auto& s = *sub;
    const auto lock = patch.hold();
    s.oscContent.dropPendingTableDocuments();

    auto copy = incoming.createCopy();
    auto current = apvts.copyState();
    if (s.clipBankOwner.hasPendingState())
        sub->clipBankOwner.writeClipStateTo (current); // clip edits not yet written must survive a locked load

    if (keepGlobals)
    {
        stripUiProperties (copy);
        for (int i = 0; i < current.getNumProperties(); ++i)
        {
            const auto name = current.getPropertyName (i);
            if (isUiOnlyProperty (name.toString()))
                copy.setProperty (name, current.getProperty (name), nullptr);
        }

        const auto prefs = GlobalPrefs::get();
        const auto keep = [&] (const char* key)
        {
            if (current.hasProperty (key))
                copy.setProperty (key, current.getProperty (key), nullptr);
        };

        if (prefs.prefLockQuality)
            for (auto* key : { "engQuality", "engClassic", "engNoSmooth" })
                keep (key);

        if (prefs.prefLockTuning)
            keep ("engA4");
    }

    const auto hadFilterSwitch = hasStateParam (copy, ParamIds::fltOn.getParamID());

    migrateLfoRates (copy);

    // Over a hundred lookups follow: an index, not a walk of every child for each.
    StateParamIndex index (copy);
    for (int rack = 0; rack < 3; ++rack)
    {
        for (int instance = 0; instance < 3; ++instance)
        {
            for (int type = 0; type < Fx::numTypes; ++type)
            {
                if (instance > 0 && Fx::isSplitter (type))
                    continue;

                if (! index.has (Fx::paramId (type, "On", rack, instance)))
                    continue;

                migrateFxParameterNames (
                    type,
                    [&] (const juce::String& suffix) { return index.get (Fx::paramId (type, suffix, rack, instance)); },
                    [&] (const juce::String& suffix, float value) { index.set (Fx::paramId (type, suffix, rack, instance), value); });
            }
        }
    }

    const auto carryLocked = [&] (const char* childType, const juce::String& switchId)
    {
        copy.removeChild (copy.getChildWithName (childType), nullptr);
        const auto kept = current.getChildWithName (childType);
        if (kept.isValid())
            copy.appendChild (kept.createCopy(), nullptr);

        if (hasStateParam (copy, switchId))
            if (auto* parameter = apvts.getParameter (switchId))
                setStateParamValue (copy, switchId, parameter->convertFrom0to1 (parameter->getValue()));
    };

    if (s.clipBankOwner.isLocked())
        carryLocked ("CLIPADV", ParamIds::clipOn.getParamID());
    if (s.arpSlots.locked())
    {
        sub->arpSlots.writeStateTo (current); // the live bank, even before its first edit wrote "ARPADV"
        carryLocked ("ARPADV", ParamIds::arpAdvOn.getParamID());
    }

    std::set<juce::String> storedIds;
    for (const auto& child : copy)
        if (child.hasType ("PARAM"))
            storedIds.insert (child.getProperty ("id").toString());

    apvts.replaceState (copy);

    for (auto* parameter : s.midiMapState.getParameters())
        if (storedIds.count (parameter->getParameterID()) == 0)
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    if (! hadFilterSwitch)
        if (auto* filterOn = apvts.getParameter (ParamIds::fltOn.getParamID()))
            filterOn->setValueNotifyingHost (1.0f);

    s.patchParts.restore();

    // The loaded sound's random draws start as they would from a prepare, from the block
    // after the load (the audio thread owns the generators).
    s.reseedsAsked.fetch_add (1, std::memory_order_release);

    patch.announceChange();
}
