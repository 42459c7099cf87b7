#include "factory/FactoryWavFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace FactoryWavFile
{
namespace
{
    bool writeTo (const juce::File& file, const float* samples, int count)
    {
        auto stream = std::make_unique<juce::FileOutputStream> (file, 16384);
        if (! stream->openedOk())
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0));
        if (writer == nullptr)
            return false;  // the stream is still ours and goes with it
        auto* output = stream.release();  // the writer owns it now

        // The writer drops the low 16 bits of what it is given, which would floor every
        // sample; rounding here keeps each within half a step of the float.
        std::vector<int> words ((size_t) count);
        for (size_t i = 0; i < words.size(); ++i)
        {
            const auto x = std::isfinite (samples[i]) ? samples[i] : 0.0f;
            const auto level = juce::jlimit (-32768.0f, 32767.0f, std::round (x * 32768.0f));
            words[i] = (int) level * 65536;
        }
        const int* channels[] = { words.data(), nullptr };
        const auto written = writer->write (channels, count) && writer->flush() && output->getStatus().wasOk();
        writer.reset();  // finishes the header and closes the stream
        return written;
    }
}

bool writeMono16 (const juce::File& target, const float* samples, int count)
{
    if (count < 0 || (samples == nullptr && count > 0) || ! target.getParentDirectory().createDirectory())
        return false;

    bool ok = false;
    {
        juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
        ok = writeTo (temp.getFile(), samples, count) && temp.overwriteTargetFileWithTemporary();
    }  // the temporary file is deleted here whatever happened

    if (! ok && target.existsAsFile())
        target.deleteFile();
    return ok;
}
}
