#include "plugin/TavrinAudioProcessor.h"

#include "engine/mod/SyncedRate.h"
#include "fx/FxIrGenerator.h"
#include "fx/FxParamId.h"
#include "plugin/PlayedTables.h"
#include "plugin/rt/SnapshotKeepAlive.h"
#include "presets/GlobalPrefs.h"
#include "presets/PresetFolders.h"
#include "presets/PresetManager.h"

void TavrinAudioProcessor::timerCallback()
{
    // A host restores and prepares on a thread of its own, under the state's lock, while a
    // plug-in's message thread runs this tick beside it: the tick's work touches what they
    // rebuild, so it waits for the next turn instead. They do what the tick would have.
    const juce::ScopedTryLock lock (stateLock);
    if (! lock.isLocked())
        return;

    if (juce::Time::getMillisecondCounterHiRes() - tableDocEditTimeMs > 300.0)
        storeTableDocuments();

    if (midiMapDirty.exchange (false))
        storeMidiMap();

    updateConvolutionIrs (false);
    PlayedTables::prepare (*this);

    keepAlivePool.sweep();
}

void TavrinAudioProcessor::setOscSources (int oscillator, const OscSources& sources)
{
    oscillator = juce::jlimit (0, 2, oscillator);

    keepAlivePool.add (sources.sample.get());
    keepAlivePool.add (sources.multi.get());
    keepAlivePool.add (sources.userTable.get());

    const juce::SpinLock::ScopedLockType lock (contentLock);
    pendingOscSources[(size_t) oscillator] = sources;
}

void TavrinAudioProcessor::setNoiseCycle (NoiseCycle::Ptr noise)
{
    keepAlivePool.add (noise.get());

    const juce::SpinLock::ScopedLockType lock (contentLock);
    pendingNoise = noise;
}

PresetManager& TavrinAudioProcessor::getPresetManager()
{
    if (presetManager == nullptr)
    {
        // Set under the state lock: a host restore on its own thread reads the pointer there.
        auto created = std::make_unique<PresetManager> (*this);
        const juce::ScopedLock lock (stateLock);
        presetManager = std::move (created);
    }

    return *presetManager;
}

const float* TavrinAudioProcessor::getRemapTable (int oscillator) const noexcept
{
    return remapTables[(size_t) juce::jlimit (0, 2, oscillator)].current();
}

void TavrinAudioProcessor::storeMidiMap()
{
    const juce::ScopedLock lock (stateLock);

    juce::StringArray items;
    for (int cc = 0; cc < 128; ++cc)
    {
        const auto index = ccMap[(size_t) cc].load();
        if (juce::isPositiveAndBelow (index, rangedParameters.size()))
            items.add (juce::String (cc) + "=" + rangedParameters[index]->getParameterID());
    }

    apvts.state.setProperty ("glbMidiMap", items.joinIntoString (";"), nullptr);
}

//==============================================================================
double TavrinAudioProcessor::lfoRate (int lfo, double bpm) const noexcept
{
    const auto& refs = voiceParamRefs.lfo[(size_t) juce::jlimit (0, 14, lfo)];
    const auto scale = lfoScaleValue.load (std::memory_order_relaxed);

    if (ParamRead::on (refs.sync))
    {
        const auto beats = syncedRateBeats (refs, modulatedParameter (refs.beat));
        return (engLfoRate ? scale : 1.0f) * (bpm / 60.0) / beats;
    }

    return modulatedParameter (refs.rate) * scale;
}
