#include "plugin/TavrinAudioProcessor.h"

#include "engine/mod/SyncedRate.h"
#include "fx/FxIrGenerator.h"
#include "fx/FxParamId.h"
#include "plugin/rt/SnapshotKeepAlive.h"
#include "presets/GlobalPrefs.h"
#include "presets/PresetFolders.h"
#include "presets/PresetManager.h"

void TavrinAudioProcessor::timerCallback()
{
    if (juce::Time::getMillisecondCounterHiRes() - tableDocEditTimeMs > 300.0)
        storeTableDocuments();

    if (midiMapDirty.exchange (false))
        storeMidiMap();

    updateConvolutionIrs (false);

    keepAlivePool.sweep();

    mpeBendX = GlobalPrefs::get().prefMpeBendX;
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
        auto manager = std::make_unique<PresetManager> (*this);
        manager->loadRatings (getPresetsRoot().getChildFile ("ratings.xml"));
        presetManager = std::move (manager);
    }

    return *presetManager;
}

const float* TavrinAudioProcessor::getRemapTable (int oscillator) const noexcept
{
    return remapTables[(size_t) juce::jlimit (0, 2, oscillator)].current();
}

//==============================================================================
namespace
{
    juce::String encodeTableDocument (const juce::String& name, const std::vector<std::vector<float>>& frames)
    {
        juce::MemoryOutputStream out;
        out.writeString (name);
        out.writeInt ((int) frames.size());
        for (const auto& frame : frames)
        {
            out.writeInt ((int) frame.size());
            out.write (frame.data(), frame.size() * sizeof (float));
        }
        return out.getMemoryBlock().toBase64Encoding();
    }

    juce::Identifier tableDocKey (int osc) { return "osc" + juce::String (osc + 1) + "TableDoc"; }
}

void TavrinAudioProcessor::storeTableDocuments()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
        return;

    const juce::ScopedLock lock (stateLock);

    for (int osc = 0; osc < 3; ++osc)
    {
        if (! tableDocChanged[(size_t) osc])
            continue;

        tableDocChanged[(size_t) osc] = false;
        apvts.state.setProperty (tableDocKey (osc), encodeTableDocument (tableDocNames[(size_t) osc], tableDocFrames[(size_t) osc]), nullptr);
        tableDocFrames[(size_t) osc].clear();
        tableDocFrames[(size_t) osc].shrink_to_fit();
    }
}

void TavrinAudioProcessor::writePendingTableDocuments (juce::ValueTree& copy) const
{
    for (int osc = 0; osc < 3; ++osc)
        if (tableDocChanged[(size_t) osc])
            copy.setProperty (tableDocKey (osc), encodeTableDocument (tableDocNames[(size_t) osc], tableDocFrames[(size_t) osc]), nullptr);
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

void TavrinAudioProcessor::updateConvolutionIrs (bool force)
{
    constexpr int convolveType = 16;
    const auto rate = getSampleRate() > 0.0 ? getSampleRate() : 48000.0;

    for (int bus = 0; bus < Fx::numRacks; ++bus)
    {
        for (int instance = 0; instance < Fx::numInstances; ++instance)
        {
            const auto value = [&] (const char* suffix)
            {
                const auto* raw = apvts.getRawParameterValue (Fx::paramId (convolveType, suffix, bus, instance));
                jassert (raw != nullptr);
                return raw != nullptr ? raw->load() : 0.0f;
            };

            if (value ("On") < 0.5f)
                continue;

            Fx::IrSettings settings;
            settings.kind = juce::jlimit (0, Fx::userIrKind, (int) value ("IR"));
            settings.size = value ("Size");
            settings.tone = value ("Tone");
            settings.minimumPhase = value ("Min") > 0.5f;
            settings.attack = value ("Attack");
            settings.decay = value ("Decay");
            settings.damp = value ("Damp");

            // The user's file is not embedded yet: "User IR" has no file audio.
            const juce::AudioBuffer<float>* fileAudio = nullptr;
            const auto fileRate = 0.0;
            const auto fileSamples = fileAudio != nullptr ? fileAudio->getNumSamples() : 0;

            const auto signature = juce::StringArray { juce::String (settings.kind), juce::String (settings.size),
                                                       juce::String (settings.tone), settings.minimumPhase ? "1" : "0",
                                                       juce::String (settings.attack), juce::String (settings.decay),
                                                       juce::String (settings.damp), juce::String (rate),
                                                       juce::String (fileSamples), juce::String (fileRate) }
                                       .joinIntoString ("|");

            auto& unit = fxBuses[(size_t) bus].bank (instance).getConvolve();
            if (! force && signature == unit.getSignature())
                continue;

            unit.setSignature (signature);
            unit.setImpulseResponse (Fx::buildImpulseResponse (settings, rate, fileAudio, fileRate), rate);
        }
    }
}

//==============================================================================
void TavrinAudioProcessor::publishClipBank()
{
    auto bank = std::make_shared<ClipAdv::Bank>();
    bank->clips = clips;
    std::shared_ptr<const ClipAdv::Bank> snapshot = std::move (bank);

    keepSnapshotAlive (clipBankKeepAlive, snapshot);

    {
        const SpinFlag::ScopedEnter enter (clipFlag);
        clipBankSnapshot = snapshot;
    }

    selectedClipSeen.store (selectedClip);
    ++clipBankVersion;
    ++clipChangeCounter;
}

void TavrinAudioProcessor::publishArpPatterns()
{
    auto bank = std::make_shared<ArpAdv::PatternBank>();
    bank->patterns = arpPatterns;
    std::shared_ptr<const ArpAdv::PatternBank> snapshot = std::move (bank);

    keepSnapshotAlive (patternBankKeepAlive, snapshot);

    {
        const SpinFlag::ScopedEnter enter (patternFlag);
        patternBankSnapshot = snapshot;
    }

    ++patternBankVersion;
}

void TavrinAudioProcessor::pushArpSlotParams()
{
    {
        const juce::SpinLock::ScopedLockType lock (arpLock);
        arpBankCopy = arpBank;
    }
    ++arpBankVersion;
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
