#pragma once

#include "plugin/mod/ModMatrixState.h"

#include <vector>

/** The audio-side hand-off of a ModMatrixState, for tests that check what the block takes. */
struct ModMatrixStateAccess
{
    /** The slots the audio thread would take now, read under the hand-off lock. */
    static std::vector<Mod::Slot> published (ModMatrixState& m)
    {
        const juce::SpinLock::ScopedLockType lock (m.modSlotsLock);
        return { m.modSlots.begin(), m.modSlots.begin() + m.modSlotCount };
    }

    static int publishedCount (ModMatrixState& m)
    {
        const juce::SpinLock::ScopedLockType lock (m.modSlotsLock);
        return m.modSlotCount;
    }

    /** True while a published list waits for the block. */
    static bool dirty (const ModMatrixState& m) { return m.modSlotsDirty.load(); }
    static void setDirty (ModMatrixState& m, bool dirty) { m.modSlotsDirty = dirty; }

    /** The lock a publish holds while it copies; a test holds it as a concurrent publish would. */
    static juce::SpinLock& lock (ModMatrixState& m) { return m.modSlotsLock; }
};
