/*
 * Stops the cloner's worker threads on destruction and puts a processor back to the Init sound.
 */
#include "lab/TavrinClone.h"

#include "plugin/TavrinAudioProcessor.h"
#include "presets/PresetManager.h"

TavrinClone::TavrinClone() = default;

TavrinClone::~TavrinClone()
{
    // Members die in reverse order, so search and the locks would otherwise go before the workers
    // that use them.
    stopWorkers();
}

void TavrinClone::resetToInitSound (TavrinAudioProcessor& processor)
{
    PresetManager::of (processor).initSound (false);
}
