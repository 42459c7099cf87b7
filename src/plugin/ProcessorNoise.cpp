/*
 * Gives the noise source its sample from a library noise, an audio file or a wavetable cycle, and
 * records in the patch state which one it was. Each loader builds a new NoiseCycle, hands it to
 * setNoiseCycle, writes its own state key and removes the keys of the others. restoreNoiseSource
 * runs the same loaders from the stored keys, but keeps the parameter values the patch came with.
 * stateLock guards the state tree, and contentLock guards the pendingNoise pointer.
 */
#include "plugin/TavrinAudioProcessor.h"

#include "content/AudioCleaning.h"

#include "content/AudioFileReader.h"
#include "content/NoiseSources.h"
#include "engine/tables/NoiseLibrary.h"

// The noise source's sampled sounds: library noises, noise files (optionally embedded in
// the patch), wavetable cycles, their state keys and their restore.

namespace
{
    constexpr double noiseFileSeconds = 30.0;
    constexpr int shortestNoiseFile = 16;
    constexpr int shortestCycle = 4;
    constexpr float sampleNoiseType = 5.0f; // "Sample / Custom"

    // These describe one embedded sound and are removed together. A leftover set would win over a
    // newly chosen file, because restoreNoiseSource tries embedded data before the path.
    const char* const embedKeys[] = { "noiseEmbedData", "noiseEmbedRate", "noiseEmbedName" };

    // Takes the value in the parameter's own units and normalises it, as setValueNotifyingHost
    // expects 0..1. An unknown id is ignored.
    void setPlainValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value)
    {
        if (auto* parameter = state.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Raw values are in the same plain units that setPlainValue takes, so a value read here can be
    // written back unchanged.
    float rawValue (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    {
        const auto* raw = state.getRawParameterValue (id);
        return raw != nullptr ? raw->load() : 0.0f;
    }

    /** Puts the listed parameters back to the values they had when this was made. */
    struct RememberedParameters
    {
        // The values are read at construction, so this must be made before the call that
        // overwrites them. Nothing is put back until restore() is called; there is no destructor
        // that does it.
        RememberedParameters (juce::AudioProcessorValueTreeState& s, std::initializer_list<const char*> ids)
            : state (s)
        {
            for (auto* id : ids)
                values.push_back ({ id, rawValue (state, id) });
        }

        void restore()
        {
            for (const auto& [id, value] : values)
                setPlainValue (state, id, value);
        }

        juce::AudioProcessorValueTreeState& state;
        std::vector<std::pair<juce::String, float>> values;
    };
}

bool TavrinAudioProcessor::hasEmbeddedNoise() const
{
    const juce::ScopedLock lock (stateLock);
    return (bool) apvts.state.getProperty ("noiseEmbed", false);
}

void TavrinAudioProcessor::selectFactoryNoise (int index)
{
    // A bad index returns before the sound, the state or a parameter is touched.
    if (! juce::isPositiveAndBelow (index, numLibraryNoises))
        return;

    const auto& entry = noiseLibrary()[(size_t) index];

    NoiseCycle::Ptr noise (new NoiseCycle());
    noise->samples = generateLibraryNoise (index, noise->sampleRate);
    noise->cycle = false;
    noise->name = entry.name;
    setNoiseCycle (noise);

    {
        const juce::ScopedLock lock (stateLock);
        auto& state = apvts.state;
        // The name is stored rather than the index, so the entry is still found if the library's
        // order changes; restoreNoiseSource compares names.
        state.setProperty ("noiseFactory", juce::String (entry.name), nullptr);
        for (auto* key : { "noiseFile", "noiseCustom" })
            state.removeProperty (key, nullptr);
        for (auto* key : embedKeys)
            state.removeProperty (key, nullptr);
    }

    // Set after the lock scope has closed, because notifying the host runs listeners that should
    // not run under this function's hold on stateLock.
    setPlainValue (apvts, "noiseType", sampleNoiseType);
    setPlainValue (apvts, "noiseOn", 1.0f);
    setPlainValue (apvts, "noiseOneShot", entry.oneShot ? 1.0f : 0.0f);
}

juce::String TavrinAudioProcessor::loadNoiseFile (const juce::File& file)
{
    NoiseCycle::Ptr noise (new NoiseCycle());
    auto damaged = 0;
    // Both checks come before the current noise and the state are changed, so a refused file
    // leaves everything as it was.
    if (! readAudioFile (file, noise->samples, noise->sampleRate, noiseFileSeconds, nullptr, &damaged)
        || (int) noise->samples.size() < shortestNoiseFile)
        return "Could not read " + AudioFileReader::fileName (file.getFullPathName());

    noise->cycle = false;
    noise->name = AudioFileReader::fileNameWithoutExtension (file.getFullPathName());
    NoiseSources::normalisePeak (noise->samples);
    setNoiseCycle (noise);

    {
        const juce::ScopedLock lock (stateLock);
        auto& state = apvts.state;
        state.setProperty ("noiseFile", file.getFullPathName(), nullptr);
        for (auto* key : { "noiseCustom", "noiseFactory" })
            state.removeProperty (key, nullptr);
        for (auto* key : embedKeys)
            state.removeProperty (key, nullptr);
    }

    // Must follow both setNoiseCycle and the writing of "noiseFile": embedNoiseFile encodes
    // pendingNoise and does nothing without a stored path. It must also follow the removal of the
    // embed keys, or its result would be erased.
    embedNoiseFile();

    setPlainValue (apvts, "noiseType", sampleNoiseType);
    setPlainValue (apvts, "noiseOn", 1.0f);
    // The file has been accepted by now, so unlike the earlier message this text does not mean
    // that loading failed.
    return AudioCleaning::note (damaged, AudioFileReader::fileName (file.getFullPathName()));
}

void TavrinAudioProcessor::embedNoiseFile()
{
    if (! hasEmbeddedNoise())
        return;

    const juce::ScopedLock lock (stateLock);
    auto& state = apvts.state;
    // Only file sounds are embedded. A library noise is found again by its name, and a cycle is
    // already stored whole in "noiseCustom".
    if (state.getProperty ("noiseFile").toString().isEmpty())
        return;

    NoiseCycle::Ptr noise;
    {
        // The spin lock covers just the pointer copy; the encoding below runs without it. The
        // order is stateLock, then contentLock, and no function here nests them the other way
        // round.
        const juce::SpinLock::ScopedLockType content (contentLock);
        noise = pendingNoise;
    }

    if (noise == nullptr || noise->cycle || noise->samples.empty())
        return;

    state.setProperty ("noiseEmbedData", NoiseSources::encodeEmbedded (noise->samples), nullptr);
    state.setProperty ("noiseEmbedRate", noise->sampleRate, nullptr);
    state.setProperty ("noiseEmbedName", noise->name, nullptr);
}

void TavrinAudioProcessor::setNoiseEmbed (bool on)
{
    {
        const juce::ScopedLock lock (stateLock);
        apvts.state.setProperty ("noiseEmbed", on, nullptr);
        // Switching embedding off discards the stored audio at once, leaving only the file path to
        // restore from.
        if (! on)
            for (auto* key : embedKeys)
                apvts.state.removeProperty (key, nullptr);
    }

    // The flag has to be stored before this call, since embedNoiseFile reads it back and returns
    // when it is off.
    if (on)
        embedNoiseFile();
}

// Fewer than 4 samples are ignored. With select false the parameters stay untouched, which is how
// a patch restore uses it.
void TavrinAudioProcessor::setNoiseCycle (const std::vector<float>& samples, bool select)
{
    if ((int) samples.size() < shortestCycle)
        return;

    NoiseCycle::Ptr noise (new NoiseCycle());
    noise->samples = samples;
    noise->name = "Wavetable cycle";
    noise->cycle = true;
    noise->sampleRate = 44100.0;
    // Works on the copy, so the caller's samples keep their level; the state below receives the
    // normalised ones.
    NoiseSources::normalisePeak (noise->samples);
    setNoiseCycle (noise);

    {
        const juce::ScopedLock lock (stateLock);
        auto& state = apvts.state;
        state.setProperty ("noiseCustom", NoiseSources::encodeCycle (noise->samples), nullptr);
        for (auto* key : { "noiseFile", "noiseFactory" })
            state.removeProperty (key, nullptr);
        for (auto* key : embedKeys)
            state.removeProperty (key, nullptr);
    }

    if (select)
    {
        setPlainValue (apvts, "noiseType", sampleNoiseType);
        setPlainValue (apvts, "noiseOn", 1.0f);
    }
}

// Returns false when the stored data does not decode. Decoding goes into a fresh object, so the
// current noise then stays in place.
bool TavrinAudioProcessor::restoreEmbeddedNoise()
{
    NoiseCycle::Ptr noise (new NoiseCycle());
    {
        const juce::ScopedLock lock (stateLock);
        const auto& state = apvts.state;
        if (! NoiseSources::decodeEmbedded (state.getProperty ("noiseEmbedData").toString(), noise->samples))
            return false;

        noise->sampleRate = NoiseSources::embeddedRate (state.getProperty ("noiseEmbedRate"));
        noise->name = state.getProperty ("noiseEmbedName", "Embedded").toString();
    }

    noise->cycle = false;
    setNoiseCycle (noise);
    return true;
}

void TavrinAudioProcessor::restoreNoiseSource()
{
    juce::String custom, factory, file;
    {
        // All three keys are copied before any loader runs, because each loader removes the keys
        // of the other sources from the state.
        const juce::ScopedLock lock (stateLock);
        custom = apvts.state.getProperty ("noiseCustom").toString();
        factory = apvts.state.getProperty ("noiseFactory").toString();
        file = apvts.state.getProperty ("noiseFile").toString();
    }

    if (std::vector<float> cycle; NoiseSources::decodeCycle (custom, cycle))
        setNoiseCycle (cycle, false);

    if (factory.isNotEmpty())
    {
        for (int i = 0; i < numLibraryNoises; ++i)
        {
            if (factory == noiseLibrary()[(size_t) i].name)
            {
                // selectFactoryNoise switches the noise on and sets its type and one-shot mode. A
                // patch saved with "noiseOn" at 0 would come back at 1 without this.
                RememberedParameters kept (apvts, { "noiseType", "noiseOn", "noiseOneShot" });
                selectFactoryNoise (i);
                kept.restore();
                break;
            }
        }
    }

    // The embedded copy is tried first, so the patch still sounds where the file is absent. The
    // path is used only when that fails, and must be absolute before a juce::File is made from it.
    if (file.isNotEmpty() && ! restoreEmbeddedNoise()
        && juce::File::isAbsolutePath (file) && juce::File (file).existsAsFile())
    {
        // "noiseOneShot" is not listed here because loadNoiseFile does not set it.
        RememberedParameters kept (apvts, { "noiseType", "noiseOn" });
        loadNoiseFile (juce::File (file));
        kept.restore();
    }
}

juce::String TavrinAudioProcessor::getNoiseName() const
{
    const juce::SpinLock::ScopedLockType lock (contentLock);
    return pendingNoise != nullptr ? pendingNoise->name : juce::String();
}

// True for library noises as well as files; false for a wavetable cycle or when there is no noise.
bool TavrinAudioProcessor::isNoiseSample() const
{
    const juce::SpinLock::ScopedLockType lock (contentLock);
    return pendingNoise != nullptr && ! pendingNoise->cycle;
}

std::vector<float> TavrinAudioProcessor::getNoiseOverview (int count) const
{
    NoiseCycle::Ptr noise;
    {
        const juce::SpinLock::ScopedLockType lock (contentLock);
        // Holding its own pointer lets the overview be computed after the spin lock is released,
        // even if the noise is replaced meanwhile.
        noise = pendingNoise;
    }

    if (noise == nullptr || noise->cycle)
        return {};
    return NoiseSources::overview (noise->samples, count);
}

TavrinAudioProcessor::NoiseCycle::Ptr TavrinAudioProcessor::getNoiseSource() const
{
    const juce::SpinLock::ScopedLockType lock (contentLock);
    return pendingNoise;
}

// Asks the state, not pendingNoise: it is true for a stored path even if that file could not be
// loaded, and false for a library noise, for which isNoiseSample is true.
bool TavrinAudioProcessor::hasNoiseSample() const
{
    const juce::ScopedLock lock (stateLock);
    return apvts.state.getProperty ("noiseFile").toString().isNotEmpty() || apvts.state.hasProperty ("noiseEmbedData");
}
