/*
 * Keeps a table from MIDI controller number to parameter index, where -1 means unmapped, and moves
 * it to and from XML files. Files name parameters by id, so import and export translate between
 * ids and positions in rangedParameters. Import, clear and remove each change the atomics first
 * and then call storeMidiMap. The learn target is also such an index, set and reported by
 * parameter id.
 */
#include "plugin/TavrinAudioProcessor.h"

#include "content/MidiMap.h"
#include "content/TuningFiles.h"
#include "platform/XmlDepth.h"

// The controller map's edits and files. The 128 entries are atomics the block callback
// reads (and rewrites while learning); here they are only ever replaced whole.

namespace
{
    // The ids keep the order of the parameters, so a position in this list is also the index that
    // ccMap holds.
    juce::StringArray parameterIds (const juce::Array<juce::RangedAudioParameter*>& parameters)
    {
        juce::StringArray ids;
        for (auto* p : parameters)
            ids.add (p->getParameterID());
        return ids;
    }
}

juce::String TavrinAudioProcessor::importMidiMap (const juce::File& file)
{
    const auto error = "Not a Tavrin MIDI map: " + tuningFileName (file.getFullPathName());

    // A map is a few kilobytes; anything that is not a small regular file is not one.
    constexpr juce::int64 maxMapBytes = 4 * 1024 * 1024;
    const auto xml = XmlDepth::parseFile (file, maxMapBytes);
    if (xml == nullptr)
        return error;

    const auto ids = parameterIds (rangedParameters);
    // The file is read into a local table, so one that is refused halfway leaves the current map
    // as it was.
    auto table = MidiMap::emptyTable();
    // indexOf gives -1 for an id that no parameter has, the same value as an unmapped entry.
    if (! MidiMap::fromXml (*xml, [&ids] (const juce::String& id) { return ids.indexOf (id); }, table))
        return error;

    for (int cc = 0; cc < MidiMap::numControllers; ++cc)
        ccMap[(size_t) cc].store (table[(size_t) cc]);

    storeMidiMap();
    // An empty string means success; any other text is the error to show.
    return {};
}

juce::String TavrinAudioProcessor::exportMidiMap (const juce::File& file) const
{
    MidiMap::Table table;
    for (int cc = 0; cc < MidiMap::numControllers; ++cc)
        table[(size_t) cc] = ccMap[(size_t) cc].load();

    // Names and ids are both listed in rangedParameters order, so one table index finds the
    // matching pair.
    juce::StringArray names;
    for (auto* p : rangedParameters)
        names.add (p->getName (64));

    const auto xml = MidiMap::toXml (table, parameterIds (rangedParameters), names);
    if (! xml->writeTo (file))
        return "Could not write " + file.getFullPathName();
    return {};
}

void TavrinAudioProcessor::clearMidiMap()
{
    for (auto& entry : ccMap)
        entry.store (-1);
    storeMidiMap();
}

int TavrinAudioProcessor::countMappedControllers() const noexcept
{
    int count = 0;
    for (const auto& entry : ccMap)
        count += entry.load() >= 0 ? 1 : 0;
    return count;
}

// Searches upwards, so when several controllers drive one parameter the lowest number is returned;
// -1 means none does.
int TavrinAudioProcessor::getMidiCcForParameter (const juce::String& paramId) const
{
    for (int cc = 0; cc < MidiMap::numControllers; ++cc)
    {
        const auto index = ccMap[(size_t) cc].load();
        // The range check must come first, because an unmapped entry holds -1 and would index
        // outside the list.
        if (juce::isPositiveAndBelow (index, rangedParameters.size()) && rangedParameters[index]->getParameterID() == paramId)
            return cc;
    }
    return -1;
}

void TavrinAudioProcessor::removeMidiMapping (const juce::String& paramId)
{
    if (const auto cc = getMidiCcForParameter (paramId); cc >= 0)
        ccMap[(size_t) cc].store (-1);
    storeMidiMap();
}

// An id that matches no parameter sets the target to -1, for which getLearnTargetId returns an
// empty string.
void TavrinAudioProcessor::setLearnTarget (const juce::String& paramId)
{
    int target = -1;
    for (int i = 0; i < rangedParameters.size(); ++i)
        if (rangedParameters[i]->getParameterID() == paramId)
            target = i;
    midiLearnTarget.store (target);
}

juce::String TavrinAudioProcessor::getLearnTargetId() const
{
    // Loaded once, so the index that is checked is also the one used, even if another thread
    // changes the target in between.
    const auto index = midiLearnTarget.load();
    return juce::isPositiveAndBelow (index, rangedParameters.size()) ? rangedParameters[index]->getParameterID()
                                                                    : juce::String();
}
