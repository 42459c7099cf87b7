#pragma once

#include <array>

/** The per-note state of one of a voice's three oscillators. Reset at every note start;
    everything is preallocated so that note starts and rendering never allocate. */
struct VoiceOscillator
{
    static constexpr int maxUnison = 16;

    /** A linear ramp toward a target over a fixed number of samples. */
    struct Smoother
    {
        float current = 0.0f, target = 0.0f, step = 0.0f;
        int remaining = 0;
        int rampLength = 0;

        /** [audio] Jumps to a value with no ramp. */
        void jumpTo (float v) noexcept { current = target = v; step = 0.0f; remaining = 0; }
    };

    /** The linear envelope a multisample zone may carry instead of the amplitude envelope. */
    struct ZoneEnvelope
    {
        int stage = 0;          ///< 0 idle, 1 attack, 2 hold, 3 decay, 4 sustain, 5 release
        double time = 0.0;
        float level = 0.0f, releaseLevel = 0.0f, startLevel = 0.0f;
        double delayTimer = 0.0;
        bool started = false;
    };

    std::array<double, maxUnison> phase {};
    std::array<double, maxUnison> playhead {};
    std::array<int, maxUnison> unisonState {};
    std::array<bool, maxUnison> unisonFlag {};

    Smoother position, warp1Amount, warp2Amount;

    int zoneIndex = -1;
    const void* zoneSource = nullptr; ///< the multisample data the zone was chosen from
    int sliceIndex = -1;
    bool outsideSlices = false;
    double sliceStart = 0.0, sliceEnd = 1.0;

    ZoneEnvelope zoneEnv;
    bool zoneEnvOn = false;

    float lastOutput = 0.0f;
    bool reset = false;
};
