#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** One owner's part of the patch, as the processor's whole-patch routines see it: each
    restores its part from the live tree, adds what it holds that the tree does not yet to a
    copy, and writes its keys into the patch a new processor would save. The processor keeps
    one list of parts (PatchParts) in the order a restore needs them, and applyState,
    snapshotState and defaultState walk it; a new owner joins the list once.

    Every call runs under the patch state's lock (PatchState): restorePart on the message
    thread or a host's thread restoring on its own, flushPart and snapshotPart on any thread
    but the audio thread, defaultPart on the message thread on a tree of its own.
*/
class PatchPart
{
public:
    virtual ~PatchPart() = default;

    /** Rebuilds the part from the live tree and hands the audio thread what it reads. */
    virtual void restorePart() = 0;
    /** Before a copy of the live tree is taken: stores into the live tree what the part keeps
        pending, where this thread may write it. Nothing by default. */
    virtual void flushPart() {}
    /** Writes into a copy of the live tree what the part still keeps pending. Nothing by
        default. */
    virtual void snapshotPart (juce::ValueTree& copy) const { juce::ignoreUnused (copy); }
    /** Writes the part's keys of a new processor's patch into a tree of defaults. Nothing by
        default. */
    virtual void defaultPart (juce::ValueTree& patch) const { juce::ignoreUnused (patch); }
};
