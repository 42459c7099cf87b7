#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace resampleBench
{

/** The offline render behind resampling at 48 kHz, temporary processor included: the
    default patch, quiet soon after its release (212 blocks), and the same patch with a
    50 s amp release, cut at 10 s (938 blocks). */
static void BM_ResampleRender (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TavrinAudioProcessor p;
    if (state.range (0) != 0)
        if (auto* release = p.apvts.getParameter ("env1R"))
            release->setValueNotifyingHost (release->convertTo0to1 (50.0f));

    auto samples = 0;
    for (auto _ : state)
    {
        const auto audio = p.renderSoundOffline (48000.0);
        samples = audio.getNumSamples();
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }

    state.counters["blocks"] = samples / 512;
    // Rendered seconds per second of wall time.
    state.counters["x_realtime"] = benchmark::Counter ((double) samples / 48000.0 * (double) state.iterations(),
                                                       benchmark::Counter::kIsRate);
}

BENCHMARK (BM_ResampleRender)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

} // namespace resampleBench
