#pragma once

#include "plugin/state/PatchState.h"
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** The controller map: for each of the 128 MIDI controllers the index of the parameter it
    moves (in the processor's list of ranged parameters), -1 when none, and a pending
    MIDI-learn target.

    The entries are atomics the block reads, and rewrites while learning; the message
    thread only ever replaces them. A learned mapping marks the map, and the housekeeping
    tick stores it into "glbMidiMap" (storeLearned). Errors are texts, empty on success.
*/
class MidiMapState
{
public:
    /** Takes the ranged parameters of the state's processor, in their order; no mapping. */
    MidiMapState (juce::AudioProcessorValueTreeState& state, PatchState& sharedState);

    /** [message] Replaces the map by a map file's; on an error nothing changes. */
    juce::String importFile (const juce::File& file);
    /** [message] Writes the map as a map file. */
    juce::String exportFile (const juce::File& file) const;
    /** [message] Removes every mapping and stores the map. */
    void clear();
    /** [any] The number of controllers mapped. */
    int countMappedControllers() const noexcept;
    /** [any] The lowest controller mapped to the parameter, -1 when none. */
    int getMidiCcForParameter (const juce::String& paramId) const;
    /** [message] Unmaps the parameter's lowest controller and stores the map. */
    void removeMapping (const juce::String& paramId);
    /** [message] The parameter the next controller message is mapped to; an unknown id cancels. */
    void setLearnTarget (const juce::String& paramId);
    /** [any] The pending learn target's id, empty when none. */
    juce::String getLearnTargetId() const;

    /** [message] Writes the map into "glbMidiMap". */
    void store();
    /** [message] Stores the map when the block learned a mapping since the last store. */
    void storeLearned();
    /** [message] Reads the map from "glbMidiMap"; ids no parameter has are dropped. */
    void restore();

    /** [any] The parameter index controller cc (0..127) moves, -1 when none. */
    int getControllerTarget (int cc) const noexcept;
    /** [any] The processor's ranged parameters, the index space of the map. */
    const juce::Array<juce::RangedAudioParameter*>& getParameters() const noexcept { return rangedParameters; }

    /** [audio] Learns a pending target on this controller (0..119), then sets the
        parameter the controller is mapped to (value 0..1). */
    void applyController (int controller, float value) noexcept;

private:
    int indexOf (const juce::String& paramId) const noexcept;

    juce::AudioProcessorValueTreeState& apvts;
    PatchState& patchState;

    juce::Array<juce::RangedAudioParameter*> rangedParameters;
    std::array<std::atomic<int>, 128> ccMap {};
    std::atomic<int> midiLearnTarget { -1 };
    std::atomic<bool> midiMapDirty { false };

    /** Lets the tests set entries and see the learn target and mark. */
    friend struct MidiMapStateAccess;

    JUCE_DECLARE_NON_COPYABLE (MidiMapState)
};
