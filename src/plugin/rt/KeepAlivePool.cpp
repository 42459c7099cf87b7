#include "plugin/rt/KeepAlivePool.h"

void KeepAlivePool::add (juce::ReferenceCountedObject* object)
{
    if (object != nullptr)
        objects.addIfNotAlreadyThere (object);
}

void KeepAlivePool::sweep()
{
    for (int i = objects.size(); --i >= 0;)
    {
        // remove() also shrinks the storage once it is less than half used.
        if (objects.getObjectPointerUnchecked (i)->getReferenceCount() == 1)
            objects.remove (i);
    }
}
