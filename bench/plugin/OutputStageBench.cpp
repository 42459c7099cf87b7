#include "plugin/ProcessorSubsystems.h"
#include "plugin/TavrinSynth.h"
#include "plugin/clips/ClipBank.h"
#include "plugin/preview/PreviewPlayer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>

/** Runs the block's last steps on their own. */
/** Starts the sample preview over, so that it plays in every measured block. */
struct PreviewPlayerAccess
{
    static void rewind (PreviewPlayer& player) noexcept { player.previewPosition = 0.0; }
};

struct OutputStageAccess
{
    static void outputStage (TavrinAudioProcessor& p, juce::AudioBuffer<float>& b) { p.sub->runOutputStage (b, b.getNumSamples()); }
    static void readOuts (TavrinAudioProcessor& p) { p.sub->publishReadOuts (0); }
};

namespace outputStageBench
{

namespace
{
    constexpr double benchRate = 48000.0;

    /** A loud stereo mix: a 110 Hz sine peaking at 1.2, so the limiter bends its tops. */
    juce::AudioBuffer<float> loudMix (int n)
    {
        juce::AudioBuffer<float> b (2, n);
        for (int i = 0; i < n; ++i)
        {
            const auto s = 1.2f * (float) std::sin (juce::MathConstants<double>::twoPi * 110.0 * i / benchRate);
            b.setSample (0, i, s);
            b.setSample (1, i, -s);
        }
        return b;
    }

    /** Runs one block per iteration and reports the mean time of a block as a share of the
        block's real-time length. */
    template <typename Block>
    void runBlocks (benchmark::State& state, int n, Block&& block)
    {
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
            block();
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        const auto perBlock = seconds / (double) state.iterations();
        state.counters["budget_percent"] = 100.0 * perBlock / ((double) n / benchRate);
    }
}

/** One block of the output stage with everything at work: the limiter, a sample preview,
    a clip volume fade and a metronome click. The mix is copied in fresh for every block;
    that copy is part of the figure. The first block takes the preview over. */
static void BM_OutputStage (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto n = (int) state.range (0);

    TavrinAudioProcessor p;
    p.prepareToPlay (benchRate, n);
    p.apvts.getRawParameterValue ("limiter")->store (1.0f);
    p.apvts.getRawParameterValue ("mainVol")->store (1.0f);

    auto preview = std::make_shared<juce::AudioBuffer<float>> (loudMix (4096));
    p.getPreviewPlayer().previewSample (preview, 44100.0);
    p.clipBank().player().volumeGain = 0.5f;

    // The clip player does not run here, so the tick stays: every block restarts the click.
    p.clipBank().player().ticks[0] = { 0, false };
    p.clipBank().player().tickCount = 1;

    const auto mix = loudMix (n);
    juce::AudioBuffer<float> buffer (2, n);

    runBlocks (state, n, [&]
    {
        buffer.makeCopyOf (mix, true);
        OutputStageAccess::outputStage (p, buffer);
        PreviewPlayerAccess::rewind (p.getPreviewPlayer());   // the preview never runs out
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    });
}

/** The editor read-outs of one block with eight voices held, one of them the newest; with
    the second argument 1 a view asks for every sample ring, with 0 none does. */
static void BM_ReadOuts (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto n = (int) state.range (0);

    TavrinAudioProcessor p;
    p.prepareToPlay (benchRate, n);
    for (int note = 60; note < 68; ++note)
        p.getSynth().noteOn (1, note, 0.8f);
    // The read-outs here count no samples, so one ask lasts the whole run.
    if (state.range (1) != 0)
        for (const auto ring : { TavrinAudioProcessor::ReadOutRing::voiceScope, TavrinAudioProcessor::ReadOutRing::filterLanes,
                                 TavrinAudioProcessor::ReadOutRing::lfoTrails })
            p.requestReadOut (ring);

    runBlocks (state, n, [&] { OutputStageAccess::readOuts (p); });
}

BENCHMARK (BM_OutputStage)->Arg (64)->Arg (512);
BENCHMARK (BM_ReadOuts)->Args ({ 64, 0 })->Args ({ 64, 1 })->Args ({ 512, 0 })->Args ({ 512, 1 });

} // namespace outputStageBench
