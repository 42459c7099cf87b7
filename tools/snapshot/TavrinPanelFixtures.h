#pragma once

#include "ui/pages/lab/TavrinPanel.h"

/*  Fixed cloner panel states for looking at the panel in editor snapshots (the snapshot
    views "cloner-empty", "cloner-sound", "cloner-score50" and "cloner-score100"): switched
    on with no sound; a generated bell named "Bell" loaded, the prisms settled apart; and
    that sound after a search that reached a score of 0.5 or 1. No search runs and no file
    is read or written. Message thread only.
*/
namespace TavrinPanelFixtures
{
    bool isView (const juce::String& name);

    /** Puts the panel into the named state; nothing for other names. */
    void open (const juce::String& name, TavrinPanel& panel);
}
