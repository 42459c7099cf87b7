#include "engine/EngineState.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/LfoPathTable.h"
#include "engine/mod/ModShape.h"
#include "engine/mod/ShapeTable.h"
#include "engine/voice/VoiceLfos.h"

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

    struct Rig
    {
        std::deque<std::atomic<float>> values;
        VoiceParamRefs refs;
        EngineState engine;
        VoiceMatrix matrix;
        VoiceMatrix::Sources sources {};
        std::array<ShapeTable, 15> shapes;
        std::array<LfoPathTable, 15> paths;
        VoiceLfos lfos;

        Rig()
        {
            for (size_t j = 0; j < refs.lfo.size(); ++j)
            {
                auto& lfo = refs.lfo[j];
                for (auto* v : { &lfo.host, &lfo.trip, &lfo.dot, &lfo.sync, &lfo.div, &lfo.mode, &lfo.seq,
                                 &lfo.mono, &lfo.dir, &lfo.type, &lfo.axis, &lfo.start })
                    *v = &values.emplace_back (0.0f);
                for (auto* r : { &lfo.rate, &lfo.beat, &lfo.phase, &lfo.rise, &lfo.delay, &lfo.riseB,
                                 &lfo.delayB, &lfo.smooth, &lfo.chaos })
                    r->value = &values.emplace_back (0.0f);
                for (auto& b : lfo.bus)
                    b.value = &values.emplace_back (0.0f);

                // Ten drawn shapes, three sample-and-holds, two attractors; every other smoothed.
                lfo.type->store (j < 10 ? 0.0f : (j < 13 ? 4.0f : 2.0f));
                lfo.rate.value->store (0.5f + 0.37f * (float) j);
                lfo.smooth.value->store (j % 2 == 0 ? 0.1f : 0.0f);
                lfo.chaos.value->store (0.3f);
            }
            for (auto& s : shapes)
                s.publish (Mod::shapeFromString ({}));
            engine.lfoShapeTables = shapes.data();
            engine.lfoPathTables = paths.data();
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
