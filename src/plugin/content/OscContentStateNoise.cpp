/*
 * Builds the noise source's sampled sound from a library entry, an audio file, a cycle or audio
 * embedded in the patch, and publishes it through the setNoiseCycle overload that takes a pointer.
 * The loaders then record where the sound came from under the state lock, leaving one of
 * "noiseFactory", "noiseFile" and "noiseCustom", and set the noise parameters after releasing it.
 * Restoring reads those keys and runs the same loaders again, putting back the parameters they
 * change. The queries read the pending noise under contentLock, or the state keys under the state
 * lock.
 */
#include "plugin/content/OscContentState.h"

#include "content/AudioCleaning.h"
#include "params/ParamIds.h"

#include "content/AudioFileReader.h"
#include "content/NoiseSources.h"
#include "engine/tables/NoiseLibrary.h"
#include "plugin/params/PlainValues.h"

// The noise source's sampled sounds: library noises, noise files (optionally embedded in
// the patch), wavetable cycles, their state keys and their restore.

namespace
{
    constexpr double noiseFileSeconds = 30.0;
    constexpr int shortestNoiseFile = 16;
    constexpr int shortestCycle = 4;
    constexpr float sampleNoiseType = 5.0f; // "Sample / Custom"

    // The "noiseEmbed" switch is deliberately not listed: it outlives a change of source, so the
    // next noise file loaded is embedded again.
    const char* const embedKeys[] = { "noiseEmbedData", "noiseEmbedRate", "noiseEmbedName" };

    /** Puts the listed parameters back to the values they had when this was made. */
    struct RememberedParameters
    {
        // Reads the values at construction, so it has to be made before the loader runs. Nothing
        // is put back on destruction; restore() must be called.
        RememberedParameters (juce::AudioProcessorValueTreeState& s, std::initializer_list<juce::String> ids)
            : state (s)
        {
            for (const auto& id : ids)
                values.push_back ({ id, PlainValues::raw (state, id) });
        }

        void restore()
        {
            for (const auto& [id, value] : values)
                PlainValues::set (state, id, value);
        }

        juce::AudioProcessorValueTreeState& state;
        std::vector<std::pair<juce::String, float>> values;
    };
}

bool OscContentState::hasEmbeddedNoise() const
{
    // Reads only the switch. It can be on while no audio is stored, for example after a library
    // noise was selected, which removes the embed keys but not the switch.
    const auto lock = patchState.hold();
    return (bool) apvts.state.getProperty ("noiseEmbed", false);
}

void OscContentState::selectFactoryNoise (int index)
{
    if (! juce::isPositiveAndBelow (index, numLibraryNoises))
        return;

    const auto& entry = noiseLibrary()[(size_t) index];

    NoiseCycle::Ptr noise (new NoiseCycle());
    noise->samples = generateLibraryNoise (index, noise->sampleRate);
    noise->cycle = false;
    noise->name = entry.name;
    setNoiseCycle (noise);

    {
        const auto lock = patchState.hold();
        patchState.setProperty ("noiseFactory", juce::String (entry.name));
        for (auto* key : { "noiseFile", "noiseCustom" })
            patchState.removeProperty (key);
        // Left behind, "noiseEmbedData" would make hasNoiseSample report a noise sample for a
        // library noise.
        for (auto* key : embedKeys)
            patchState.removeProperty (key);
    }

    PlainValues::set (apvts, ParamIds::noiseType.getParamID(), sampleNoiseType);
    PlainValues::set (apvts, ParamIds::noiseOn.getParamID(), 1.0f);
    PlainValues::set (apvts, ParamIds::noiseOneShot.getParamID(), entry.oneShot ? 1.0f : 0.0f);
}

juce::String OscContentState::loadNoiseFile (const juce::File& file)
{
    NoiseCycle::Ptr noise (new NoiseCycle());
    auto damaged = 0;
    // A file of 15 samples is refused, one of 16 is accepted. Returning here leaves the previous
    // noise, its keys and the parameters untouched, since nothing has been published yet.
    if (! readAudioFile (file, noise->samples, noise->sampleRate, noiseFileSeconds, nullptr, &damaged)
        || (int) noise->samples.size() < shortestNoiseFile)
        return "Could not read " + AudioFileReader::fileName (file.getFullPathName());

    noise->cycle = false;
    noise->name = AudioFileReader::fileNameWithoutExtension (file.getFullPathName());
    NoiseSources::normalisePeak (noise->samples);
    setNoiseCycle (noise);

    {
        const auto lock = patchState.hold();
        patchState.setProperty ("noiseFile", file.getFullPathName());
        for (auto* key : { "noiseCustom", "noiseFactory" })
            patchState.removeProperty (key);
        // Audio embedded from the previous file must go even when embedding is off, because
        // restoreNoiseSource prefers embedded audio to the file and would bring back the old
        // sound.
        for (auto* key : embedKeys)
            patchState.removeProperty (key);
    }

    // Has to follow both steps above: it encodes the noise just published and does nothing while
    // "noiseFile" is empty.
    embedNoiseFile();

    PlainValues::set (apvts, ParamIds::noiseType.getParamID(), sampleNoiseType);
    PlainValues::set (apvts, ParamIds::noiseOn.getParamID(), 1.0f);
    // The noise is already loaded here, so any text concerns damaged values counted by the reader,
    // not a failed load.
    return AudioCleaning::note (damaged, AudioFileReader::fileName (file.getFullPathName()));
}

void OscContentState::embedNoiseFile()
{
    if (! hasEmbeddedNoise())
        return;

    // Lock order is state lock first, contentLock inside it. Code taking them the other way round
    // could deadlock with this.
    const auto lock = patchState.hold();
    const auto& state = apvts.state;
    if (state.getProperty ("noiseFile").toString().isEmpty())
        return;

    NoiseCycle::Ptr noise;
    {
        // Held only to copy the reference. Encoding under it would make the audio thread's single
        // try fail for longer.
        const juce::SpinLock::ScopedLockType content (contentLock);
        noise = pendingNoise;
    }

    // A cycle is never embedded; its samples are already in the patch as "noiseCustom".
    if (noise == nullptr || noise->cycle || noise->samples.empty())
        return;

    patchState.setProperty ("noiseEmbedData", NoiseSources::encodeEmbedded (noise->samples));
    patchState.setProperty ("noiseEmbedRate", noise->sampleRate);
    patchState.setProperty ("noiseEmbedName", noise->name);
}

void OscContentState::setNoiseEmbed (bool on)
{
    {
        const auto lock = patchState.hold();
        // Written before embedNoiseFile runs, which returns at once while the switch is off.
        // Without a noise file the switch just stays on until loadNoiseFile uses it.
        patchState.setProperty ("noiseEmbed", on);
        if (! on)
            for (auto* key : embedKeys)
                patchState.removeProperty (key);
    }

    if (on)
        embedNoiseFile();
}

void OscContentState::setNoiseCycle (const std::vector<float>& samples, bool select)
{
    if ((int) samples.size() < shortestCycle)
        return;

    NoiseCycle::Ptr noise (new NoiseCycle());
    noise->samples = samples;
    noise->name = "Wavetable cycle";
    noise->cycle = true;
    noise->sampleRate = 44100.0;
    NoiseSources::normalisePeak (noise->samples);
    setNoiseCycle (noise);

    {
        const auto lock = patchState.hold();
        // Encodes the normalised copy, so the patch stores the samples that play rather than the
        // caller's.
        patchState.setProperty ("noiseCustom", NoiseSources::encodeCycle (noise->samples));
        for (auto* key : { "noiseFile", "noiseFactory" })
            patchState.removeProperty (key);
        for (auto* key : embedKeys)
            patchState.removeProperty (key);
    }

    if (select)
    {
        PlainValues::set (apvts, ParamIds::noiseType.getParamID(), sampleNoiseType);
        PlainValues::set (apvts, ParamIds::noiseOn.getParamID(), 1.0f);
    }
}

// Publishes the embedded audio without touching keys or parameters, so callers need not remember
// any. If decoding fails it returns false and the current noise stays.
bool OscContentState::restoreEmbeddedNoise()
{
    NoiseCycle::Ptr noise (new NoiseCycle());
    {
        const auto lock = patchState.hold();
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

void OscContentState::restoreNoiseSource()
{
    // Copied out first because the loaders below rewrite these keys, each removing the other two.
    juce::String custom, factory, file;
    {
        const auto lock = patchState.hold();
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
            // Library noises are saved by name, not index: reordering the library is harmless, but
            // a renamed entry is no longer found by patches that hold the old name.
            if (factory == noiseLibrary()[(size_t) i].name)
            {
                // selectFactoryNoise switches the noise on and sets its type and one-shot mode. A
                // patch saved with noiseOn at 0 would come back at 1 without this.
                RememberedParameters kept (apvts, { ParamIds::noiseType.getParamID(), ParamIds::noiseOn.getParamID(), ParamIds::noiseOneShot.getParamID() });
                selectFactoryNoise (i);
                kept.restore();
                break;
            }
        }
    }

    // Embedded audio is tried first, so the patch sounds the same where the file is missing; the
    // path is checked only when decoding fails.
    if (file.isNotEmpty() && ! restoreEmbeddedNoise()
        && juce::File::isAbsolutePath (file) && juce::File (file).existsAsFile())
    {
        // One-shot is not remembered here because loadNoiseFile leaves it alone.
        RememberedParameters kept (apvts, { ParamIds::noiseType.getParamID(), ParamIds::noiseOn.getParamID() });
        loadNoiseFile (juce::File (file));
        kept.restore();
    }
}

juce::String OscContentState::getNoiseName() const
{
    const juce::SpinLock::ScopedLockType lock (contentLock);
    return pendingNoise != nullptr ? pendingNoise->name : juce::String();
}

bool OscContentState::isNoiseSample() const
{
    const juce::SpinLock::ScopedLockType lock (contentLock);
    // False both for a wavetable cycle and when there is no noise at all.
    return pendingNoise != nullptr && ! pendingNoise->cycle;
}

std::vector<float> OscContentState::getNoiseOverview (int count) const
{
    // The reference keeps the samples alive after the lock is released, so the overview is
    // computed without blocking the hand-off to the audio thread.
    NoiseCycle::Ptr noise;
    {
        const juce::SpinLock::ScopedLockType lock (contentLock);
        noise = pendingNoise;
    }

    if (noise == nullptr || noise->cycle)
        return {};
    return NoiseSources::overview (noise->samples, count);
}

NoiseCycle::Ptr OscContentState::getNoiseSource() const
{
    const juce::SpinLock::ScopedLockType lock (contentLock);
    return pendingNoise;
}

juce::File OscContentState::getNoiseFile() const
{
    // juce::File expects an absolute path, so a relative or empty one gives an empty File. Whether
    // the file exists is not checked.
    const auto path = patchState.getProperty ("noiseFile", {}).toString();
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

bool OscContentState::hasNoiseSample() const
{
    // One hold covers both keys, so a restore on another thread cannot change the state between
    // the two reads.
    const auto lock = patchState.hold();
    return apvts.state.getProperty ("noiseFile").toString().isNotEmpty() || apvts.state.hasProperty ("noiseEmbedData");
}
