#pragma once

#include <array>
#include <atomic>
#include <memory>

/** Read-outs the audio thread publishes for the editor. Every value is a 32-bit atomic;
    the editor reads them without locks and may see a partly updated block. */
struct EngineMonitor
{
    static constexpr int maxDestinations = 2048;
    static constexpr int numLfos = 15;
    static constexpr int numEnvelopes = 15;
    static constexpr int shownVoices = 16;
    static constexpr int grainSlots = 48;
    static constexpr int spectrumBands = 64;
    static constexpr int scopeLength = 2048;
    static constexpr int trailLength = 256;

    template <typename T, size_t N>
    using Atomics = std::array<std::atomic<T>, N>;

    EngineMonitor()
    {
        for (auto& osc : playhead) for (auto& v : osc) v.store (-1.0f);
        for (auto& osc : zone) for (auto& v : osc) v.store (-1);
        for (auto& osc : grainPosition) for (auto& voice : osc) for (auto& v : voice) v.store (-1.0f);
        for (auto& v : lfoPhase) v.store (-1.0f);
        for (auto& v : expression) v.store (-1.0f);
        for (auto& v : envSavedStage) v.store (4);
        for (auto& lfo : lfoTrailX) for (auto& v : lfo) v.store (0.5f);
        for (auto& lfo : lfoTrailY) for (auto& v : lfo) v.store (0.5f);
        for (int i = 0; i < 2 * scopeLength; ++i) scope[(size_t) i].store (0.0f);
        for (int i = 0; i < 2 * scopeLength; ++i) filterScope[(size_t) i].store (0.0f);
    }

    /** Per oscillator and voice slot: unison voice 0's playhead as a fraction 0..1 of the
        content, -1 = nothing to show. */
    std::array<Atomics<float, shownVoices>, 3> playhead;
    /** Per oscillator of type Spectral: the newest voice's last frame in 64 log-frequency
        bands (20 Hz .. 20 kHz), before (A) and after (B) the cuts, tilt and filter curve. */
    std::array<Atomics<float, spectrumBands>, 3> spectrumA {}, spectrumB {};
    std::array<Atomics<int, shownVoices>, 3> zone;
    /** Per oscillator, voice slot and grain slot: the grain's read position as a fraction of
        the content, -1 = no grain. */
    std::array<std::array<Atomics<float, grainSlots>, shownVoices>, 3> grainPosition;
    /** The matching grain's progress through its life as sin (pi x age / length), 0 = no grain. */
    std::array<std::array<Atomics<float, grainSlots>, shownVoices>, 3> grainWindow {};
    Atomics<float, 3> oscPeak {};

    Atomics<float, numLfos> lfoPhase;
    Atomics<bool, numLfos> lfoInUse {};
    Atomics<float, numLfos> lfoValue {};
    Atomics<float, 8> expression;

    Atomics<int, numEnvelopes> envStage {};
    Atomics<float, numEnvelopes> envTime {}, envLevel {};
    Atomics<int, numEnvelopes> envSavedStage;
    Atomics<float, numEnvelopes> envSavedTime {}, envReleaseLevel {};

    /** The newest sounding voice's modulation sum per destination. */
    Atomics<float, maxDestinations> destinationValues {};
    std::atomic<float> voicePitch { 60.0f };
    /** The newest sounding voice's voice-control cutoff ratio (1 without an offset). */
    std::atomic<float> voiceCutoffRatio { 1.0f };
    Atomics<float, 32> slotValues {};

    std::atomic<bool> modulationActive { false };
    std::atomic<bool> keyHeld { false };

    /** Osc A, Osc B, sub, noise, ring, Osc C. */
    Atomics<float, 6> sourceMeters {};
    /** Bus 1, bus 2, direct, then the output's left and right and the low band. */
    Atomics<float, 6> stageMeters {};
    /** Filter 1 and filter 2. */
    Atomics<float, 2> outputMeters {};

    /** The newest voice's output, channel k at k * scopeLength + (write index & 2047). */
    std::unique_ptr<std::atomic<float>[]> scope { new std::atomic<float>[2 * scopeLength] };
    Atomics<int, 2> scopeWriteIndex {};

    /** The newest voice's output of filter 1 and 2 (mean of both channels), filter k at
        k * scopeLength + (write index & 2047); the write index counts every sample written. */
    std::unique_ptr<std::atomic<float>[]> filterScope { new std::atomic<float>[2 * scopeLength] };
    Atomics<int, 2> filterScopeWriteIndex {};

    std::atomic<float> tempo { 120.0f };
    /** The step sequencer's current output value, refreshed every block. */
    std::atomic<float> sequencerValue { 0.0f };
    std::atomic<float> noisePlayhead { -1.0f };

    std::array<Atomics<float, trailLength>, numLfos> lfoTrailX, lfoTrailY;
    Atomics<int, numLfos> lfoTrailWriteIndex {};
    Atomics<int, numLfos> lfoChaosSeed {};
};
