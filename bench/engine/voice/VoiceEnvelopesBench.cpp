#include "../../../tests/engine/voice/VoiceEnvelopesRig.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace voiceEnvelopesBench
{

// One voice's 15 modulation envelopes stepping sub-blocks of 32 samples at 48 kHz in render
// calls of 16 sub-blocks (512-sample blocks), as the modulation step runs them: all 15 read
// by slots and on their way up (ten-second attacks with curves), or none read with every
// envelope held in Sustain (a held note: the call's first step checks the log and replays
// it, the others only count in it). Both read the block's shared settings. Reported per
// sub-block step and as the share of the sub-block's real-time budget that 64 voices take.

namespace
{
    constexpr double rate = 48000.0;
    constexpr int subBlock = 32;
    constexpr int voices = 64;
    constexpr int stepsPerCall = 16;
    constexpr int stepsPerNote = 4096;  ///< under three seconds: the attacks still rise

    void runSteps (benchmark::State& state, bool read)
    {
        auto rig = std::make_unique<VoiceEnvelopesRig>();
        for (size_t j = 0; j < rig->refs.env.size(); ++j)
        {
            const auto& e = rig->refs.env[j];
            e.a.value->store (read ? 10.0f + 0.1f * (float) j : 0.001f);
            e.d.value->store (read ? 1.0f : 0.001f);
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
        for (int i = 0; i < stepsPerCall; ++i)
            rig->step (subBlock, rate);

        int steps = 0;
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            if (++steps % stepsPerCall == 0)
            {
                rig->endCall();
                // The read envelopes start again before their attacks end.
                if (read && steps >= stepsPerNote)
                {
                    rig->startNote();
                    steps = 0;
                }
                rig->beginCall();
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
