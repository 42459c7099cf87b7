#include "../../../tests/engine/voice/NoiseTestRig.h"

#include <benchmark/benchmark.h>

#include <array>

namespace voiceNoiseBench
{

// One voice's noise source rendering sub-blocks the way the render core asks for them: the
// set-up once per 32-sample sub-block (each in a new call, so that it reads its settings),
// then the samples one by one. Reported as time per output sample and as times faster than
// real time at 48 kHz for one voice; a patch's noise costs that times the voices playing it.

namespace
{
    constexpr int subBlock = 32;
    constexpr int subBlocks = 1000;

    struct Case
    {
        int type = 0;
        float cutoffHz = 20000.0f;
        bool sample = false;  ///< a looped second of noise sample, pitched between its samples
        bool geiger = false;  ///< the geiger at 2000 clicks a second instead of the noise
    };

    void renderBlocks (benchmark::State& state, const Case& c)
    {
        NoiseTest::Rig rig;
        NoiseTest::set (rig.refs.noiseType, (float) c.type);
        NoiseTest::set (rig.refs.noiseColor, 0.6f);
        NoiseTest::set (rig.refs.noiseCutoff, c.cutoffHz);
        if (c.sample)
        {
            NoiseTest::set (rig.refs.noisePitch, 0.6f);
            rig.loadRamp (44100, 44100.0);
        }
        if (c.geiger)
        {
            NoiseTest::set (rig.refs.geigerOn, 1.0f);
            NoiseTest::set (rig.refs.geigerCount, 2000.0f);
        }
        rig.noise.start (0.0, 0.0);

        std::array<float, subBlock> left, right;
        uint32_t serial = 1;
        for (auto _ : state)
        {
            for (int block = 0; block < subBlocks; ++block)
            {
                rig.setup (NoiseTest::Rig::inputs (serial += 2));
                for (size_t i = 0; i < left.size(); ++i)
                {
                    const auto s = c.geiger ? rig.noise.renderGeiger (0.8f, rig.xorshift) : rig.noise.renderNoise (rig.random);
                    left[i] = s.left;
                    right[i] = s.right;
                }
                benchmark::DoNotOptimize (left.data());
                benchmark::DoNotOptimize (right.data());
            }
        }
        const auto samples = (double) state.iterations() * subBlocks * subBlock;
        state.SetItemsProcessed ((int64_t) samples);
        state.counters["x_realtime"] = benchmark::Counter (samples / NoiseTest::rate, benchmark::Counter::kIsRate);
    }
}

/** White noise, through its colour low-pass only. */
static void BM_VoiceNoiseWhite (benchmark::State& state) { renderBlocks (state, { 0 }); }
/** Pink noise through the noise low-pass. */
static void BM_VoiceNoisePinkLowPassed (benchmark::State& state) { renderBlocks (state, { 1, 2000.0f }); }
/** Wind: a swept band-pass per channel, the dearest generated type. */
static void BM_VoiceNoiseWind (benchmark::State& state) { renderBlocks (state, { 10 }); }
/** Metallic: the comb. */
static void BM_VoiceNoiseMetallic (benchmark::State& state) { renderBlocks (state, { 12 }); }
/** A looped noise sample. */
static void BM_VoiceNoiseSample (benchmark::State& state) { renderBlocks (state, { 5, 20000.0f, true }); }
/** The geiger's clicks. */
static void BM_VoiceNoiseGeiger (benchmark::State& state) { renderBlocks (state, { 0, 20000.0f, false, true }); }

BENCHMARK (BM_VoiceNoiseWhite);
BENCHMARK (BM_VoiceNoisePinkLowPassed);
BENCHMARK (BM_VoiceNoiseWind);
BENCHMARK (BM_VoiceNoiseMetallic);
BENCHMARK (BM_VoiceNoiseSample);
BENCHMARK (BM_VoiceNoiseGeiger);

} // namespace voiceNoiseBench
