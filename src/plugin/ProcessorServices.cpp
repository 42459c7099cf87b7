#include "plugin/ProcessorSubsystems.h"

#include "engine/mod/SyncedRate.h"
#include "fx/FxIrGenerator.h"
#include "fx/FxParamId.h"
#include "plugin/PlayedPages.h"
#include "plugin/PlayedTables.h"
#include "plugin/rt/SnapshotKeepAlive.h"
#include "platform/GlobalPrefs.h"
#include "platform/PresetFolders.h"

void TavrinAudioProcessor::timerCallback()
{
    // A host restores and prepares on a thread of its own, under the state's lock, while a
    // plug-in's message thread runs this tick beside it: the tick's work touches what they
    // rebuild, so it waits for the next turn instead. They do what the tick would have.
    const auto lock = patch.tryHold();
    if (! lock.isLocked())
        return;

    sub->oscContent.storeSettledTableDocuments();

    sub->midiMapState.storeLearned();

    // The audio thread asks for the Convolve units' responses itself; here the editor's
    // drawing copies of what was built are taken.
    sub->rackState.collectConvolutionResponses();
    PlayedTables::prepare (*this);
    PlayedPages::commit (*this);

    sub->oscContent.sweepKeepAlive();
}

void TavrinAudioProcessor::attachPresetLibrary (std::unique_ptr<PresetLibraryLink> library)
{
    jassert (presetLibrary == nullptr);

    // Set under the state lock: a host restore on its own thread reads the pointer there.
    // One attached before would go only after the lock is released.
    {
        const auto lock = patch.hold();
        std::swap (presetLibrary, library);
    }
}

//==============================================================================
double TavrinAudioProcessor::lfoRate (int lfo, double bpm) const noexcept
{
    const auto& refs = sub->voiceParamRefs.lfo[(size_t) juce::jlimit (0, 14, lfo)];
    const auto scale = sub->engineSettings.getLfoScale();

    if (ParamRead::on (refs.sync))
    {
        const auto beats = syncedRateBeats (refs, modulatedParameter (refs.beat));
        return (sub->engineSettings.isLfoRateOption() ? scale : 1.0f) * (bpm / 60.0) / beats;
    }

    return modulatedParameter (refs.rate) * scale;
}
