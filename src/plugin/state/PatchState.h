#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <utility>

/** The patch's live state tree (the parameter tree's state, apvts.state) and the lock that
    guards it: a host saving or restoring on a thread of its own takes the lock, and every
    write from the message thread goes through it, so that a save never copies the tree
    mid-change. Never taken on the audio thread.

    The processor builds it first, so that the owners it builds after it can take the lock.
*/
class PatchState
{
public:
    /** The parameters are built after this object; only their tree is used, and only once
        they exist. */
    explicit PatchState (juce::AudioProcessorValueTreeState& parameters) noexcept : apvts (parameters) {}

    /** [any, not audio] Holds the lock of the live tree for the caller's scope: for an
        owner's or the processor's change of its data and its keys, which a host's save or
        restore must see whole. The lock is recursive. */
    [[nodiscard]] juce::ScopedLock hold() const noexcept { return juce::ScopedLock (stateLock); }
    /** [any, not audio] Tries the lock once for the caller's scope (isLocked() tells): for
        the housekeeping that skips its turn while a host's thread holds it. */
    [[nodiscard]] juce::ScopedTryLock tryHold() const noexcept { return juce::ScopedTryLock (stateLock); }
    /** The lock itself, for tests that hold it as a host's thread would. */
    juce::CriticalSection& lock() const noexcept { return stateLock; }

    /** [any, not audio] Sets one property of the live tree (no undo manager) under the lock:
        the editor's edits, and an owner's restore on a host's thread. */
    void setProperty (const juce::Identifier& name, const juce::var& value);
    /** [any, not audio] Removes one property of the live tree (no undo manager) under the lock. */
    void removeProperty (const juce::Identifier& name);

    /** [message] One property of the live tree, or fallback where it has none, read under
        the lock: the editor's one way to read the tree. While another thread holds the lock
        (a host's restore or prepare) it gives at once the value it read for that key last,
        so that a frame or a paint never waits and catches up on its next read; only a key
        never read before waits. Allocates the first time a key is read. */
    juce::var getProperty (const juce::Identifier& name, const juce::var& fallback) const;

    /** [message] Runs read under the lock and returns its result: for a copy of state that a
        host's restore on its own thread rewrites under the lock. Waits for that restore. */
    template <typename Read>
    auto readLocked (Read&& read) const
    {
        const juce::ScopedLock scoped (stateLock);
        return read();
    }

    /** [message] Runs read with the live tree (as a const juce::ValueTree&) under the lock
        and returns its result: for several keys read at once. Waits for a host's restore. */
    template <typename Read>
    auto readTree (Read&& read) const
    {
        const juce::ScopedLock scoped (stateLock);
        return read (std::as_const (apvts.state));
    }

    /** [any, not audio] The live tree's type, read under the lock. */
    juce::Identifier treeType() const;

    /** [message] Adds or removes a listener of the live tree: it stays on the handle that a
        restore points at a new tree, and is told of the change (valueTreeRedirected). */
    void addTreeListener (juce::ValueTree::Listener* listener);
    void removeTreeListener (juce::ValueTree::Listener* listener);

    /** [message, or a host's thread] Runs change with the live tree under the lock and
        returns its result: for an edit of several keys, or of a key and what an owner keeps
        beside it, that a host's save or restore must see whole or not at all. */
    template <typename Change>
    auto edit (Change&& change)
    {
        const juce::ScopedLock scoped (stateLock);
        return change (apvts.state);
    }

    /** [message] Runs read under a try-lock and returns true; while another thread holds the
        lock (a host's restore or prepare) returns false at once without running it, so a
        frame or a paint never waits. */
    template <typename Read>
    bool tryReadLocked (Read&& read) const
    {
        const juce::ScopedTryLock scoped (stateLock);
        if (! scoped.isLocked())
            return false;
        read();
        return true;
    }

    /** [any, not audio] Raises changeVersion(): the patch changed as a whole or in a part the
        editor's pages show (a restore, a count, the matrix, a drawn filter, an LFO shape).
        Lock-free and posts no message, so a host's restore on its own thread raises it too. */
    void announceChange() noexcept { changes.fetch_add (1, std::memory_order_relaxed); }
    /** [any] Moves with every announceChange(); the pages compare it in their frames. */
    std::uint32_t changeVersion() const noexcept { return changes.load (std::memory_order_relaxed); }

private:
    juce::AudioProcessorValueTreeState& apvts;
    std::atomic<std::uint32_t> changes { 0 };
    mutable juce::CriticalSection stateLock;

    /** The value getProperty read last for each key (void for a key the tree lacked). */
    mutable juce::NamedValueSet lastRead;
    mutable juce::SpinLock lastReadLock;

    JUCE_DECLARE_NON_COPYABLE (PatchState)
};
