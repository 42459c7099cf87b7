#pragma once

#include "plugin/rt/SpinFlag.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>

/** What the editors play through the processor to let the user hear something: the
    preset browser's auditions (a note or a chord for 1.4 s), a short preview note (0.35 s)
    and an audio buffer played once on the main output (clips, cloner, samples).

    The editors only raise requests; the block takes them in its note sources (auditions,
    preview note) and in its output stage (the sample). The sample travels under a flag:
    the audio thread only ever swaps pointers, and the buffer it drops waits in a retired
    slot for the message thread to free on its next preview.
*/
class PreviewPlayer
{
public:
    PreviewPlayer() = default;

    //==============================================================================
    /** [any] Asks the next block for an audition: 2 the chord C3 G3 C4 D#4, 1 a low C,
        any other value middle C; a new audition cuts the one sounding. */
    void requestAudition (int kind) noexcept { auditionRequest.store (kind); }

    /** [message] Sounds a note briefly (0.35 s) for the editors: stores the velocity, then
        the note clamped to 0..127; the next block plays it on channel 1 and cuts a preview
        note still sounding. */
    void previewNote (int note, int velocity) noexcept;

    /** [message] Plays an audio buffer once on the main output, from its start, at its own
        rate (Hz): the next block that takes the preview flag replaces the preview playing.
        A null sample stops the preview; a buffer with no channel or fewer than 2 samples,
        or a rate that is not positive, is ignored and the current preview plays on. Frees
        the sample the audio thread retired, here on the message thread. */
    void previewSample (std::shared_ptr<juce::AudioBuffer<float>> sample, double sampleRate);

    /** [any] Asks the next block to stop the sample playing (the sample stays loaded). */
    void stopSample() noexcept { previewStopRequest.store (true); }

    /** [any] True while the last block played a sample. */
    bool isSamplePlaying() const noexcept { return previewPlaying.load (std::memory_order_relaxed); }

    //==============================================================================
    /** [audio] Starts a requested audition at the block's start, or ends the one sounding
        at the block's last sample once its time has run out. */
    void runAuditions (juce::MidiBuffer& midi, int numSamples, double sampleRate) noexcept;
    /** [audio] The same for the preview note. */
    void runPreviewNote (juce::MidiBuffer& midi, int numSamples, double sampleRate) noexcept;
    /** [audio] Takes a stop request and a published sample (when one try of the flag
        succeeds), then mixes the sample playing into the buffer at sampleRate. */
    void mixSample (juce::AudioBuffer<float>& buffer, int numSamples, double sampleRate) noexcept;

private:
    void takePendingPreview (double sampleRate) noexcept;

    std::atomic<int> auditionRequest { -1 };
    int auditionCountdown = 0;
    std::array<int, 4> auditionNotes {};    ///< the first auditionNoteCount entries sound
    int auditionNoteCount = 0;

    std::atomic<int> previewNoteRequest { -1 }, previewVelocity { 100 };
    int soundingPreviewNote = -1, soundingPreviewCountdown = 0;

    SpinFlag previewFlag;
    std::shared_ptr<juce::AudioBuffer<float>> pendingPreview, currentPreview, retiredPreview;
    bool previewPending = false;
    double previewSampleRate = 44100.0;
    double previewIncrement = 1.0;
    double previewPosition = -1.0;
    std::atomic<bool> previewStopRequest { false }, previewPlaying { false };

    /** Lets the tests and benchmarks see the requests and publish what no caller would. */
    friend struct PreviewPlayerAccess;

    JUCE_DECLARE_NON_COPYABLE (PreviewPlayer)
};
