/*
 * Turns the current patch into a sample and a wavetable for one oscillator. resampleToWav drives
 * the steps: renderSoundOffline returns a stereo buffer, the near-silent tail is trimmed, and the
 * rest is written to a file. cutCycleFrames then slices the same trimmed length into frames, so
 * file and table come from one render. The oscillator is changed only once the file has been
 * written, so a silent render or a failed write leaves it as it was. Errors come back as text.
 */
#include "plugin/ProcessorSubsystems.h"

#include "platform/PresetFolders.h"

#include <cmath>

// Resampling the whole sound: the patch is rendered offline as one held note by a
// temporary processor, written as a WAV file, cut into a wavetable of single cycles and
// handed to one oscillator as its sample. The live audio path is never touched.

namespace
{
    constexpr int renderBlockSize = 512;            ///< samples
    constexpr int renderChannel = 1, renderNote = 60;
    constexpr juce::uint8 renderVelocity = 100;
    constexpr double noteSeconds = 2.0;
    constexpr double longestSeconds = 10.0;
    constexpr double quietSeconds = 0.25;
    constexpr float quietPeak = 1.0e-4f;            ///< linear
    constexpr float tailLevel = 1.0e-5f;            ///< linear
    constexpr int shortestResult = 64;              ///< samples
    constexpr double cycleHz = 261.6256;            ///< note 60
    constexpr int mostFrames = 256;
    constexpr int frameSize = 2048;
    constexpr float smallestFramePeak = 1.0e-6f;
    constexpr double fallbackRate = 48000.0;

    const juce::String silentSound ("The sound is silent: nothing to resample.");
}

//==============================================================================
juce::AudioBuffer<float> TavrinAudioProcessor::renderSoundOffline (double sampleRate)
{
    // The copy is applied before prepareToPlay, which then builds its buffers, responses and
    // random seeds for the sound that will be rendered.
    auto renderer = std::make_unique<TavrinAudioProcessor>();

    // The same copy a host save takes, so the render plays this sound.
    renderer->applyState (snapshotState(), false);
    renderer->setNonRealtime (true);
    renderer->prepareToPlay (sampleRate, renderBlockSize);

    const auto noteOffAt = (int) (noteSeconds * sampleRate);
    const auto longest = (int) (longestSeconds * sampleRate);
    const auto quietLimit = (int) (quietSeconds * sampleRate);

    std::array<std::vector<float>, 2> rendered;
    // The loop may run past the limit by part of a block: at 48000 Hz it makes up to 938 blocks,
    // 480256 samples, so one spare block is reserved.
    for (auto& channel : rendered)
        channel.reserve ((size_t) (longest + renderBlockSize));

    juce::AudioBuffer<float> block (2, renderBlockSize);
    juce::MidiBuffer midi;
    auto quiet = 0;

    for (int i = 0; i < longest; i += renderBlockSize)
    {
        midi.clear();
        if (i == 0)
            midi.addEvent (juce::MidiMessage::noteOn (renderChannel, renderNote, renderVelocity), 0);
        // The release falls inside a block, at its exact offset: at 48000 Hz it is due at sample
        // 96000, which is offset 256 of the block starting at 95744.
        if (i <= noteOffAt && noteOffAt < i + renderBlockSize)
            midi.addEvent (juce::MidiMessage::noteOff (renderChannel, renderNote), noteOffAt - i);

        block.clear();
        renderer->processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            rendered[(size_t) c].insert (rendered[(size_t) c].end(), block.getReadPointer (c), block.getReadPointer (c) + renderBlockSize);

        // Quiet counts only in blocks that start after the release, so a sound with a slow attack
        // is not cut off while the note is held.
        if (i > noteOffAt)
        {
            const auto peak = std::max (block.getMagnitude (0, 0, renderBlockSize), block.getMagnitude (1, 0, renderBlockSize));
            // One louder block starts the count again, so a short gap between echoes does not end
            // the render. At 48000 Hz it takes 24 quiet blocks in a row, 12288 samples, to pass
            // the limit of 12000.
            quiet = peak < quietPeak ? quiet + renderBlockSize : 0;
            if (quiet > quietLimit)
                break;
        }
    }

    renderer.reset();

    juce::AudioBuffer<float> audio (2, (int) rendered[0].size());
    for (int c = 0; c < 2; ++c)
        audio.copyFrom (c, 0, rendered[(size_t) c].data(), audio.getNumSamples());
    return audio;
}

std::vector<std::vector<float>> TavrinAudioProcessor::cutCycleFrames (const juce::AudioBuffer<float>& audio, int numSamples,
                                                                      double sampleRate)
{
    numSamples = juce::jlimit (0, audio.getNumSamples(), numSamples);
    const auto cycleLength = sampleRate / cycleHz;
    if (audio.getNumChannels() < 2 || numSamples < 2 || ! (cycleLength > 0.0))
        return {};

    // The two samples held back leave room for the interpolation's right-hand neighbour. At 48000
    // Hz a cycle is about 183.47 samples, so 96000 samples hold 523 cycles.
    const auto cycles = (int) std::floor ((numSamples - 2) / cycleLength);
    if (cycles - 1 < 1)
        return {};

    const auto frameCount = std::min (cycles - 1, mostFrames);
    const auto* left = audio.getReadPointer (0);
    const auto* right = audio.getReadPointer (1);
    const auto mono = [&] (int i) { return (left[i] + right[i]) * 0.5f; };

    std::vector<std::vector<float>> frames ((size_t) frameCount, std::vector<float> ((size_t) frameSize));
    auto peak = 0.0f;

    for (int j = 0; j < frameCount; ++j)
    {
        // With more cycles than frames, the frames spread from the first cycle to the last
        // complete one; otherwise they are consecutive cycles.
        const auto cycle = frameCount == 1 ? 0 : j * (cycles - 2) / (frameCount - 1);
        // The start stays fractional; rounding the cycle length to whole samples would make the
        // phase drift from frame to frame.
        const auto start = cycle * cycleLength;

        for (int k = 0; k < frameSize; ++k)
        {
            const auto position = start + k * cycleLength / frameSize;
            const auto index = std::min ((int) position, numSamples - 2);
            const auto fraction = (float) (position - index);
            const auto value = mono (index) + fraction * (mono (index + 1) - mono (index));
            frames[(size_t) j][(size_t) k] = value;
            peak = std::max (peak, std::abs (value));
        }
    }

    // One peak serves all frames, so their levels relative to each other survive. A nearly silent
    // set is left as it is rather than divided by almost zero.
    if (peak > smallestFramePeak)
        for (auto& frame : frames)
            for (auto& s : frame)
                s /= peak;

    return frames;
}

//==============================================================================
juce::String TavrinAudioProcessor::resampleToWav (int oscillator, juce::File* writtenFile)
{
    const auto osc = juce::jlimit (0, 2, oscillator);
    const auto rate = sub->currentSampleRate > 0.0 ? sub->currentSampleRate : fallbackRate;

    const auto audio = renderSoundOffline (rate);

    auto n = audio.getNumSamples();
    // Both channels must be below the level for a sample to go. A fully silent render shrinks to
    // one sample and is refused by the length check below.
    while (n > 1 && std::abs (audio.getSample (0, n - 1)) < tailLevel && std::abs (audio.getSample (1, n - 1)) < tailLevel)
        --n;
    if (n < shortestResult)
        return silentSound;

    auto name = apvts.state.getProperty ("presetName", "Init").toString();
    if (name.isEmpty())
        name = "Tavrin";
    const auto legalName = juce::File::createLegalFileName (name);

    const auto folder = getPresetsRoot().getChildFile ("Resampled");
    folder.createDirectory();
    const auto file = ContentFiles::newFile (folder, legalName + " C3");

    std::vector<std::vector<float>> channels;
    for (int c = 0; c < 2; ++c)
        channels.emplace_back (audio.getReadPointer (c), audio.getReadPointer (c) + n);

    if (const auto error = ContentFiles::writeWav (file, channels, rate); error.isNotEmpty())
        return error;

    // Set as soon as the file exists, so the caller has it even if loading the sample fails later.
    if (writtenFile != nullptr)
        *writtenFile = file;

    // A sound too short for two whole cycles gives no frames; the oscillator's table is then left
    // alone and the sample still loads.
    if (const auto frames = cutCycleFrames (audio, n, rate); ! frames.empty())
        sub->oscContent.installUserTable (osc, frames, legalName + " (resample)", false);

    setOscParameter (osc, "Type", 1.0f);
    setOscParameter (osc, "On", 1.0f);

    return sub->oscContent.loadSample (osc, file);
}
