#pragma once

#include "fx/FxType.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <memory>

/** The read-outs one rack instance hands to the FX page: gain reductions, the rack's input
    and output peaks, and per effect type a modulation phase, an output peak and a ring of
    the last 1024 output samples (mono, (left + right) / 2).

    The processor owns nine (rack x 3 + instance; a splitter uses its rack's instance 0).
    The bus engine writes them on the audio thread: every word with an atomic store, the
    ring samples as plain floats. The FX page reads them on the message thread without
    locking and accepts a ring that is being overwritten while it reads. Constructed (and
    its rings allocated) on the message thread with the processor; all zero at first.
*/
struct FxDisplayFeed
{
    static constexpr int numTypes = Fx::numTypes;
    static constexpr int ringSize = 1024;

    FxDisplayFeed() : rings (std::make_unique<Rings>()) {}

    /** [audio] Both gain-reduction read-outs to 0, as for an empty rack. */
    void clearGainReduction() noexcept
    {
        compGainReduction.store (0.0f, std::memory_order_relaxed);
        limGainReduction.store (0.0f, std::memory_order_relaxed);
    }

    /** [audio] Appends a unit's output block to its type's ring and updates the type's peak:
        the larger of 0.9 x the previous peak and the block's largest magnitude. */
    void feedRing (int type, const float* left, const float* right, int numSamples) noexcept
    {
        auto* ring = rings->samples[(size_t) type].data();
        auto pos = ringPos[(size_t) type].load (std::memory_order_relaxed) & (ringSize - 1);
        auto largest = 0.0f;

        for (int i = 0; i < numSamples; ++i)
        {
            ring[pos] = 0.5f * (left[i] + right[i]);
            pos = (pos + 1) & (ringSize - 1);
            largest = juce::jmax (largest, std::abs (left[i]), std::abs (right[i]));
        }

        ringPos[(size_t) type].store (pos, std::memory_order_relaxed);
        auto& p = peak[(size_t) type];
        p.store (juce::jmax (0.9f * p.load (std::memory_order_relaxed), largest), std::memory_order_relaxed);
    }

    /** [any] The ring of one type (1024 samples; the oldest is at ringPos). */
    const float* ring (int type) const noexcept { return rings->samples[(size_t) juce::jlimit (0, numTypes - 1, type)].data(); }

    std::atomic<float> compGainReduction { 0.0f }; ///< dB
    std::atomic<float> limGainReduction { 0.0f };  ///< dB
    std::array<std::atomic<float>, 3> bandGain {}; ///< dB, low, mid, high
    std::atomic<float> inPeak { 0.0f }, outPeak { 0.0f };
    std::array<std::atomic<float>, numTypes> phase {}; ///< 0..1
    std::array<std::atomic<float>, numTypes> peak {};
    std::array<std::atomic<int>, numTypes> ringPos {};

private:
    struct alignas (32) Rings
    {
        std::array<std::array<float, ringSize>, numTypes> samples {};
    };

    std::unique_ptr<Rings> rings;

    JUCE_DECLARE_NON_COPYABLE (FxDisplayFeed)
};
