/*
 * Holds an extra reference to each added object under one lock, and drops it in a sweep once the
 * count reads 1, meaning the pool's own reference is the last one left.
 */
#include "plugin/rt/KeepAlivePool.h"

void KeepAlivePool::add (juce::ReferenceCountedObject* object)
{
    const juce::ScopedLock sl (lock);
    if (object != nullptr)
        objects.addIfNotAlreadyThere (object);
}

void KeepAlivePool::sweep()
{
    const juce::ScopedLock sl (lock);
    // Going down, a removal shifts only entries already visited.
    for (int i = objects.size(); --i >= 0;)
    {
        // remove() also shrinks the storage once it is less than half used.
        if (objects.getObjectPointerUnchecked (i)->getReferenceCount() == 1)
            objects.remove (i);
    }
}

int KeepAlivePool::size() const
{
    const juce::ScopedLock sl (lock);
    return objects.size();
}

bool KeepAlivePool::contains (const juce::ReferenceCountedObject* object) const
{
    const juce::ScopedLock sl (lock);
    return objects.contains (object);
}
