#pragma once

#include "engine/voice/OscRenderSettings.h"

#include <array>

namespace juce { class Random; }

/** The grain engine of the Granular oscillator: a scan position moves through the audio,
    grains start at the density's rate from around it and play short windowed, panned
    stretches of the mid channel with linear interpolation. 48 grain slots; a spawn finds
    the first free slot and is dropped when all are busy.

    One per oscillator of a voice. Reset at note start, rendered per output sample on the
    audio thread; never allocates.
*/
class GranularPlayer
{
public:
    static constexpr int maxGrains = 48;

    /** One grain. */
    struct Grain
    {
        bool active = false;
        double position = 0.0;      ///< read position in source samples
        double rate = 0.0;          ///< source samples per output sample
        int age = 0;                ///< output samples since the grain started
        int length = 16;            ///< output samples, at least 16
        float leftGain = 0.0f, rightGain = 0.0f;  ///< pan gains with the unison weight
        float windowWidth = 1.0f;   ///< 0..1
        float skew = 0.0f;          ///< -1..1
    };

    /** [message] Builds the shared grain windows if no one has yet. */
    GranularPlayer() noexcept;

    /** [audio] Back to the note-start state: no grains, clock, scan and counter at 0. */
    void reset() noexcept;

    /** [audio] One output sample at outputRate: advances the scan, starts the grains due
        and adds every active grain into (left, right). random is the voice's generator;
        playhead receives the scan position in source samples. s.sample must be set. */
    void render (const OscRenderSettings& s, double outputRate, juce::Random& random,
                 double& playhead, float& left, float& right) noexcept;

    /** [any] The number of grains playing. */
    int activeGrains() const noexcept;

    // The clock and the counter first: every note start reads and writes them, also of an
    // oscillator that plays no grains, and they share a cache line with what sits before.
    double grainClock = 0.0;    ///< spawn accumulator; a grain starts each time it reaches 1
    double scanOffset = 0.0;    ///< accumulated scan movement, a fraction of the audio
    int grainCounter = 0;       ///< hands grains to the unison voices in turn
    std::array<Grain, maxGrains> grains {};

private:
    void startGrain (Grain& g, const OscRenderSettings& s, double outputRate, juce::Random& random,
                     double position, double loopLength, double crossfadeShare) noexcept;
};
