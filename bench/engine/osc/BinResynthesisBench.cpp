/*
 * Compares the engine's bin resynthesis step with a plain scalar loop doing the same work. Both
 * start from the same seeded random frame, advance each sounding bin's phase by one hop and add
 * the result to running spectra. The spectra are not cleared between iterations, so values keep
 * accumulating while the work per pass stays the same.
 */
#include "engine/osc/BinResynthesis.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace binResynthesisBench
{

namespace
{
    // Leaves room for index lastBin and one element beyond it.
    constexpr int bins = BinResynthesis::lastBin + 2;

    struct Frame
    {
        Frame()
        {
            std::mt19937 generator (5);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            for (int k = 0; k < bins; ++k)
            {
                // Every fourth bin is silent, so the path for zero amplitude is measured too.
                amp[(size_t) k] = k % 4 == 0 ? 0.0f : unit (generator);
                // Frequency is stored multiplied by amplitude, in units of bins, within half a bin
                // of k. Bin 10 with amplitude 0.5 and a draw of 0.7 holds 0.5 * 10.2 = 5.1, and
                // dividing by the amplitude gives 10.2 back.
                ampFreq[(size_t) k] = amp[(size_t) k] * ((float) k + unit (generator) - 0.5f);
                phase[(size_t) k] = 6.0f * unit (generator);
            }
        }

        // These initialisers run before the constructor body, which can therefore index the
        // vectors at once; the spectra start at zero.
        std::vector<float> amp = std::vector<float> (bins), ampFreq = std::vector<float> (bins), phase = std::vector<float> (bins);
        std::vector<float> reA = std::vector<float> (bins), imA = std::vector<float> (bins);
        std::vector<float> reB = std::vector<float> (bins), imB = std::vector<float> (bins);
    };
}

/** One unison voice's phase step and spectrum add over the 1023 bins of a frame, into one
    spectrum (Arg 0) or two (Arg 1, unison). A 16-voice unison frame costs 16 of these per
    512 output samples. */
static void BM_BinResynthesisFrame (benchmark::State& state)
{
    Frame f;
    BinResynthesis::Settings s;
    // A hop of 512 in a 2048-point frame is a quarter turn per bin, about 1.571 radians.
    s.hopPhasePerBin = 6.2831855f * 512.0f / 2048.0f;
    s.gainB = 0.5f;
    const auto two = state.range (0) != 0;

    for (auto _ : state)
    {
        const auto wrote = BinResynthesis::advance (s, f.amp.data(), f.ampFreq.data(), f.phase.data(), f.reA.data(), f.imA.data(),
                                                    two ? f.reB.data() : nullptr, two ? f.imB.data() : nullptr);
        benchmark::DoNotOptimize (wrote);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * (BinResynthesis::lastBin - BinResynthesis::firstBin + 1));
}

/** The same step written with the library's sine and cosine, one bin at a time: the baseline
    the vectorised step replaces. */
static void BM_BinResynthesisFrameScalarBaseline (benchmark::State& state)
{
    Frame f;
    const auto hop = 6.2831855f * 512.0f / 2048.0f;
    for (auto _ : state)
    {
        for (int k = BinResynthesis::firstBin; k <= BinResynthesis::lastBin; ++k)
        {
            const auto a = f.amp[(size_t) k];
            // Skips silent bins, which would divide zero by zero below; the negated test also
            // catches NaN.
            if (! (a > 0.0f))
                continue;
            auto phi = f.phase[(size_t) k] + (f.ampFreq[(size_t) k] / a) * hop;
            // Wraps the phase to one turn, keeping it small over many iterations: 7.0 becomes
            // about 0.717.
            phi -= std::floor (phi / 6.2831855f) * 6.2831855f;
            f.phase[(size_t) k] = phi;
            f.reA[(size_t) k] += a * std::cos (phi);
            f.imA[(size_t) k] += a * std::sin (phi);
            // The factor 0.5 matches gainB above. This loop always fills both spectra, so it
            // compares with Arg 1.
            f.reB[(size_t) k] += 0.5f * a * std::cos (phi);
            f.imB[(size_t) k] += 0.5f * a * std::sin (phi);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * (BinResynthesis::lastBin - BinResynthesis::firstBin + 1));
}

BENCHMARK (BM_BinResynthesisFrame)->Arg (0)->Arg (1);
BENCHMARK (BM_BinResynthesisFrameScalarBaseline);

} // namespace binResynthesisBench
