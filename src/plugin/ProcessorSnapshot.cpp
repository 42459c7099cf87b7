#include "plugin/ProcessorSubsystems.h"

#include <algorithm>

// The one way the whole patch leaves the processor: host save, preset save and export, copy
// as text, the undo history (and with it the Lab's and the cloner's snapshots), hybrids and
// resampling all take this copy. And the one way the editor writes into the live tree. Both
// hold stateLock, the lock a host's save takes on its own thread.

juce::ValueTree TavrinAudioProcessor::defaultState() const
{
    juce::ValueTree state (apvts.state.getType());
    state.setProperty ("lfoRateV2", true, nullptr);

    // The value-tree state makes one child per parameter, ordered by id as its table is, and
    // holds each value in natural units as a float.
    std::vector<const juce::RangedAudioParameter*> parameters;
    for (const auto* parameter : getParameters())
        if (const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter))
            parameters.push_back (ranged);
    std::sort (parameters.begin(), parameters.end(), [] (const auto* a, const auto* b)
    {
        return a->paramID.getCharPointer().compare (b->paramID.getCharPointer()) < 0;
    });

    for (const auto* parameter : parameters)
    {
        juce::ValueTree child ("PARAM");
        child.setProperty ("id", parameter->paramID, nullptr);
        child.setProperty ("value", parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        state.appendChild (child, nullptr);
    }

    // The owners' keys: the empty matrix and rack layouts.
    sub->patchParts.defaults (state);
    return state;
}

juce::ValueTree TavrinAudioProcessor::snapshotState()
{
    const auto lock = patch.hold();

    sub->patchParts.flush();

    // Flushes the changed parameter values and copies the tree under the state's lock.
    auto copy = apvts.copyState();

    // A copy taken on another thread, or before the message thread has written them, must
    // not lose the pending documents or an unwritten clip bank (a new selection, the notes
    // of a take being recorded): they go into the copy, and stay pending.
    sub->patchParts.snapshot (copy);

    return copy;
}
