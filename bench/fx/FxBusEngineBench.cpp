#include "fx/FxBusEngine.h"
#include "fx/FxDisplayFeed.h"
#include "fx/FxIrGenerator.h"
#include "fx/FxRackLayout.h"
#include "fx/FxRegistry.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace fxBusEngineBench
{

namespace
{
    constexpr double benchRate = 48000.0;
    constexpr int benchBlock = 256;
    constexpr double blockSeconds = benchBlock / benchRate;

    /** Every unit of every instance on; Distortion spread over its modes and filter modes. */
    std::array<Fx::Params, 3> benchParams (int distortionMode)
    {
        std::array<Fx::Params, 3> params;
        for (int i = 0; i < 3; ++i)
        {
            auto& p = params[(size_t) i];
            p.on.fill (true);
            p.dist.mode = distortionMode < 0 ? 4 * i + 1 : distortionMode;
            p.dist.filtMode = distortionMode < 0 ? i : 1;
            p.dist.drive = 0.6f;
            p.dist.mix = 0.8f;
            p.dist.freqHz = 1500.0f;
            p.dist.q = 1.0f;
            p.conv.mix = 0.3f; // the Convolve unit's default
        }
        return params;
    }

    /** 21 units at the top level, the three splitters with the other 21 in their lanes. */
    juce::String fullRack()
    {
        juce::StringArray top, lanes[7];
        int next = 0;
        for (int type = 0; type < Fx::numTypes; ++type)
        {
            for (int instance = 0; instance < 3; ++instance)
            {
                if (! Fx::canSitInLane (type))
                    continue;
                auto& list = next < 21 ? top : lanes[(next - 21) % 7];
                list.add (Fx::registry()[(size_t) type].shortId + ":" + juce::String (instance));
                ++next;
            }
        }

        const auto lane = [&lanes] (int i) { return lanes[i].joinIntoString (","); };
        return top.joinIntoString (";") + ";SpLH:0{" + lane (0) + "|" + lane (1) + "};SpLMH:0{" + lane (2) + "|"
               + lane (3) + "|" + lane (4) + "};SpMS:0{" + lane (5) + "|" + lane (6) + "}";
    }

    /** Gives every Convolve bank the response of the unit's default settings ("Large Hall",
        3 s), as the processor does for a unit in its rack, and waits until the engine runs
        it; without one the unit passes its input untouched and costs nothing. */
    bool loadDefaultResponses (FxBusEngine& engine)
    {
        Fx::IrSettings defaults;
        defaults.kind = 3;
        defaults.size = 1.0f;
        defaults.decay = 1.0f;
        std::vector<float> left ((size_t) benchBlock), right ((size_t) benchBlock);
        Fx::ConvolveParams silent;

        for (int instance = 0; instance < 3; ++instance)
        {
            auto& unit = engine.bank (instance).getConvolve();
            auto response = Fx::buildImpulseResponse (defaults, benchRate, nullptr, 0.0);
            const auto length = response.getNumSamples();
            unit.setImpulseResponse (std::move (response), benchRate);

            const auto deadline = juce::Time::getMillisecondCounter() + 60000;
            while (unit.getEngineIrLength() != length)
            {
                if (juce::Time::getMillisecondCounter() > deadline)
                    return false;
                unit.process (left.data(), right.data(), benchBlock, silent);
                juce::Thread::sleep (5);
            }
            unit.reset();
        }
        return true;
    }

    /** Runs a layout block after block and reports the cost as a share of the block's time. */
    void runRack (benchmark::State& state, const juce::String& layout, int distortionMode)
    {
        FxBusEngine engine;
        engine.prepare (benchRate, benchBlock);
        std::array<FxDisplayFeed, 3> feeds;
        const auto plan = FxChainPlan::fromRack (Fx::rackFromString (layout));
        const auto params = benchParams (distortionMode);
        if (layout.contains ("Conv") && ! loadDefaultResponses (engine))
        {
            state.SkipWithError ("response not loaded");
            return;
        }

        juce::AudioBuffer<float> source (2, benchBlock), buffer (2, benchBlock);
        juce::Random random (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < benchBlock; ++i)
                source.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));

        // Each block starts from the same noise (a 2 KB copy, negligible next to the rack).
        const auto start = std::chrono::steady_clock::now();
        for (auto _ : state)
        {
            buffer.makeCopyOf (source, true);
            engine.process (buffer, benchBlock, plan, params, feeds.data());
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
        const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        const auto perBlock = seconds / (double) juce::jmax<benchmark::IterationCount> (1, state.iterations());
        state.counters["units"] = plan.count;
        state.counters["x_realtime"] = blockSeconds / perBlock;
        state.counters["budget_percent"] = 100.0 * perBlock / blockSeconds;
    }
}

/** The heaviest rack there is: 24 units, 45 effects with the lanes, on a stereo bus. */
static void BM_FxFullRack (benchmark::State& state)
{
    runRack (state, fullRack(), -1);
}
BENCHMARK (BM_FxFullRack)->Unit (benchmark::kMicrosecond);

/** One unit of each type (0..16) alone; splitters with empty lanes; Convolve with the
    response of its default settings. */
static void BM_FxUnitType (benchmark::State& state)
{
    const auto type = (int) state.range (0);
    state.SetLabel (Fx::registry()[(size_t) type].name.toStdString());
    runRack (state, Fx::registry()[(size_t) type].shortId + ":0", -1);
}
BENCHMARK (BM_FxUnitType)->DenseRange (0, 16)->Unit (benchmark::kMicrosecond);

/** One Distortion unit in each of its 14 modes, "Pre" filter on. */
static void BM_FxDistortionMode (benchmark::State& state)
{
    runRack (state, "Dist:0", (int) state.range (0));
}
BENCHMARK (BM_FxDistortionMode)->DenseRange (0, 13)->Unit (benchmark::kMicrosecond);

} // namespace fxBusEngineBench
