/*
 * Maps MIDI controllers to parameters through an array of atomics, each holding an index into a
 * parameter list fixed at construction. The audio block reads the array in applyController, which
 * also completes a pending learn and raises a mark; storeLearned later turns that mark into a
 * write of the patch property. Import, clear and removal change the array first and then call
 * store, while restore goes the other way, from property to array. The property carries parameter
 * ids, not indexes.
 */
#include "plugin/settings/MidiMapState.h"

#include "content/MidiMap.h"
#include "content/TuningFiles.h"
#include "platform/XmlDepth.h"

namespace
{
    juce::StringArray mapParameterIds (const juce::Array<juce::RangedAudioParameter*>& parameters)
    {
        juce::StringArray ids;
        for (auto* p : parameters)
            ids.add (p->getParameterID());
        return ids;
    }
}

MidiMapState::MidiMapState (juce::AudioProcessorValueTreeState& state, PatchState& sharedState)
    : apvts (state), patchState (sharedState)
{
    // Value-initialised entries hold 0, which is a valid index, so without this the controllers
    // would all start out moving the first parameter.
    for (auto& cc : ccMap)
        cc.store (-1);

    // Parameters that are not ranged are skipped, so an index into this list can differ from the
    // processor's own parameter index.
    for (auto* parameter : apvts.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            rangedParameters.add (ranged);
}

int MidiMapState::indexOf (const juce::String& paramId) const noexcept
{
    int found = -1;
    for (int i = 0; i < rangedParameters.size(); ++i)
        if (rangedParameters[i]->getParameterID() == paramId)
            found = i;
    return found;
}

juce::String MidiMapState::importFile (const juce::File& file)
{
    const auto error = "Not a Tavrin MIDI map: " + tuningFileName (file.getFullPathName());

    // A map is a few kilobytes; anything that is not a small regular file is not one.
    constexpr juce::int64 maxMapBytes = 4 * 1024 * 1024;
    const auto xml = XmlDepth::parseFile (file, maxMapBytes);
    if (xml == nullptr)
        return error;

    const auto ids = mapParameterIds (rangedParameters);
    // Filled aside, so that a file rejected halfway leaves the live entries as they were.
    auto table = MidiMap::emptyTable();
    if (! MidiMap::fromXml (*xml, [&ids] (const juce::String& id) { return ids.indexOf (id); }, table))
        return error;

    for (int cc = 0; cc < MidiMap::numControllers; ++cc)
        ccMap[(size_t) cc].store (table[(size_t) cc]);

    store();
    return {};
}

juce::String MidiMapState::exportFile (const juce::File& file) const
{
    MidiMap::Table table;
    for (int cc = 0; cc < MidiMap::numControllers; ++cc)
        table[(size_t) cc] = ccMap[(size_t) cc].load();

    juce::StringArray names;
    for (auto* p : rangedParameters)
        names.add (p->getName (64));

    const auto xml = MidiMap::toXml (table, mapParameterIds (rangedParameters), names);
    if (! xml->writeTo (file))
        return "Could not write " + file.getFullPathName();
    return {};
}

void MidiMapState::clear()
{
    for (auto& entry : ccMap)
        entry.store (-1);
    store();
}

int MidiMapState::countMappedControllers() const noexcept
{
    int count = 0;
    for (const auto& entry : ccMap)
        count += entry.load() >= 0 ? 1 : 0;
    return count;
}

int MidiMapState::getMidiCcForParameter (const juce::String& paramId) const
{
    for (int cc = 0; cc < MidiMap::numControllers; ++cc)
    {
        const auto index = ccMap[(size_t) cc].load();
        if (juce::isPositiveAndBelow (index, rangedParameters.size()) && rangedParameters[index]->getParameterID() == paramId)
            return cc;
    }
    return -1;
}

void MidiMapState::removeMapping (const juce::String& paramId)
{
    if (const auto cc = getMidiCcForParameter (paramId); cc >= 0)
        ccMap[(size_t) cc].store (-1);
    store();
}

void MidiMapState::setLearnTarget (const juce::String& paramId)
{
    midiLearnTarget.store (indexOf (paramId));
}

juce::String MidiMapState::getLearnTargetId() const
{
    const auto index = midiLearnTarget.load();
    return juce::isPositiveAndBelow (index, rangedParameters.size()) ? rangedParameters[index]->getParameterID()
                                                                    : juce::String();
}

int MidiMapState::getControllerTarget (int cc) const noexcept
{
    return juce::isPositiveAndBelow (cc, MidiMap::numControllers) ? ccMap[(size_t) cc].load() : -1;
}

//==============================================================================
void MidiMapState::store()
{
    // Covers both the reading of the entries and the write, so two stores cannot interleave and
    // leave older text behind; setProperty takes the same lock again, which works because it is
    // recursive.
    const auto lock = patchState.hold();

    juce::StringArray items;
    for (int cc = 0; cc < MidiMap::numControllers; ++cc)
    {
        const auto index = ccMap[(size_t) cc].load();
        // With controllers 1 and 74 mapped to ids a and b the text is "1=a;74=b"; an unmapped
        // controller adds nothing, so an empty map gives empty text.
        if (juce::isPositiveAndBelow (index, rangedParameters.size()))
            items.add (juce::String (cc) + "=" + rangedParameters[index]->getParameterID());
    }

    patchState.setProperty ("glbMidiMap", items.joinIntoString (";"));
}

void MidiMapState::storeLearned()
{
    // Clears the mark before storing: a mapping learned while store runs raises it again and is
    // written on the next call.
    if (midiMapDirty.exchange (false))
        store();
}

void MidiMapState::restore()
{
    const auto table = MidiMap::fromText (apvts.state.getProperty ("glbMidiMap").toString(), [this] (const juce::String& id)
    {
        for (int i = 0; i < rangedParameters.size(); ++i)
            if (rangedParameters[i]->getParameterID() == id)
                return i;
        return -1;
    });
    for (size_t cc = 0; cc < table.size(); ++cc)
        ccMap[cc].store (table[cc]);
}

//==============================================================================
void MidiMapState::applyController (int controller, float value) noexcept
{
    // The exchange lets just one message use up the target. With target 5 on controller 1, a
    // message from controller 7 sets entry 1 to -1 and entry 7 to 5, then moves parameter 5 with
    // the same value. The caller must keep the controller within the array.
    if (const auto target = midiLearnTarget.exchange (-1); target >= 0)
    {
        // One controller per parameter: learning moves an existing mapping.
        for (auto& entry : ccMap)
            if (entry.load (std::memory_order_relaxed) == target)
                entry.store (-1, std::memory_order_relaxed);

        ccMap[(size_t) controller].store (target);
        // Set after the entry, so a thread that sees the mark also sees the new mapping.
        midiMapDirty.store (true);
    }

    const auto index = ccMap[(size_t) controller].load (std::memory_order_relaxed);
    if (juce::isPositiveAndBelow (index, rangedParameters.size()))
        rangedParameters.getUnchecked (index)->setValueNotifyingHost (value);
}
