#include "../../../tests/engine/voice/OscTestRig.h"
#include "engine/voice/VoiceModulationAccess.h"

#include <benchmark/benchmark.h>

#include <array>

namespace oscStackBench
{

// One wavetable oscillator of one voice playing a unison stack, its settings made once: the
// stack's table reads, sums, decimators and bass filter over sub-blocks of 32 samples. The
// figure is the time per output sample; the difference between 16 and 8 voices is what
// eight more unison voices cost.

/** Quality 0, 1 or 2; 8 or 16 unison voices; the table position between two frames (as the
    default patch's 0.6667) or on one (0). */
static void BM_WavetableOscStackHeld (benchmark::State& state)
{
    using namespace OscTest;
    Rig rig;

    const auto twoFrames = makeSawToSineTable();
    rig.engine.userTables[0] = twoFrames.get();

    const auto quality = (int) state.range (0);
    rig.engine.oversampling = quality == 0 ? 1 : (quality == 1 ? 2 : 4);
    VoiceModulationAccess::glidePitch (rig.voice->modulation) = 45.0f;
    set (rig.osc().uniVoices, (float) state.range (1));
    set (rig.osc().pos, (float) state.range (2) / 10000.0f);
    const auto& s = rig.setup();
    rig.restart();

    std::array<float, SynthVoice::maxSubBlock> left, right, mono;
    constexpr int subBlocks = 1000;
    for (auto _ : state)
    {
        for (int block = 0; block < subBlocks; ++block)
            rig.voice->oscBank.renderOscillatorBlock (0, s, SynthVoice::maxSubBlock, left.data(), right.data(), mono.data());
        benchmark::DoNotOptimize (left.data());
    }
    state.SetItemsProcessed (state.iterations() * subBlocks * SynthVoice::maxSubBlock);
}

BENCHMARK (BM_WavetableOscStackHeld)->ArgNames ({ "quality", "voices", "pos" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 8, 16 }, { 6667 } })->Args ({ 1, 16, 0 });

} // namespace oscStackBench
