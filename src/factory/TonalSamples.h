#pragma once

#include "factory/FactorySampleRecords.h"

#include <array>

/*  The tonal half of the factory sample library: drum hits, effects, sung vowels, synth tones
    and textures, each synthesised at 44100 Hz in double precision from fixed seeds, with the
    oscillator settings that suit it; and the rendering helpers their generators share.
    Everything here is pure or a read-only static; any thread but the audio thread.
*/
namespace FactorySamples
{
    /** A band-pass biquad (constant 0 dB peak gain) at 44100 Hz; all state 0 on construction. */
    struct BandPass
    {
        /** Sets the coefficients (frequency clamped to 20..19845 Hz) and keeps the state. */
        void setBandPass (double frequencyHz, double q) noexcept;
        double process (double x) noexcept;

        double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    };

    /** Five vowel rows of three formant frequencies in Hz, indexed by vowel position 0..4. */
    extern const double formantTable[5][3];

    /** The three formants of a vowel position (clamped to 0..3.999), interpolated between
        the rows around it. [any] */
    std::array<double, 3> formantsAt (double vowelPosition) noexcept;

    /** A sawtooth of up to 40 partials (K = 16000 / max(frequency, 20), clamped 1..40) at a
        phase 0..1, scaled by 0.55. [any] */
    double bandlimitedSaw (double phase01, double frequencyHz) noexcept;

    /** (int) (seconds * 44100) samples of perSample (t, generator), the generator seeded once
        with seed. [any] Allocates. */
    std::vector<float> renderSamples (double seconds, const std::function<double (double, juce::Random&)>& perSample,
                                      int seed);

    /** A sawtooth with vibrato and noise through three formant band-passes that follow the
        vowel position vowel(t). [any] Allocates. */
    std::vector<float> renderVoice (double seconds, double frequencyHz, const std::function<double (double)>& vowel,
                                    double vibratoDepth, int seed, double noise);

    /** The 26 tonal definitions, built once on first use (thread-safe), never modified. */
    const std::vector<Def>& tonalLibrary();
}
