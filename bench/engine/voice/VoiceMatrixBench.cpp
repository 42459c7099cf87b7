#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/voice/VoiceMatrix.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace voiceMatrixBench
{

// One voice's matrix step, as the modulation step runs it once per sub-block of 32 samples
// at 48 kHz, with 0, 8 or 32 active slots spread over 1024 destinations, with or without a
// slot on a macro (which adds the macro phase). Reported per step and as the share of the
// sub-block's real-time budget that 64 voices take.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int subBlock = 32;
    constexpr int voices = 64;

    struct Rig
    {
        std::vector<ModDestination> destinations = std::vector<ModDestination> (1024);
        EngineState engine;
        VoiceMatrix matrix;
        VoiceMatrix::Sources sources {};
    };

    void runSteps (benchmark::State& state, bool onAMacro)
    {
        auto rig = std::make_unique<Rig>();
        rig->engine.modDestinations = &rig->destinations;
        for (int m = 0; m < EngineState::numMacros; ++m)
            rig->engine.macroDestinations[(size_t) m] = 1000 + m;
        for (size_t i = 0; i < rig->sources.size(); ++i)
            rig->sources[i] = (float) ((i * 37) % 100) / 100.0f;

        const auto count = (int) state.range (0);
        rig->engine.modSlotCount = count;
        for (int k = 0; k < count; ++k)
        {
            auto& s = rig->engine.modSlots[(size_t) k];
            // LFOs and envelopes onto scattered destinations, every third through an aux.
            s.source = k % 30;
            s.dest = (k * 131 + 7) % 1000;
            s.amount = 0.25f;
            s.bipolar = k % 2 == 0;
            s.aux = k % 3 == 0 ? 83 : -1;
        }
        if (onAMacro && count > 0)
            rig->engine.modSlots[0].dest = rig->engine.macroDestinations[0];

        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            // The voice writes the macro sources afresh before each step.
            rig->sources[36] = 0.5f;
            benchmark::DoNotOptimize (rig->matrix.run (rig->engine, rig->sources, false));
            benchmark::DoNotOptimize (rig->matrix.sameSumsAsStepBefore());
            benchmark::ClobberMemory();
        }

        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        const auto budgetSeconds = subBlock / rate;
        state.counters["budget_percent_64_voices"] = 100.0 * voices * seconds / (double) state.iterations() / budgetSeconds;
    }
}

static void BM_VoiceMatrixStep (benchmark::State& state) { runSteps (state, false); }
/** The same slots with the first on a macro: the macro phase's eight passes run too. */
static void BM_VoiceMatrixStepWithMacro (benchmark::State& state) { runSteps (state, true); }

BENCHMARK (BM_VoiceMatrixStep)->Arg (0)->Arg (8)->Arg (32);
BENCHMARK (BM_VoiceMatrixStepWithMacro)->Arg (8)->Arg (32);

} // namespace voiceMatrixBench
