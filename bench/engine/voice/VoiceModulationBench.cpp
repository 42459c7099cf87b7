#include "../../../tests/engine/voice/VoiceModulationRig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace voiceModulationBench
{

// One voice's modulation step (with the voice-control offsets before it) over sub-blocks of
// 32 samples at 48 kHz, in render calls of 16 sub-blocks (512-sample blocks), on a held note
// whose three envelopes rise for ten seconds: with no slot (the held note's idle step: after
// the call's first step only time moves on), or with slots from the envelopes onto the LFO
// scale, the envelope scale and a macro (sums that move every step). Reported per step and
// as the share of the sub-block's real-time budget that 64 voices take.

namespace
{
    constexpr double rate = VoiceModulationRig::rate;
    constexpr int subBlock = 32;
    constexpr int voices = 64;
    constexpr int stepsPerCall = 16;

    void runSteps (benchmark::State& state, bool slots)
    {
        auto rig = std::make_unique<VoiceModulationRig>();
        for (size_t j = 0; j < 3; ++j)
        {
            const auto& e = rig->refs.env[j];
            e.a.value->store (10.0f + (float) j);
            e.s.value->store (0.5f);
        }
        rig->refs.lfoScale.modIndex = 5;
        rig->refs.envScale.modIndex = 7;
        rig->engine.macroDestinations[0] = 100;
        if (slots)
        {
            const std::pair<int, int> routes[] = { { 15, 5 }, { 16, 7 }, { 17, 100 } };
            for (const auto& [source, dest] : routes)
            {
                Mod::Slot s;
                s.source = source;
                s.dest = dest;
                s.amount = 0.1f;
                rig->engine.modSlots[(size_t) rig->engine.modSlotCount++] = s;
            }
        }
        rig->startNote (60, 0.8f);
        rig->beginCall();

        int steps = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            if (++steps % stepsPerCall == 0)
            {
                rig->endCall();
                rig->beginCall();
            }
            rig->step (subBlock);
            benchmark::ClobberMemory();
        }
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        rig->endCall();

        const auto budgetSeconds = subBlock / rate;
        state.counters["budget_percent_64_voices"] = 100.0 * voices * seconds / (double) state.iterations() / budgetSeconds;
    }
}

static void BM_VoiceModulationHeldNote (benchmark::State& state) { runSteps (state, false); }
static void BM_VoiceModulationSlotsMoving (benchmark::State& state) { runSteps (state, true); }

BENCHMARK (BM_VoiceModulationHeldNote);
BENCHMARK (BM_VoiceModulationSlotsMoving);

} // namespace voiceModulationBench
