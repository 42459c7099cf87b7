#include "../../../tests/engine/voice/VoiceEnvelopesRig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace voiceEnvelopesBench
{

// One voice's 15 modulation envelopes stepping one sub-block of 32 samples at 48 kHz inside
// a render call, as the modulation step runs them: all 15 read by slots and on their way up
// (ten-second attacks with curves, through the block's shared settings), or none read (the
// call's steps after its first only count in the log). Reported per step and as the share
// of the sub-block's real-time budget that 64 voices take.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int subBlock = 32;
    constexpr int voices = 64;
    constexpr int stepsPerNote = 4096;  ///< under three seconds: the attacks still rise

    void runSteps (benchmark::State& state, bool read)
    {
        auto rig = std::make_unique<VoiceEnvelopesRig>();
        for (size_t j = 0; j < rig->refs.env.size(); ++j)
        {
            const auto& e = rig->refs.env[j];
            e.a.value->store (10.0f + 0.1f * (float) j);
            e.d.value->store (1.0f);
            e.s.value->store (0.5f);
            e.r.value->store (1.0f);
            e.ac.value->store (0.3f);
        }
        rig->shareSettings();
        rig->engine.modSlotCount = 0;
        if (read)
            for (int j = 0; j < VoiceEnvelopes::numModEnvelopes; ++j)
            {
                Mod::Slot s;
                s.source = 15 + j;
                rig->engine.modSlots[(size_t) rig->engine.modSlotCount++] = s;
            }

        rig->startNote();
        rig->beginCall();
        rig->step (subBlock, rate);

        int steps = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            if (++steps == stepsPerNote)
            {
                rig->endCall();
                rig->startNote();
                rig->beginCall();
                steps = 0;
            }
            rig->step (subBlock, rate);
            benchmark::ClobberMemory();
        }
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        rig->endCall();

        const auto budgetSeconds = subBlock / rate;
        state.counters["budget_percent_64_voices"] = 100.0 * voices * seconds / (double) state.iterations() / budgetSeconds;
    }
}

static void BM_VoiceEnvelopesStepAllRead (benchmark::State& state) { runSteps (state, true); }
static void BM_VoiceEnvelopesStepNoneRead (benchmark::State& state) { runSteps (state, false); }

BENCHMARK (BM_VoiceEnvelopesStepAllRead);
BENCHMARK (BM_VoiceEnvelopesStepNoneRead);

} // namespace voiceEnvelopesBench
