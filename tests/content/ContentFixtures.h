#pragma once

#include "support/TestFolders.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <vector>

/*  Sound files for the content tests, written by JUCE's own writers into a fresh folder
    below the test run's root.
*/
namespace ContentFixtures
{
    /** A fresh, empty folder named after the test. */
    inline juce::File folder (const juce::String& name)
    {
        auto dir = TestFolders::root().getChildFile ("content").getChildFile (name);
        dir.deleteRecursively();
        dir.createDirectory();
        return dir;
    }

    /** Writes channels (all equally long) with a format's writer; true on success. */
    inline bool write (juce::AudioFormat& format, const juce::File& file, const std::vector<std::vector<float>>& channels,
                       double rate, int bits = 16)
    {
        file.deleteFile();
        auto stream = file.createOutputStream();
        if (stream == nullptr)
            return false;

        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), rate, (unsigned int) channels.size(),
                                                                                 bits, {}, 0));
        if (writer == nullptr)
            return false;
        stream.release(); // the writer owns it now

        std::vector<const float*> pointers;
        for (const auto& c : channels)
            pointers.push_back (c.data());
        return writer->writeFromFloatArrays (pointers.data(), (int) pointers.size(), channels.empty() ? 0 : (int) channels[0].size());
    }

    inline bool writeWav (const juce::File& file, const std::vector<std::vector<float>>& channels, double rate, int bits = 16)
    {
        juce::WavAudioFormat wav;
        return write (wav, file, channels, rate, bits);
    }

    inline bool writeFlac (const juce::File& file, const std::vector<std::vector<float>>& channels, double rate, int bits = 16)
    {
        juce::FlacAudioFormat flac;
        return write (flac, file, channels, rate, bits);
    }

    inline std::vector<float> sine (int length, double hz, double rate, float amplitude = 0.5f)
    {
        std::vector<float> s ((size_t) length);
        for (int i = 0; i < length; ++i)
            s[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);
        return s;
    }

    inline std::vector<float> ramp (int length)
    {
        std::vector<float> s ((size_t) length);
        for (int i = 0; i < length; ++i)
            s[(size_t) i] = -0.5f + (float) i / (float) length;
        return s;
    }

    /** The bytes of a file, to patch headers in place. */
    inline juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }
}
