#pragma once

#include <vector>

/*  The factory drum voices, synthesised in double precision at 44100 Hz into mono float
    blocks. Nine parametrised generators, a lo-fi post step and renderDrumVoice, which maps a
    voice number 0..35 onto one generator call with fixed constants (or one of four voices of
    its own formula). Every generator builds its phases, filters and seeded juce::Random from
    scratch, so the output depends on the arguments alone: two calls give identical samples.
    No generator normalises its level.

    Lengths are in seconds and give (int) (seconds * 44100) samples; 0 or less gives an empty
    vector. Times and frequencies are in seconds and hertz. All functions are pure, may run on
    any thread (not the audio thread: they allocate), also concurrently.
*/
namespace DrumVoices
{
    constexpr double sampleRateHz = 44100.0;
    constexpr int numVoices = 36;

    /** Pitch-swept sine kick with a noise and tone click; noise seed 1. */
    std::vector<float> renderKick (double startHz, double endHz, double sweepTime, double decayTime,
                                   double holdTime, double clickLevel, double drive, double lengthSeconds);

    /** Two pitched tones and a band-passed noise burst; noise seed 2, two draws per sample. */
    std::vector<float> renderSnare (double toneAHz, double toneBHz, double toneDecay, double noiseDecay,
                                    double noiseBandHz, double noiseBandQ, double noiseMix, double drive,
                                    double lengthSeconds);

    /** burstCount noise bursts at growing spacing; the last one rings with tailDecay. */
    std::vector<float> renderClap (int burstCount, double burstSpacing, double tailDecay, double bandHz,
                                   double bandQ, double lengthSeconds, int seed);

    /** Six square partials and noise, band-passed high. */
    std::vector<float> renderHat (double decayTime, double tune, double lengthSeconds, double noiseLevel, int seed);

    /** Eight square partials and noise through a band-pass and a high-pass. */
    std::vector<float> renderCymbal (double decayTime, double tune, double lengthSeconds, int seed);

    /** A cymbal (decay 0.9, tune 1.1) with a four-partial bell mixed in by bellMix 0..1. */
    std::vector<float> renderRide (double bellMix, double lengthSeconds, int seed);

    /** Pitch-bent sine with an overtone and a noise hit; noise seed 7. */
    std::vector<float> renderTom (double baseHz, double bend, double bendTime, double decayTime,
                                  double noiseLevel, double noiseBandHz, double overtoneLevel, double lengthSeconds);

    /** A decaying sine with an inharmonic partial at 2.71 times its frequency. */
    std::vector<float> renderPercTone (double frequencyHz, double decayTime, double lengthSeconds);

    /** Band-passed noise under an attack/decay envelope, with optional square jingles. */
    std::vector<float> renderShaker (double attackTime, double decayTime, double bandHz, double jingleLevel,
                                     double lengthSeconds, int seed);

    /** Low-passes the samples (Q 0.6) and rounds them to a grid of 2^(bits - 1) steps. */
    std::vector<float> applyLoFi (std::vector<float> samples, double cutoffHz, int bits);

    /** Voice 0..35 of the factory table; any other number gives 100 zero samples. */
    std::vector<float> renderDrumVoice (int voice);
}
