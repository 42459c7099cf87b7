#include "../../../tests/engine/voice/OscTestRig.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace voiceOscBankBench
{

// One voice's oscillator bank, driven without a voice, stepping sub-blocks the way the render
// core asks for them: the bank's set-up once per 32-sample sub-block, then the block render
// of Osc A (a wavetable between two frames). A new call per sub-block makes the set-up read
// every setting; a kept call (the same serial, the modulation unchanged) keeps it. Reported
// as time per output sample and as times faster than real time at 48 kHz for one voice.

namespace
{
    constexpr int subBlocks = 1000;

    void stepBlocks (benchmark::State& state, int quality, int voices, bool newCallEachBlock)
    {
        using namespace OscTest;
        auto rig = std::make_unique<BankRig>();
        const auto twoFrames = makeSawToSineTable();
        rig->params.engine.userTables[0] = twoFrames.get();
        rig->params.engine.oversampling = quality == 0 ? 1 : (quality == 1 ? 2 : 4);
        set (rig->osc().uniVoices, (float) voices);
        set (rig->osc().pos, 0.6667f);

        auto& bank = rig->bank;
        bank.startFromSilence();
        bank.start (57, 1.0f, 1);

        std::array<float, VoiceOscBank::maxSubBlock> left, right, mono;
        uint32_t serial = 1;
        for (auto _ : state)
        {
            for (int block = 0; block < subBlocks; ++block)
            {
                if (newCallEachBlock || block == 0)
                    serial += 2;
                auto in = BankRig::inputs (serial);
                in.glidePitch = 57.0f;
                bank.setup (in);
                bank.renderOscillatorBlock (0, bank.settings()[0], VoiceOscBank::maxSubBlock, left.data(), right.data(), mono.data());
            }
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }
        const auto samples = (double) state.iterations() * subBlocks * VoiceOscBank::maxSubBlock;
        state.SetItemsProcessed ((int64_t) samples);
        state.counters["x_realtime"] = benchmark::Counter (samples / 48000.0, benchmark::Counter::kIsRate);
    }
}

/** A set-up that reads every setting, then the block render: quality 0, 1, 2 with one voice,
    and quality 1 with a stack of 7 and of 16. */
static void BM_VoiceOscBankStep (benchmark::State& state)
{
    stepBlocks (state, (int) state.range (0), (int) state.range (1), true);
}

BENCHMARK (BM_VoiceOscBankStep)->ArgNames ({ "quality", "voices" })
    ->Args ({ 0, 1 })->Args ({ 1, 1 })->Args ({ 2, 1 })->Args ({ 1, 7 })->Args ({ 1, 16 });

/** The same with the set-up kept from sub-block to sub-block, as in a held note's call. */
static void BM_VoiceOscBankStepKept (benchmark::State& state)
{
    stepBlocks (state, (int) state.range (0), (int) state.range (1), false);
}

BENCHMARK (BM_VoiceOscBankStepKept)->ArgNames ({ "quality", "voices" })->Args ({ 1, 1 })->Args ({ 1, 7 });

} // namespace voiceOscBankBench
