#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

/*  The one reader through which every loader of imported sound reads audio files: any
    format the processor's format manager knows, any sensible channel count, turned into
    one list of floats (optionally mid and side) with a length limit chosen by the caller.

    Files come from users, states and instrument files, so they are treated as untrusted:
    only regular files no larger than maxFileBytes are opened (a FIFO or device named in a
    state must never block), RIFF and AIFF chunk headers are checked before a decoder sees
    them, and the audio is read in chunks never past what the file can really hold, so a
    header claiming a huge length, a zero or non-finite rate or hundreds of channels gives
    a read error and never a giant allocation.
*/
namespace AudioFileReader
{
    /** Largest file opened, in bytes. */
    constexpr juce::int64 maxFileBytes = (juce::int64) 1 << 30;

    /** Largest channel count read. */
    constexpr int maxChannels = 64;

    /** Highest sample rate accepted, in hertz. */
    constexpr double maxSampleRate = 768000.0;

    /** Frames a compressed file may decode to per byte of file; far above what any codec
        reaches on real sound, silence included. */
    constexpr juce::int64 maxFramesPerCompressedByte = 1024;

    /** True when the path names a regular file (after links) of at most maxBytes bytes.
        Never opens the file. [any] (SafeFile::isRegular.) */
    bool isRegularFile (const juce::File& file, juce::int64 maxBytes = maxFileBytes);

    /** Opens a reader on a regular file of at most maxBytes whose chunk headers, channel
        count (1 to maxChannels), rate (positive, finite, at most maxSampleRate) and length
        (at least one frame) are sane; null otherwise, before any audio is read.
        [message] or [worker]. */
    std::unique_ptr<juce::AudioFormatReader> openChecked (juce::AudioFormatManager& formats, const juce::File& file,
                                                          juce::int64 maxBytes = maxFileBytes);

    /** The most frames an opened file can really hold (see read); a header's length is
        never believed beyond it. [any] */
    juce::int64 framesInFile (const juce::AudioFormatReader& reader, juce::int64 fileBytes);

    /** Reads the start of an audio file.
        The format is chosen by the file's name first, then by its content (every format
        of the manager offered the stream in turn). At most maxSeconds of audio is read.
        samples receives the average of all channels; when side is given and the file has
        two or more channels, samples receives (ch0 + ch1) / 2 and side (ch0 - ch1) / 2,
        and side is emptied again when no side value reaches 1e-5. Values that are not
        finite or far out of range are read as silence (AudioCleaning); damagedValues, when
        given, receives how many there were.
        @returns true when at least one sample was read
        [message] or [worker]; allocates. */
    bool read (juce::AudioFormatManager& formats, const juce::File& file,
               std::vector<float>& samples, double& sampleRate, double maxSeconds,
               std::vector<float>* side = nullptr, int* damagedValues = nullptr);

    /** The part of a path after its last slash or backslash. [any] */
    juce::String fileName (const juce::String& path);

    /** The file name without its extension: up to the last dot, unless that dot is the
        name's first character (".wav" stays ".wav"). [any] */
    juce::String fileNameWithoutExtension (const juce::String& path);
}
