#include "plugin/preview/PreviewPlayer.h"

#include <cmath>
#include <span>
#include <utility>

namespace
{
    constexpr double auditionSeconds = 1.4;
    constexpr double previewNoteSeconds = 0.35;
    constexpr int auditionVelocity = 100;
    constexpr float previewGain = 0.9f;

    /** The last sample of a block, where a note that runs out in it ends. */
    int lastPosition (int numSamples) noexcept
    {
        return numSamples < 2 ? 0 : numSamples - 1;
    }
}

//==============================================================================
void PreviewPlayer::previewNote (int note, int velocity) noexcept
{
    previewVelocity.store (velocity);
    previewNoteRequest.store (juce::jlimit (0, 127, note));
}

void PreviewPlayer::runAuditions (juce::MidiBuffer& midi, int numSamples, double sampleRate) noexcept
{
    const auto request = auditionRequest.exchange (-1);

    if (request >= 0)
    {
        // A new audition cuts the one still sounding.
        for (int i = 0; i < auditionNoteCount; ++i)
            midi.addEvent (juce::MidiMessage::noteOff (1, auditionNotes[(size_t) i], (juce::uint8) 0), 0);

        static constexpr std::array<int, 4> chord { 48, 55, 60, 63 };
        static constexpr std::array<int, 1> low { 36 }, middle { 60 };
        const auto notes = request == 2 ? std::span<const int> (chord) : std::span<const int> (request == 1 ? low : middle);

        auditionNoteCount = 0;
        for (const auto note : notes)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) auditionVelocity), 0);
            auditionNotes[(size_t) auditionNoteCount++] = note;
        }

        auditionCountdown = (int) (sampleRate * auditionSeconds);
    }
    else if (auditionCountdown >= 1)
    {
        auditionCountdown -= numSamples;

        if (auditionCountdown < 1)
        {
            for (int i = 0; i < auditionNoteCount; ++i)
                midi.addEvent (juce::MidiMessage::noteOff (1, auditionNotes[(size_t) i], (juce::uint8) 0), lastPosition (numSamples));
            auditionNoteCount = 0;
        }
    }
}

void PreviewPlayer::runPreviewNote (juce::MidiBuffer& midi, int numSamples, double sampleRate) noexcept
{
    const auto request = previewNoteRequest.exchange (-1);

    if (request >= 0)
    {
        if (soundingPreviewNote >= 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, soundingPreviewNote, (juce::uint8) 0), 0);

        soundingPreviewNote = juce::jmin (127, request);
        const auto velocity = juce::jlimit (1, 127, previewVelocity.load());
        midi.addEvent (juce::MidiMessage::noteOn (1, soundingPreviewNote, (juce::uint8) velocity), 0);
        soundingPreviewCountdown = (int) (sampleRate * previewNoteSeconds);
    }
    else if (soundingPreviewNote >= 0)
    {
        soundingPreviewCountdown -= numSamples;

        if (soundingPreviewCountdown < 1)
        {
            midi.addEvent (juce::MidiMessage::noteOff (1, soundingPreviewNote, (juce::uint8) 0), lastPosition (numSamples));
            soundingPreviewNote = -1;
        }
    }
}

//==============================================================================
void PreviewPlayer::previewSample (std::shared_ptr<juce::AudioBuffer<float>> sample, double sampleRate)
{
    // Playback interpolates between neighbouring samples of a channel and steps by the
    // rate, so a buffer without two samples, or a rate that would stall or run backwards,
    // cannot play.
    if (sample != nullptr
        && (sample->getNumChannels() < 1 || sample->getNumSamples() < 2 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate)))
        return;

    std::shared_ptr<juce::AudioBuffer<float>> retired, untaken;

    {
        const SpinFlag::ScopedEnter flag (previewFlag);
        if (sample == nullptr)
            previewStopRequest.store (true);

        retired = std::move (retiredPreview);
        untaken = std::exchange (pendingPreview, std::move (sample));
        previewSampleRate = sampleRate;
        previewPending = true;
    }

    // The samples released here (the one the audio thread retired, and a pending one it
    // never took) are freed after the flag is given back, so the audio thread never finds
    // the flag held by a free.
}

void PreviewPlayer::mixSample (juce::AudioBuffer<float>& buffer, int numSamples, double sampleRate) noexcept
{
    if (previewStopRequest.exchange (false))
        previewPosition = -1.0;

    takePendingPreview (sampleRate);

    if (currentPreview != nullptr && previewPosition >= 0.0 && buffer.getNumChannels() > 0)
    {
        const auto& sample = *currentPreview;
        const auto length = sample.getNumSamples();
        const auto lastSourceChannel = sample.getNumChannels() - 1;
        auto* const* out = buffer.getArrayOfWritePointers();

        for (int i = 0; i < numSamples; ++i)
        {
            const auto k = (int) previewPosition;
            if (k >= length - 1)
            {
                previewPosition = -1.0;
                break;
            }

            const auto t = (float) (previewPosition - k);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            {
                const auto* s = sample.getReadPointer (juce::jmin (ch, lastSourceChannel));
                out[ch][i] += previewGain * (s[k] + t * (s[k + 1] - s[k]));
            }

            previewPosition += previewIncrement;
        }
    }

    previewPlaying.store (currentPreview != nullptr && previewPosition >= 0.0, std::memory_order_relaxed);
}

void PreviewPlayer::takePendingPreview (double sampleRate) noexcept
{
    if (! previewFlag.tryEnter())
        return;

    if (previewPending)
    {
        previewPending = false;

        const auto* sample = pendingPreview.get();
        const auto increment = previewSampleRate / juce::jmax (sampleRate, 1.0);

        // A buffer with nothing to interpolate, or a rate that would hold the playhead on one
        // sample, is ignored and the current preview plays on. A null sample is a stop.
        const auto playable = sample == nullptr
                              || (sample->getNumChannels() > 0 && sample->getNumSamples() >= 2
                                  && increment > 0.0 && std::isfinite (increment));

        if (playable)
        {
            // Swaps only, so no sample is released here: the old current waits in the retired
            // slot (which the message thread emptied when it published) until the message
            // thread's next preview frees it.
            std::swap (retiredPreview, currentPreview);
            std::swap (currentPreview, pendingPreview);
            previewIncrement = increment;
            previewPosition = 0.0;
        }
    }

    previewFlag.exit();
}
