#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

/*  The impulse-response generator of the Convolve unit.

    Fifteen kinds are synthesised from a kind number, a few shaping settings and a random
    generator seeded by the kind alone, so the same settings and sample rate always give the
    same response; the sixteenth ("User IR") resamples the user's file. Every response is
    stereo and normalised to the same energy.

    Everything here runs on the message thread (or any thread other than the audio thread):
    it allocates and costs up to a few hundred milliseconds for the longest responses.
*/
namespace Fx
{
    /** The inputs of buildImpulseResponse, taken from a Convolve unit's parameters. */
    struct IrSettings
    {
        int kind = 0;             ///< 0..15, the "IR" choice; 15 is "User IR"
        float size = 1.0f;        ///< "Size", 0.25..2 (clamped by the generator)
        float tone = 0.0f;        ///< "Tone", -1..1
        float attack = 0.0f;      ///< "Attack", 0..1
        float decay = 1.0f;       ///< "Decay", 0..1
        float damp = 0.0f;        ///< "Damp", 0..1
        bool minimumPhase = false; ///< "Min"
    };

    /** The kind number of "User IR". */
    inline constexpr int userIrKind = 15;

    /** The generator's 48-bit linear congruential random source. [any] */
    class IrRandom
    {
    public:
        explicit IrRandom (int64_t seed) noexcept : state ((uint64_t) seed & mask) {}

        /** The next value in [0, 1). */
        double next() noexcept
        {
            advance();
            return juce::jmin ((double) ((state >> 16) & 0xffffffffu) / 4294967296.0, 0.9999999);
        }

        /** Advances the state and returns true when bit 30 of (state >> 16) is set. */
        bool nextSign() noexcept
        {
            advance();
            return ((state >> 16) & (1u << 30)) != 0;
        }

        uint64_t getState() const noexcept { return state; }

    private:
        void advance() noexcept { state = (state * 25214903917ull + 11ull) & mask; }

        static constexpr uint64_t mask = (1ull << 48) - 1;
        uint64_t state;
    };

    /** The seed of a kind's random generator. */
    constexpr int64_t irSeed (int kind) noexcept { return (int64_t) kind * 77 + 1234; }

    /** [message] Builds the stereo impulse response for the settings at a sample rate
        (48000 when not positive and finite). userFile is the unit's loaded file audio
        (1 or more channels) or nullptr, fileSampleRate its rate. Returns 2 channels, or an
        empty buffer for "User IR" without a usable file (none, fewer than 2 samples, or a
        rate that is not positive and finite). Pure: no state outside the arguments. */
    juce::AudioBuffer<float> buildImpulseResponse (const IrSettings& settings, double sampleRate,
                                                   const juce::AudioBuffer<float>* userFile,
                                                   double fileSampleRate);

    /** [message] Replaces the first samples of a response with its minimum-phase version
        (homomorphic method, transform at most 2^20 points; samples beyond the transform stay
        as they are). Allocates. */
    void makeMinimumPhase (float* samples, int numSamples);
}
