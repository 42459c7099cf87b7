#pragma once

#include "plugin/preview/PreviewPlayer.h"

/** The preview player's requests and hand-off, for tests that look at what a caller left
    for the block or publish what no caller would. */
struct PreviewPlayerAccess
{
    using Sample = std::shared_ptr<juce::AudioBuffer<float>>;

    static std::atomic<int>& auditionRequest (PreviewPlayer& p) noexcept { return p.auditionRequest; }
    static std::atomic<int>& noteRequest (PreviewPlayer& p) noexcept { return p.previewNoteRequest; }
    static int velocity (const PreviewPlayer& p) noexcept { return p.previewVelocity.load(); }
    static bool stopRequested (const PreviewPlayer& p) noexcept { return p.previewStopRequest.load(); }
    static std::atomic<bool>& playing (PreviewPlayer& p) noexcept { return p.previewPlaying; }
    static const Sample& pending (const PreviewPlayer& p) noexcept { return p.pendingPreview; }
    static const Sample& current (const PreviewPlayer& p) noexcept { return p.currentPreview; }
    static const Sample& retired (const PreviewPlayer& p) noexcept { return p.retiredPreview; }
    static double increment (const PreviewPlayer& p) noexcept { return p.previewIncrement; }

    /** What a preview call would leave for the audio thread if it skipped its own checks. */
    static void publishUnchecked (PreviewPlayer& p, Sample sample, double rate)
    {
        const SpinFlag::ScopedEnter flag (p.previewFlag);
        p.retiredPreview.reset();
        p.pendingPreview = std::move (sample);
        p.previewSampleRate = rate;
        p.previewPending = true;
    }
};
