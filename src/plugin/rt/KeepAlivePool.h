#pragma once

#include <juce_core/juce_core.h>

/** Keeps content that the audio thread may hold alive until only the pool holds it.

    Content is added here before it is handed to the audio thread; sweep(), run by the
    processor's timer, drops every object whose only remaining reference is the pool's, so
    the last release of sound content happens off the audio thread. The editor's loaders and
    a host's restore on a thread of its own both add, so every member takes the pool's own
    lock; never touched on the audio thread. Reference counts themselves are atomic.
*/
class KeepAlivePool
{
public:
    KeepAlivePool() = default;

    /** [any, not audio] Takes a reference to the object unless the pool holds it already.
        Allocates. */
    void add (juce::ReferenceCountedObject* object);

    /** [any, not audio] Releases, from the last entry down, every object only the pool still
        holds, shrinking the storage when it becomes less than half used. */
    void sweep();

    /** [any, not audio] */
    int size() const;
    /** [any, not audio] */
    bool contains (const juce::ReferenceCountedObject* object) const;

private:
    juce::CriticalSection lock;
    juce::ReferenceCountedArray<juce::ReferenceCountedObject> objects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeepAlivePool)
};
