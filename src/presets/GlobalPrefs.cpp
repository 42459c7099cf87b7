/*
 * Keeps one process-wide set of preference switches, copied in and out whole under a spin lock, so
 * a reader never sees a half-replaced set.
 */
#include "presets/GlobalPrefs.h"

namespace GlobalPrefs
{
    namespace
    {
        struct Shared
        {
            juce::SpinLock lock;
            Values values;
        };

        Shared& shared()
        {
            // Built on first use; C++ guards this initialisation against threads racing, so get()
            // and set() may be called in either order.
            static Shared s;
            return s;
        }
    }

    Values get()
    {
        auto& s = shared();
        const juce::SpinLock::ScopedLockType sl (s.lock);
        return s.values;
    }

    void set (const Values& values)
    {
        auto& s = shared();
        const juce::SpinLock::ScopedLockType sl (s.lock);
        s.values = values;
    }
}
