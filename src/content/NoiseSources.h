#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/*  The data side of the noise source's sampled sounds: peak normalisation, the text forms
    in which a wavetable cycle ("noiseCustom", 32-bit floats) and an embedded noise file
    ("noiseEmbedData", 16-bit integers) live in the patch state, and the overview the noise
    panel draws. The processor owns the noise itself.
*/
namespace NoiseSources
{
    /** The largest embedded noise or cycle read back from a state, in bytes. */
    constexpr size_t maxEmbeddedBytes = 64u << 20;

    /** Divides every sample by the largest magnitude when that is above 1e-6. [any] */
    void normalisePeak (std::vector<float>& samples) noexcept;

    /** A sample as the nearest 16-bit integer of x * 32767 (ties to even), clamped to
        -32767..32767. [any] */
    int toEmbeddedInteger (float x) noexcept;

    /** The text form of samples as 16-bit little-endian integers. [any] Allocates. */
    juce::String encodeEmbedded (const std::vector<float>& samples);

    /** Samples from an embedded text: byte count / 2 values of k / 32767 (an odd last byte
        ignored). False when the text does not decode or holds fewer than 32 bytes. [any] */
    bool decodeEmbedded (const juce::String& text, std::vector<float>& samples);

    /** The text form of samples as 32-bit little-endian floats. [any] Allocates. */
    juce::String encodeCycle (const std::vector<float>& samples);

    /** Floats from a cycle text (byte count / 4 of them). False when the text does not
        decode or holds fewer than 16 bytes. Non-finite values read as 0. [any] */
    bool decodeCycle (const juce::String& text, std::vector<float>& samples);

    /** The rate an embedded noise plays at: the stored value when it is a finite rate in
        1 .. 768000 Hz, else 44100. [any] */
    double embeddedRate (const juce::var& stored) noexcept;

    /** count peak values of |samples| over consecutive index ranges: value k covers
        k * N / count up to max ((k + 1) * N / count, k * N / count + 1), never past N;
        empty when count < 1 or there are no samples. [any] Allocates. */
    std::vector<float> overview (const std::vector<float>& samples, int count);
}
