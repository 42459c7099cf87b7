#include "plugin/TavrinAudioProcessor.h"

// The one way the whole patch leaves the processor: host save, preset save and export, copy
// as text, the undo history (and with it the Lab's and the cloner's snapshots), hybrids and
// resampling all take this copy. And the one way the editor writes into the live tree. Both
// hold stateLock, the lock a host's save takes on its own thread.

juce::ValueTree TavrinAudioProcessor::snapshotState()
{
    const juce::ScopedLock lock (patch.lock());

    storeTableDocuments();

    // Flushes the changed parameter values and copies the tree under the state's lock.
    auto copy = apvts.copyState();

    // A copy taken on another thread, or before the message thread has written them, must
    // not lose the pending documents or an unwritten clip bank (a new selection, the notes
    // of a take being recorded): they go into the copy, and stay pending.
    writePendingTableDocuments (copy);
    if (clipBankOwner.hasPendingState())
        writeClipStateTo (copy);

    return copy;
}
