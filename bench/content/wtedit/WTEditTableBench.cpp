/*
 * Times four whole-table blur operations on a full table of frames. Each benchmark only passes its
 * operation number to a shared runner, which builds the table once and applies the operation to a
 * new copy in each iteration.
 */
#include "content/wtedit/WTEditFactory.h"
#include "content/wtedit/WTEditTable.h"

#include <benchmark/benchmark.h>

namespace wtEditTableBench
{

namespace
{
    /** 256 frames: the 64 frames of a factory table, four times over. */
    WTEdit::Table fullTable()
    {
        const auto source = WTEdit::factoryFrames (30);
        WTEdit::Table frames;
        // The modulo wraps back to the first source frame, so with 64 source frames entry 70
        // repeats frame 6.
        for (int i = 0; i < WTEdit::maxTableFrames; ++i)
            frames.push_back (source[(size_t) i % source.size()]);
        return frames;
    }

    /** An ALL entry over 256 frames with 64 grid columns (blur radius 32). */
    void runTableProcess (benchmark::State& state, int op)
    {
        WTEdit::Fft fft;
        const auto original = fullTable();

        for (auto _ : state)
        {
            // The operation edits the table in place, so each iteration starts from an untouched
            // copy; otherwise later passes would blur already blurred frames. The copy is made
            // with the clock stopped.
            state.PauseTiming();
            auto frames = original;
            state.ResumeTiming();
            WTEdit::applyAll (fft, frames, op, 0, 64, 8, {});
            benchmark::DoNotOptimize (frames.data());
        }
    }
}

static void BM_WTEditBlurSpectraBins (benchmark::State& state)   { runTableProcess (state, 22); }
static void BM_WTEditBlurPhasesBins (benchmark::State& state)    { runTableProcess (state, 23); }
static void BM_WTEditBlurSpectraFrames (benchmark::State& state) { runTableProcess (state, 24); }
static void BM_WTEditBlurPhasesFrames (benchmark::State& state)  { runTableProcess (state, 25); }

BENCHMARK (BM_WTEditBlurSpectraBins)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WTEditBlurPhasesBins)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WTEditBlurSpectraFrames)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WTEditBlurPhasesFrames)->Unit (benchmark::kMillisecond);

} // namespace wtEditTableBench
