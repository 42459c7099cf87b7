#pragma once

#include <juce_core/juce_core.h>

/** Keeps content that the audio thread may hold alive until only the pool holds it.

    Content is added here before it is handed to the audio thread; sweep(), run by the
    processor's timer, drops every object whose only remaining reference is the pool's, so
    the last release of sound content happens on the message thread, never on the audio
    thread. Touched on the message thread only; reference counts themselves are atomic.
*/
class KeepAlivePool
{
public:
    KeepAlivePool() = default;

    /** [message] Takes a reference to the object unless the pool holds it already. Allocates. */
    void add (juce::ReferenceCountedObject* object);

    /** [message] Releases, from the last entry down, every object only the pool still holds,
        shrinking the storage when it becomes less than half used. */
    void sweep();

    int size() const noexcept { return objects.size(); }
    bool contains (const juce::ReferenceCountedObject* object) const noexcept { return objects.contains (object); }

private:
    juce::ReferenceCountedArray<juce::ReferenceCountedObject> objects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KeepAlivePool)
};
