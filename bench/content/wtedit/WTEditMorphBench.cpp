#include "content/wtedit/WTEditFactory.h"
#include "content/wtedit/WTEditMorph.h"

#include <benchmark/benchmark.h>

namespace wtEditMorphBench
{

/** A morph of 8 key frames into 256 frames; the spectral modes cost 8 analyses and 256
    resyntheses. */
static void BM_WTEditMorph8Keys (benchmark::State& state)
{
    WTEdit::Fft fft;
    const auto source = WTEdit::factoryFrames (5);
    WTEdit::Table keys;
    for (int i = 0; i < 8; ++i)
        keys.push_back (source[(size_t) i * 9]);

    const auto mode = (int) state.range (0);
    for (auto _ : state)
    {
        auto table = WTEdit::morph (fft, keys, mode);
        benchmark::DoNotOptimize (table.data());
    }
}

BENCHMARK (BM_WTEditMorph8Keys)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kMillisecond);

} // namespace wtEditMorphBench
