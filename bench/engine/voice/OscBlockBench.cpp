#include "../../../tests/engine/voice/OscTestRig.h"
#include "engine/voice/VoiceModulationAccess.h"

#include <benchmark/benchmark.h>

#include <array>

namespace oscBlockBench
{

// One wavetable oscillator of one voice rendering sub-blocks the way the render core asks
// for them: the settings made once per sub-block, then the block render. The figure is the
// time per output sample; the voice benchmarks multiply it by 64 voices.

namespace
{
    void renderBlocks (benchmark::State& state, int quality, int voices, float position, bool setupEachBlock = true,
                       float pitch = 45.0f)
    {
        using namespace OscTest;
        Rig rig;

        const auto twoFrames = makeSawToSineTable();
        const auto& table = *twoFrames;
        rig.engine.userTables[0] = &table;

        rig.engine.oversampling = quality == 0 ? 1 : (quality == 1 ? 2 : 4);
        VoiceModulationAccess::glidePitch (rig.voice->modulation) = pitch;
        set (rig.osc().uniVoices, (float) voices);
        set (rig.osc().pos, position);
        rig.setup();
        rig.restart();

        std::array<float, SynthVoice::maxSubBlock> left, right, mono;
        constexpr int subBlocks = 1000;
        for (auto _ : state)
        {
            const auto* held = setupEachBlock ? nullptr : &rig.setup();
            for (int block = 0; block < subBlocks; ++block)
            {
                const auto& s = held != nullptr ? *held : rig.setup();
                rig.voice->oscBank.renderOscillatorBlock (0, s, SynthVoice::maxSubBlock, left.data(), right.data(), mono.data());
            }
            benchmark::DoNotOptimize (left.data());
        }
        state.SetItemsProcessed (state.iterations() * subBlocks * SynthVoice::maxSubBlock);
    }
}

/** Quality 0, 1, 2 with 1 or 7 unison voices, the table position between two frames as the
    default patch's 0.6667 is; the last case sits on one frame. */
static void BM_WavetableOscBlock (benchmark::State& state)
{
    renderBlocks (state, (int) state.range (0), (int) state.range (1), (float) state.range (2) / 10000.0f);
}

BENCHMARK (BM_WavetableOscBlock)->ArgNames ({ "quality", "voices", "pos" })
    ->Args ({ 0, 1, 6667 })->Args ({ 1, 1, 6667 })->Args ({ 2, 1, 6667 })->Args ({ 1, 7, 6667 })->Args ({ 1, 1, 0 });

/** The same with the settings made once: the block render alone (table read, decimators,
    output gains), without the per-sub-block set-up. */
static void BM_WavetableOscBlockHeld (benchmark::State& state)
{
    renderBlocks (state, (int) state.range (0), (int) state.range (1), (float) state.range (2) / 10000.0f, false);
}

BENCHMARK (BM_WavetableOscBlockHeld)->ArgNames ({ "quality", "voices", "pos" })
    ->Args ({ 0, 1, 6667 })->Args ({ 1, 1, 6667 })->Args ({ 2, 1, 6667 })->Args ({ 1, 1, 0 });

/** The held render of a single voice at quality 1 across the keyboard, between two frames:
    the pitch sets how far apart the table reads' points lie (a low note's points share their
    neighbours, a high note's do not). Pitches 30, 45, 69 and 93 as the default patch's voice
    benchmarks play them. */
static void BM_WavetableOscBlockHeldPitch (benchmark::State& state)
{
    renderBlocks (state, 1, 1, 0.6667f, false, (float) state.range (0));
}

BENCHMARK (BM_WavetableOscBlockHeldPitch)->ArgNames ({ "pitch" })->Arg (30)->Arg (45)->Arg (57)->Arg (69)->Arg (93);

} // namespace oscBlockBench
