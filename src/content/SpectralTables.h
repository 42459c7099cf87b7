#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

class Wavetable;

/*  Source sounds for an oscillator made from material that is not audio, and the WAV
    writer they are stored with.

    - A picture is read as a spectrogram (time from left to right, logarithmic frequency
      from 20 Hz on the bottom row to 20 kHz on the top row, brightness as level) and
      resynthesised by overlap-add of inverse FFTs with fixed random starting phases.
    - A wavetable is played for three seconds at middle C while its position sweeps from
      the first frame to the last.

    Every function is pure apart from the file it is asked to write, runs on any thread but
    the audio thread, and allocates.
*/
namespace SpectralTables
{
    /** The sample rate of every result. */
    constexpr double resultRateHz = 44100.0;

    /** Synthesis of pictures: one column per hop, at most maxColumns columns. */
    constexpr int fftOrder = 11;
    constexpr int frameSamples = 1 << fftOrder;
    constexpr int hopSamples = 512;
    constexpr int maxColumns = 400;
    /** What follows the last hop: the last frame's end plus one frame of silence. */
    constexpr int tailSamples = 3584;
    constexpr double lowestHz = 20.0, highestHz = 20000.0;
    constexpr juce::int64 phaseSeed = 1234;

    /** The wavetable sweep: 3 s at 261.63 Hz (44.1 kHz), faded in and out. */
    constexpr int sweepSamples = 132300;
    constexpr double sweepIncrement = 0.00593255328798186;
    constexpr int fadeSamples = 441;

    /** The peak both results are normalised to. */
    constexpr float resultPeak = 0.9f;

    /** Pictures are refused before decoding above these sizes, so a small file that
        claims an enormous picture cannot exhaust memory. */
    constexpr juce::int64 maxPictureFileBytes = 64 * 1024 * 1024;
    constexpr juce::int64 maxPicturePixels = 64 * 1024 * 1024;

    //==============================================================================
    /** The number of samples a picture `width` pixels wide resynthesises to:
        columns × 512 + 3584 with columns = min(width, 400), at least 1. [any] */
    int pictureResultLength (int width) noexcept;

    /** Resynthesises a picture into one channel of audio at sampleRate (normally
        resultRateHz), normalised to resultPeak; a black, fully transparent or null picture
        gives silence. [any] Allocates. */
    juce::AudioBuffer<float> pictureToSpectralAudio (const juce::Image& picture, double sampleRate);

    /** Plays a wavetable for sweepSamples samples at sweepIncrement cycles per sample, its
        position sweeping linearly from the first frame to the last, faded in and out over
        fadeSamples and normalised to resultPeak. One channel at resultRateHz. [any] Allocates. */
    juce::AudioBuffer<float> wavetableSweepAudio (const Wavetable& table);

    /** Scales the whole buffer so that its peak magnitude becomes targetPeak; a buffer whose
        peak is not above 1e-9 is left as it is. [any] */
    void normaliseBuffer (juce::AudioBuffer<float>& buffer, float targetPeak) noexcept;

    /** Writes the buffer as a WAV file at sampleRate with bitsPerSample bits (32: IEEE
        float), creating missing folders. The samples go to a temporary file beside the
        target, which replaces an existing file only once complete. Returns "Could not write "
        + the full path when the file cannot be opened, no writer can be made or the samples
        cannot be written (the old file then stays as it was), else the empty text.
        [any, not audio] Allocates. */
    juce::String writeTableWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                               int bitsPerSample = 24);

    //==============================================================================
    /** The width and height a PNG, JPEG or GIF file declares in its header, read without
        decoding it (for GIF, the first image's size, which is what the decoder allocates).
        False when the data is none of these or its header is cut short. [any] */
    bool readPictureSize (const void* data, size_t numBytes, int& width, int& height) noexcept;

    /** Loads a picture file with the image formats of the GUI library, after checking its
        file size and its declared pixel count against the caps above. Returns "Could not
        read the picture " + the file name when it is missing or cannot be decoded, "The
        picture is too large to import: " + the file name when it passes a cap, else the
        empty text with the picture set. [any, not audio] Allocates. */
    juce::String loadPicture (const juce::File& file, juce::Image& picture);
}
