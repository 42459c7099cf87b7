/*
 * Measures two content jobs: loading a long FLAC into an oscillator through the whole processor,
 * and cutting a synthetic sound into wavetable frames. The load benchmark gets its file from a
 * helper that synthesises and encodes it on first use, then loads it repeatedly into oscillator 0
 * and reports memory growth and sample size as counters. The wavetable benchmark needs no
 * processor, and its range argument picks the conversion method.
 */
#include "content/SampleToWavetable.h"
#include "engine/tables/SampleData.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <sys/resource.h>

namespace contentBench
{

namespace
{
    /** A 60 s stereo 48 kHz FLAC of two detuned harmonic tones, written once per run. */
    juce::File longFlac()
    {
        // The static initialiser runs the lambda once, so repeated calls of the benchmark share
        // one file.
        static const auto file = []
        {
            auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("tavrin-bench-" + juce::String ((int) ::getpid()) + ".flac");
            constexpr double rate = 48000.0;
            constexpr int length = 60 * 48000;
            juce::AudioBuffer<float> audio (2, length);
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto hz = ch == 0 ? 110.0 : 110.7;
                auto* out = audio.getWritePointer (ch);
                for (int i = 0; i < length; ++i)
                {
                    const auto phase = juce::MathConstants<double>::twoPi * hz * i / rate;
                    // The partials sum to at most 0.4 + 0.2 + 0.1 = 0.7, so the 16-bit encoding
                    // never clips.
                    out[i] = (float) (0.4 * std::sin (phase) + 0.2 * std::sin (3.0 * phase) + 0.1 * std::sin (5.0 * phase));
                }
            }

            juce::FlacAudioFormat flac;
            // A JUCE output stream opens an existing file at its end, so a leftover file would
            // otherwise be appended to.
            f.deleteFile();
            auto stream = f.createOutputStream();
            std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (stream.get(), rate, 2, 16, {}, 0));
            if (writer != nullptr)
            {
                // A successfully created writer owns the stream, so the local pointer must let go
                // of it or it would be deleted twice. The writer's destructor finishes the file
                // when the lambda returns.
                stream.release();
                writer->writeFromAudioSampleBuffer (audio, 0, length);
            }
            return f;
        }();
        return file;
    }

    // The figure is a high-water mark that does not fall when memory is freed, so a difference of
    // two readings shows only growth beyond the earlier peak.
    long peakRssKb()
    {
        rusage usage {};
        ::getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }
}

/** Loading a 60 s stereo 48 kHz FLAC as an oscillator's sample: reading, normalising and
    the spectral analyses. The peak resident memory growth is that of the first load. */
static void ContentLoadLongFlacSample (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto file = longFlac();
    TavrinAudioProcessor processor;
    // Read after the file is written and the processor built, so their memory is already part of
    // the baseline.
    const auto before = peakRssKb();

    for (auto _ : state)
    {
        const auto error = processor.oscillatorContent().loadSample (0, file);
        if (error.isNotEmpty())
            state.SkipWithError (error.toRawUTF8());
        processor.timerCallback(); // releases the sample the load replaced
    }

    // May be null after a failed load, hence the checks in the counters below.
    const auto sample = processor.oscillatorContent().getSample (0);
    state.counters["peakRssGrowthMB"] = (double) (peakRssKb() - before) / 1024.0;
    state.counters["sampleSeconds"] = sample != nullptr ? (double) sample->left.size() / sample->sampleRate : 0.0;
    state.counters["audioMB"] = sample != nullptr ? (double) (sample->left.size() + sample->right.size()) * 4.0 / (1 << 20) : 0.0;
}
BENCHMARK (ContentLoadLongFlacSample)->Unit (benchmark::kMillisecond)->Iterations (3);

/** Cutting a 10 s 44.1 kHz sound into wavetable frames by each conversion method. */
static void ContentSampleToWavetable (benchmark::State& state)
{
    constexpr double rate = 44100.0;
    std::vector<float> sound (441000);
    for (size_t i = 0; i < sound.size(); ++i)
    {
        const auto t = (double) i / rate;
        const auto hz = 110.0 * (1.0 + 0.01 * std::sin (2.0 * t));
        sound[i] = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * hz * t)
                            + 0.25 * std::sin (juce::MathConstants<double>::twoPi * 2.0 * hz * t));
    }

    const auto method = (int) state.range (0);
    size_t frames = 0;
    for (auto _ : state)
    {
        const auto result = sampleToTableFrames (sound, rate, method);
        frames = result.size();
        benchmark::DoNotOptimize (result.data());
    }

    state.SetLabel (tableConversionMethodNames()[method].toStdString());
    state.counters["frames"] = (double) frames;
}
// Both ends are inclusive, giving eight runs; each argument also indexes the method names for its
// label.
BENCHMARK (ContentSampleToWavetable)->DenseRange (0, 7)->Unit (benchmark::kMillisecond);

} // namespace contentBench
