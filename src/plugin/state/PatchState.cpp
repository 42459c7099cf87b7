/*
 * Guards the live tree with one lock for reads, writes and listener changes, and remembers values
 * already read so that getProperty can answer while another thread holds that lock. ValueTree
 * calls its listeners synchronously, so they run inside the lock on the writing thread.
 */
#include "plugin/state/PatchState.h"

void PatchState::setProperty (const juce::Identifier& name, const juce::var& value)
{
    const juce::ScopedLock scoped (stateLock);
    apvts.state.setProperty (name, value, nullptr);
}

void PatchState::removeProperty (const juce::Identifier& name)
{
    const juce::ScopedLock scoped (stateLock);
    apvts.state.removeProperty (name, nullptr);
}

juce::var PatchState::getProperty (const juce::Identifier& name, const juce::var& fallback) const
{
    juce::var value;
    auto known = false;
    {
        const juce::ScopedTryLock scoped (stateLock);
        if (scoped.isLocked())
        {
            value = apvts.state.getProperty (name);
            known = true;
        }
    }

    {
        // The state lock is already released here; further down the two are nested with the state
        // lock outside. Keep that order, as the reverse nesting could deadlock.
        const juce::SpinLock::ScopedLockType remembered (lastReadLock);
        if (known)
            lastRead.set (name, value);
        else if (const auto* last = lastRead.getVarPointer (name))
        {
            value = *last;
            known = true;
        }
    }

    if (! known)
    {
        const juce::ScopedLock scoped (stateLock);
        value = apvts.state.getProperty (name);
        const juce::SpinLock::ScopedLockType remembered (lastReadLock);
        lastRead.set (name, value);
    }

    // The fallback is applied here and not remembered, so each caller gets its own for a key the
    // tree lacks.
    return value.isVoid() ? fallback : value;
}

juce::Identifier PatchState::treeType() const
{
    const juce::ScopedLock scoped (stateLock);
    return apvts.state.getType();
}

void PatchState::addTreeListener (juce::ValueTree::Listener* listener)
{
    const juce::ScopedLock scoped (stateLock);
    apvts.state.addListener (listener);
}

void PatchState::removeTreeListener (juce::ValueTree::Listener* listener)
{
    const juce::ScopedLock scoped (stateLock);
    apvts.state.removeListener (listener);
}
