#pragma once

#include <juce_core/juce_core.h>

/** The user's preference switches, one process-wide copy. */
namespace GlobalPrefs
{
    struct Values
    {
        bool prefMpeDefault = false;  ///< default of the MPE switch of a new instance
        bool prefLockQuality = false; ///< keep quality settings across preset loads
        bool prefLockTuning = false;  ///< keep the reference pitch across preset loads
        bool prefMpeBendX = true;
    };

    /** [any] A copy of the current preferences. */
    Values get();

    /** [message] Replaces the current preferences. */
    void set (const Values& values);
}
