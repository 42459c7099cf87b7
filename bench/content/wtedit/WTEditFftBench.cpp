#include "content/wtedit/WTEditFactory.h"

#include <benchmark/benchmark.h>

namespace wtEditFftBench
{

/** One analysis and one resynthesis of a 2048-sample frame into sized buffers: the cost
    of every spectral edit per frame, message thread. */
static void BM_WTEditAnalyseResynthesise (benchmark::State& state)
{
    WTEdit::Fft fft;
    const auto frame = WTEdit::factoryFrames (30)[32];
    WTEdit::Spectrum spectrum (WTEdit::spectrumSize);
    WTEdit::Frame out (WTEdit::frameSize);

    for (auto _ : state)
    {
        fft.analyse (frame.data(), (int) frame.size(), spectrum);
        fft.resynthesise (spectrum, out);
        benchmark::DoNotOptimize (out.data());
    }
}

BENCHMARK (BM_WTEditAnalyseResynthesise)->Unit (benchmark::kMicrosecond);

} // namespace wtEditFftBench
