#include "fx/FxDisplayFeed.h"
#include "fx/FxRegistry.h"
#include "fx/FxUnitBank.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace fxUnitsBench
{

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 256;
    constexpr double blockSeconds = benchBlock / benchRate;

    /** Typical settings of the units, or their most expensive ones (spread and filter B,
        all phaser stages, seven hyper voices, shifter with a blurred feedback delay). */
    Fx::Params benchParams (bool heavy)
    {
        Fx::Params p;
        p.flt = { heavy ? 3 : 4, 2, 1, heavy, false, 1000.0f, 0.3f, heavy ? 0.5f : 0.0f, 0.2f, heavy ? 0.7f : 0.0f,
                  300.0f, 0.2f, 1.0f };
        p.eq.lowGainDb = 3.0f;
        p.eq.midGainDb = heavy ? -4.0f : 0.0f;
        p.eq.highGainDb = -2.0f;
        p.chor = { 0.6f, 0.5f, 15.0f, 22.0f, 0.1f, 20000.0f, 0.5f, false };
        p.flan = { 0.25f, 0.7f, 0.5f, 0.25f, 0.5f };
        p.phas.poles = heavy ? 12 : 6;
        p.phas.depth = 0.7f;
        p.phas.depth2 = 0.3f;
        p.phas.feedback = 0.4f;
        p.phas.phase = 0.25f;
        p.phas.mix = 0.5f;
        p.dim = { 0.8f, 0.25f, 0.5f, heavy ? 7 : 4, false, 0.5f, 0.6f, 0.5f };
        p.bode.shiftHz = 120.0f;
        p.bode.dir = 1.0f;
        p.bode.delayMs = heavy ? 250.0f : 0.0f;
        p.bode.blur = heavy ? 0.5f : 0.0f;
        p.bode.feedback = heavy ? 0.5f : 0.0f;
        p.bode.mix = 1.0f;
        p.util.hpfHz = heavy ? 80.0f : 20.0f;
        p.util.lpfHz = heavy ? 12000.0f : 20000.0f;
        p.util.monoBass = heavy;
        p.util.width = 1.3f;
        p.util.mix = 1.0f;
        return p;
    }

    /** One unit of a bank alone, block after block; reports ns per stereo sample frame. */
    void runUnit (benchmark::State& state, int type, bool heavy)
    {
        FxUnitBank bank;
        bank.prepare (benchRate, benchBlock);
        FxDisplayFeed feed;
        const auto params = benchParams (heavy);

        std::vector<float> left ((size_t) benchBlock), right ((size_t) benchBlock);
        juce::Random random (1);
        for (int i = 0; i < benchBlock; ++i)
        {
            left[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
            right[(size_t) i] = 0.5f * (random.nextFloat() - 0.5f);
        }

        // The units run in place on a signal that they keep reshaping; every unit here is
        // bounded, so the level stays realistic without refilling the block.
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            bank.process (type, left.data(), right.data(), benchBlock, params, feed);
            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        const auto perBlock = seconds / (double) juce::jmax<benchmark::IterationCount> (1, state.iterations());
        state.SetLabel (Fx::registry()[(size_t) type].name.toStdString() + (heavy ? " (heavy)" : ""));
        state.counters["ns_per_sample"] = 1.0e9 * perBlock / benchBlock;
        state.counters["budget_percent"] = 100.0 * perBlock / blockSeconds;
    }
}

/** Filter, EQ, Chorus, Flanger, Phaser, Dimension, frequency shifter and Utility, each alone
    on a stereo 48 kHz bus in blocks of 256; second argument 1 = most expensive settings. */
static void BM_FxUnitAlone (benchmark::State& state)
{
    runUnit (state, (int) state.range (0), state.range (1) != 0);
}
BENCHMARK (BM_FxUnitAlone)
    ->ArgsProduct ({ { Fx::index (FxType::filter), Fx::index (FxType::eq), Fx::index (FxType::chorus),
                       Fx::index (FxType::flanger), Fx::index (FxType::phaser), Fx::index (FxType::dimension),
                       Fx::index (FxType::bode), Fx::index (FxType::utility) },
                     { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

} // namespace fxUnitsBench
