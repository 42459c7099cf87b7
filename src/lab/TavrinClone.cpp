#include "lab/TavrinClone.h"

#include "plugin/TavrinAudioProcessor.h"

TavrinClone::TavrinClone() = default;

TavrinClone::~TavrinClone() = default;

void TavrinClone::resetToInitSound (TavrinAudioProcessor& processor)
{
    // The Init sound is the patch of a processor nobody has touched.
    TavrinAudioProcessor fresh;
    processor.applyState (fresh.apvts.copyState(), true);
}
