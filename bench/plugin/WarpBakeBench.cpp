#include "engine/tables/WarpModes.h"
#include "plugin/TavrinAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace warpBakeBench
{

/** One "Render OSC Warp" call on a factory table with both warps set (a phase warp and a
    stateful shaper): 256 × 2 × 2048 warp evaluations plus building the 256-frame table. */
static void BM_RenderWarpsToTable (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    TavrinAudioProcessor p;

    const auto set = [&p] (const char* id, float plain)
    {
        auto* parameter = p.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    };

    for (auto _ : state)
    {
        state.PauseTiming();
        set ("osc1Type", 0.0f);
        set ("osc1Table", 4.0f);
        set ("osc1Warp1Mode", (float) WarpMode::bendUp);
        set ("osc1Warp2Mode", (float) WarpMode::tube);
        set ("osc1Warp1Amt", 0.5f);
        state.ResumeTiming();

        benchmark::DoNotOptimize (p.renderWarpsToTable (0));
    }
}

BENCHMARK (BM_RenderWarpsToTable)->Unit (benchmark::kMillisecond);

} // namespace warpBakeBench
