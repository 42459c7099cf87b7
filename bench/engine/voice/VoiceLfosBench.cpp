#include "../../../tests/engine/voice/VoiceLfosRig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>

namespace voiceLfosBench
{

// One voice's 15 LFOs stepping one sub-block of 32 samples at 48 kHz, as the modulation
// step runs them: all 15 read (drawn shapes, sample-and-holds and attractors, smoothed or
// not), or none read, outside a render call (every step clears the sources) and inside one
// (the call's first step clears them, the others only sum their time). Reported per step
// and as the share of the sub-block's real-time budget that 64 voices take.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int subBlock = 32;
    constexpr int voices = 64;

    /** The shared rig with ten drawn shapes, three sample-and-holds and two attractors,
        every other one smoothed. */
    struct Rig : VoiceLfosRig
    {
        Rig()
        {
            for (size_t j = 0; j < refs.lfo.size(); ++j)
            {
                auto& lfo = refs.lfo[j];
                lfo.type->store (j < 10 ? 0.0f : (j < 13 ? 4.0f : 2.0f));
                lfo.rate.value->store (0.5f + 0.37f * (float) j);
                lfo.smooth.value->store (j % 2 == 0 ? 0.1f : 0.0f);
                lfo.chaos.value->store (0.3f);
            }
        }
    };

    void runSteps (benchmark::State& state, bool read, uint32_t setupSerial)
    {
        auto rig = std::make_unique<Rig>();
        rig->engine.lfoInUse.fill (read);
        const VoiceLfos::Inputs in { rig->refs, rig->engine, rig->matrix, rate, 1.0f, 0.0, setupSerial };
        rig->lfos.step (in, rig->sources, subBlock / rate, 0);
        rig->lfos.markStepped();

        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            rig->lfos.step (in, rig->sources, subBlock / rate, 0);
            benchmark::ClobberMemory();
        }
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        rig->lfos.endCall();

        const auto budgetSeconds = subBlock / rate;
        state.counters["budget_percent_64_voices"] = 100.0 * voices * seconds / (double) state.iterations() / budgetSeconds;
    }
}

static void BM_VoiceLfosStepAllRead (benchmark::State& state) { runSteps (state, true, 0); }
static void BM_VoiceLfosStepNoneRead (benchmark::State& state) { runSteps (state, false, 0); }
/** None read, inside a render call: after the call's first step, only the time is summed. */
static void BM_VoiceLfosStepNoneReadInCall (benchmark::State& state) { runSteps (state, false, 1); }

BENCHMARK (BM_VoiceLfosStepAllRead);
BENCHMARK (BM_VoiceLfosStepNoneRead);
BENCHMARK (BM_VoiceLfosStepNoneReadInCall);

} // namespace voiceLfosBench
