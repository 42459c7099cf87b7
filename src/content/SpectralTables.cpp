/*
 * Turns pictures and wavetables into single-channel audio, writes audio as WAV files and loads
 * pictures under size limits. loadPicture checks the byte count, then the size declared in the
 * header, and only then decodes. pictureToSpectralAudio adds up one windowed inverse FFT per
 * column, while wavetableSweepAudio reads a table sample by sample; both end in normaliseBuffer.
 * No state is kept between calls, and the fixed starting phases make repeated results equal.
 */
#include "content/SpectralTables.h"

#include "engine/tables/Wavetable.h"
#include "platform/SafeFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>

#include <complex>
#include <cstring>
#include <vector>

namespace SpectralTables
{
namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    /** The starting phase of each bin 0 .. frameSamples / 2: the 48-bit linear congruential
        generator, so a picture always sounds the same. */
    std::vector<double> startingPhases()
    {
        std::vector<double> phases ((size_t) frameSamples / 2 + 1);
        auto m = (juce::uint64) phaseSeed;

        for (auto& phase : phases)
        {
            // The product may wrap at 64 bits, which leaves the low 48 bits kept by the mask
            // correct. The top 32 of those become a fraction of a turn, held just below 1.
            m = (m * 25214903917ull + 11ull) & 0xffffffffffffull;
            const auto unit = juce::jmin (0.9999999, (double) (m >> 16) * (1.0 / 4294967296.0));
            phase = unit * twoPi;
        }
        return phases;
    }

    /** Per bin 1 .. frameSamples / 2 - 1, the picture row it reads (0 = top), or -1 for a
        bin outside 20 Hz .. 20 kHz. */
    std::vector<int> binRows (int height, double sampleRate)
    {
        std::vector<int> rows ((size_t) frameSamples / 2, -1);
        const auto logRange = std::log (highestHz / lowestHz);

        for (int k = 1; k < frameSamples / 2; ++k)
        {
            // At 44.1 kHz the bins are 21.53 Hz apart, so bins 1 to 928 fall inside the range and
            // the rest stay at -1.
            const auto f = k * sampleRate / frameSamples;
            if (f < lowestHz || f > highestHz)
                continue;

            // Equal frequency ratios take equal heights: 20 Hz lands on row height - 1, 20 kHz on
            // row 0 and about 632 Hz halfway between.
            const auto y = (int) ((height - 1) * (1.0 - std::log (f / lowestHz) / logRange));
            rows[(size_t) k] = juce::jlimit (0, juce::jmax (0, height - 1), y);
        }
        return rows;
    }

    /** (alpha × perceived brightness)², every channel as a fraction 0..1. */
    float pixelMagnitude (juce::Colour c) noexcept
    {
        const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue(), a = c.getFloatAlpha();
        // The weights sum to 1, so opaque white gives 1, while an opaque half grey, or white at
        // half alpha, gives 0.25.
        return a * a * (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
    }

    int readBigEndian32 (const juce::uint8* p) noexcept
    {
        const auto v = ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
        // A value beyond the range of int becomes -1, which loadPicture refuses because it is not
        // above zero.
        return v > 0x7fffffffu ? -1 : (int) v;
    }

    int readBigEndian16 (const juce::uint8* p) noexcept    { return (p[0] << 8) | p[1]; }
    int readLittleEndian16 (const juce::uint8* p) noexcept { return p[0] | (p[1] << 8); }

    bool pngSize (const juce::uint8* d, size_t n, int& w, int& h) noexcept
    {
        static constexpr juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
        // 24 bytes reach the end of the height field: signature 8, chunk length 4, "IHDR" 4, width
        // 4, height 4.
        if (n < 24 || std::memcmp (d, signature, sizeof (signature)) != 0 || std::memcmp (d + 12, "IHDR", 4) != 0)
            return false;

        w = readBigEndian32 (d + 16);
        h = readBigEndian32 (d + 20);
        return true;
    }

    // Walks the marker segments that follow the start marker until a frame header gives the size,
    // stepping over any metadata before it. Each pass needs four readable bytes, for the marker
    // and its length, and either moves pos forward or returns, so data that is cut short ends the
    // loop.
    bool jpegSize (const juce::uint8* d, size_t n, int& w, int& h) noexcept
    {
        if (n < 4 || d[0] != 0xff || d[1] != 0xd8)
            return false;

        size_t pos = 2;
        while (pos + 4 <= n)
        {
            if (d[pos] != 0xff)
                return false;

            const auto marker = d[pos + 1];
            if (marker == 0xff)         { ++pos; continue; }  // fill byte
            // These markers stand alone, with no length field to step over.
            if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) { pos += 2; continue; }
            if (marker == 0xd9 || marker == 0xda)
                return false;           // image data or the end before any frame header

            const auto length = (size_t) readBigEndian16 (d + pos + 2);
            // C4, C8 and CC lie inside the range of the frame markers but do not start a frame.
            const auto isFrame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (isFrame)
            {
                // Height and then width end nine bytes after the start of the marker.
                if (pos + 9 > n)
                    return false;
                h = readBigEndian16 (d + pos + 5);
                w = readBigEndian16 (d + pos + 7);
                return true;
            }

            // The length counts its own two bytes, so a smaller value is invalid. A segment at pos
            // 2 with length 16 puts the next marker at 20.
            if (length < 2)
                return false;
            pos += 2 + length;
        }
        return false;
    }

    bool gifSize (const juce::uint8* d, size_t n, int& w, int& h) noexcept
    {
        if (n < 13 || (std::memcmp (d, "GIF87a", 6) != 0 && std::memcmp (d, "GIF89a", 6) != 0))
            return false;

        // The decoder sizes its image from the first image descriptor, not the screen.
        size_t pos = 13;
        // When the top bit is set, a colour table follows the 13 header bytes, with 3 bytes per
        // entry. Low bits of 7 mean 2 << 7 = 256 entries, so 768 bytes are skipped.
        if ((d[10] & 0x80) != 0)
            pos += 3 * (size_t) (2 << (d[10] & 7));

        while (pos < n)
        {
            const auto tag = d[pos++];
            if (tag == ';')
                return false;

            if (tag == '!')
            {
                ++pos;  // the extension's label, then its sub-blocks up to an empty one
                while (pos < n)
                {
                    const auto blockSize = d[pos++];
                    if (blockSize == 0)
                        break;
                    pos += blockSize;
                }
                continue;
            }

            if (tag == ',')
            {
                // The descriptor's nine bytes begin with left and top, two bytes each, which puts
                // the width at 4 and the height at 6.
                if (pos + 9 > n)
                    return false;
                w = readLittleEndian16 (d + pos + 4);
                h = readLittleEndian16 (d + pos + 6);
                return true;
            }
        }
        return false;
    }
}

//==============================================================================
int pictureResultLength (int width) noexcept
{
    // A width of 1000 gives 400 columns and 208384 samples; a width of 0 still gives one column
    // and 4096 samples.
    const auto columns = width < 1 ? 1 : juce::jmin (width, maxColumns);
    return columns * hopSamples + tailSamples;
}

juce::AudioBuffer<float> pictureToSpectralAudio (const juce::Image& picture, double sampleRate)
{
    const auto width = picture.isValid() ? picture.getWidth() : 0;
    const auto height = picture.isValid() ? picture.getHeight() : 0;
    const auto columns = width < 1 ? 1 : juce::jmin (width, maxColumns);

    juce::AudioBuffer<float> buffer (1, pictureResultLength (width));
    buffer.clear();

    if (width < 1 || height < 1)
        return buffer;  // every pixel lies outside the picture: silence

    const juce::dsp::FFT fft (fftOrder);
    std::vector<float> window ((size_t) frameSamples);
    // Four of these Hann windows overlap at a hop of a quarter frame and sum to a constant 2, so a
    // steady tone does not pulse at the hop rate.
    for (int i = 0; i < frameSamples; ++i)
        window[(size_t) i] = (float) (0.5 - 0.5 * std::cos (twoPi * i / frameSamples));

    auto phases = startingPhases();
    const auto rows = binRows (height, sampleRate);
    const auto phaseStep = twoPi * hopSamples / frameSamples;

    std::vector<std::complex<float>> spectrum ((size_t) frameSamples), output ((size_t) frameSamples);
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    auto* out = buffer.getWritePointer (0);
    const auto length = buffer.getNumSamples();

    for (int j = 0; j < columns; ++j)
    {
        // Wide pictures are sampled, not averaged: at width 1000, column 3 reads x = 7. The 64-bit
        // product keeps j * width from overflowing on very wide pictures.
        const auto x = juce::jlimit (0, width - 1, (int) ((juce::int64) j * width / columns));
        std::fill (spectrum.begin(), spectrum.end(), std::complex<float>());

        for (int k = 1; k < frameSamples / 2; ++k)
        {
            auto& phase = phases[(size_t) k];
            // Moves bin k on by the k quarter turns its sinusoid makes during one hop, so a tone
            // runs on unbroken through overlapping frames. Silent bins advance too, which keeps a
            // tone that returns later in step.
            phase = std::fmod (phase + k * phaseStep, twoPi);

            const auto row = rows[(size_t) k];
            const auto magnitude = row < 0 ? 0.0f : pixelMagnitude (pixels.getPixelColour (x, row));
            const auto bin = std::polar (magnitude, (float) phase);
            spectrum[(size_t) k] = bin;
            // The mirrored conjugate makes the inverse transform real, which is why only real() is
            // used below. Bins 0 and frameSamples / 2 stay empty.
            spectrum[(size_t) (frameSamples - k)] = std::conj (bin);
        }

        fft.perform (spectrum.data(), output.data(), true);

        const auto start = j * hopSamples;
        const auto count = juce::jmin (frameSamples, length - start);
        for (int i = 0; i < count; ++i)
            out[start + i] += output[(size_t) i].real() * window[(size_t) i];
    }

    normaliseBuffer (buffer, resultPeak);
    return buffer;
}

juce::AudioBuffer<float> wavetableSweepAudio (const Wavetable& table)
{
    const auto frames = juce::jmax (1, table.getFrameCount());
    // The pitch is constant, so one mip level serves the whole sweep.
    const auto level = Wavetable::selectMipLevel (sweepIncrement);
    const auto size = Wavetable::levelSize (level);
    // As an index mask, size - 1 needs a level size that is a power of two.
    const auto mask = size - 1;

    juce::AudioBuffer<float> buffer (1, sweepSamples);
    auto* out = buffer.getWritePointer (0);
    double phase = 0.0;

    for (int i = 0; i < sweepSamples; ++i)
    {
        // Dividing by sweepSamples - 1 makes the last sample land exactly on the last frame. A
        // position of 127.5 mixes frames 127 and 128 equally, and both are read at the same r and
        // frac, so they stay in phase.
        const auto position = (frames - 1) * juce::jlimit (0.0, 1.0, (double) i / (sweepSamples - 1));
        const auto u = (int) position;
        const auto u2 = juce::jmin (u + 1, frames - 1);

        const auto scaled = size * phase;
        const auto r = juce::jlimit (0, size - 1, (int) scaled);
        const auto frac = (float) (scaled - r);

        auto sample = Wavetable::cubicInterpolate (table.getLevel (u, level), r, mask, frac);
        if (u2 != u)
        {
            const auto next = Wavetable::cubicInterpolate (table.getLevel (u2, level), r, mask, frac);
            sample += (next - sample) * (float) (position - u);
        }
        out[i] = sample;

        phase += sweepIncrement;
        // One subtraction is enough, because the increment is below 1.
        if (phase >= 1.0)
            phase -= 1.0;
    }

    // With 440 as the divisor the gain runs from exactly 0 to exactly 1 over 441 samples, so the
    // first and last samples are 0. Fading comes before normalising, so the peak is measured on
    // the faded sound.
    const auto ramp = (float) (fadeSamples - 1);
    for (int i = 0; i < fadeSamples; ++i)
    {
        out[i] *= (float) i / ramp;
        out[sweepSamples - 1 - i] *= (float) i / ramp;
    }

    normaliseBuffer (buffer, resultPeak);
    return buffer;
}

void normaliseBuffer (juce::AudioBuffer<float>& buffer, float targetPeak) noexcept
{
    // The peak is taken over all channels and one gain is applied, which keeps the balance between
    // them.
    const auto peak = buffer.getMagnitude (0, buffer.getNumSamples());
    if (peak > 1.0e-9f)
        buffer.applyGain (targetPeak / peak);
}

juce::String writeTableWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                           int bitsPerSample)
{
    const auto failure = "Could not write " + file.getFullPathName();

    if (! file.getParentDirectory().createDirectory())
        return failure;

    // Written beside the target and moved over it only when complete, so a failed write
    // never costs the file that was there.
    juce::TemporaryFile temp (file);
    {
        // The stream has a scope of its own so that the file is closed before it is moved over the
        // target. On an early return temp's destructor deletes the partial file.
        auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile(), 32768);
        if (! stream->openedOk())
            return failure;

        // 32 bits are written as IEEE float by the WAV format.
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                              (unsigned int) buffer.getNumChannels(),
                                                                              bitsPerSample, {}, 0));
        // A null result means the stream was not taken over, so the unique_ptr still frees it.
        if (writer == nullptr)
            return failure;
        auto* output = stream.release();  // the writer owns it now

        // A full disk must not pass for success.
        const auto written = writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()) && writer->flush()
                          && output->getStatus().wasOk();
        // Destroying the writer completes the file and deletes the stream, so output is invalid
        // from here on; its status has to be read before.
        writer.reset();

        if (! written)
            return failure;
    }

    if (! temp.overwriteTargetFileWithTemporary())
        return failure;
    return {};
}

//==============================================================================
bool readPictureSize (const void* data, size_t numBytes, int& width, int& height) noexcept
{
    const auto* d = static_cast<const juce::uint8*> (data);
    width = height = 0;

    if (d == nullptr)
        return false;

    // The first format that matches wins, and each helper sets the size only when it returns true.
    // The size may still be zero or negative, so callers must check it.
    return pngSize (d, numBytes, width, height) || jpegSize (d, numBytes, width, height)
        || gifSize (d, numBytes, width, height);
}

juce::String loadPicture (const juce::File& file, juce::Image& picture)
{
    const auto unreadable = "Could not read the picture " + file.getFileName();
    const auto tooLarge = "The picture is too large to import: " + file.getFileName();

    juce::MemoryBlock bytes;
    juce::String why;
    // The start of the reported reason selects the message, so this depends on the wording
    // SafeFile uses.
    if (! SafeFile::readBytes (file, maxPictureFileBytes, bytes, &why))
        return why.startsWith ("larger") ? tooLarge : unreadable;
    if (bytes.getSize() == 0)
        return unreadable;

    int width = 0, height = 0;
    if (! readPictureSize (bytes.getData(), bytes.getSize(), width, height) || width <= 0 || height <= 0)
        return unreadable;
    // 8192 × 8192 meets the cap exactly and passes. The product is 64-bit because a declared 65536
    // × 65536 would not fit in an int.
    if ((juce::int64) width * height > maxPicturePixels)
        return tooLarge;

    auto decoded = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
    if (! decoded.isValid())
        return unreadable;

    // Assigned only here, so a failure leaves the caller's picture as it was.
    picture = decoded;
    return {};
}
}
