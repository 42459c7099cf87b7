#include "content/wtedit/WTEditFactory.h"
#include "content/wtedit/WTEditSort.h"
#include "content/wtedit/WTEditTable.h"

#include <benchmark/benchmark.h>

namespace wtEditSortBench
{

/** A spectral sort of 256 frames: 256 analyses and a stable sort of their keys. */
static void BM_WTEditSpectralSort256 (benchmark::State& state)
{
    WTEdit::Fft fft;
    WTEdit::Table frames;
    for (int t = 0; t < 4; ++t)
        for (auto& frame : WTEdit::factoryFrames (10 + t))
            frames.push_back (std::move (frame));

    const auto mode = (int) state.range (0);
    for (auto _ : state)
    {
        auto order = WTEdit::sortOrder (fft, frames, mode);
        benchmark::DoNotOptimize (order.data());
    }
}

BENCHMARK (BM_WTEditSpectralSort256)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

} // namespace wtEditSortBench
