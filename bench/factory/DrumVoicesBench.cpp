/*
 * Measures drum rendering as a whole: one iteration's milliseconds cover every voice together.
 */
#include "factory/DrumVoices.h"

#include <benchmark/benchmark.h>

namespace drumVoicesBench
{

/** All 36 drum voices once. */
static void BM_DrumVoicesRenderAll (benchmark::State& state)
{
    for (auto _ : state)
        for (int v = 0; v < DrumVoices::numVoices; ++v)
        {
            const auto samples = DrumVoices::renderDrumVoice (v);
            // Nothing else reads the samples, so without this the compiler could drop rendering
            // work.
            benchmark::DoNotOptimize (samples.data());
        }
}

BENCHMARK (BM_DrumVoicesRenderAll)->Unit (benchmark::kMillisecond);

} // namespace drumVoicesBench
