#include "../../../tests/engine/voice/VoiceFiltersRig.h"

#include <benchmark/benchmark.h>

#include <array>

namespace voiceFiltersBench
{

// One voice's filters over sub-blocks the way the render core runs them: the set-up once per
// 32-sample sub-block (each in a new call, so that it reads its settings and ramps the
// cutoffs), then each filter that is on over the whole sub-block as one span. Reported as
// time per output sample and as times faster than real time at 48 kHz for one voice.

namespace
{
    constexpr int subBlocks = 1000;
    constexpr int n = VoiceFiltersRig::subBlock;

    struct Case
    {
        int voiceFilters = 0;  ///< 0, 1 (f1) or 2 (f1 into f2)
        bool global = false;   ///< the global filter on, with drive and an envelope sweep
    };

    void renderBlocks (benchmark::State& state, const Case& c)
    {
        VoiceFiltersRig rig;
        for (int k = 0; k < c.voiceFilters; ++k)
        {
            auto& f = rig.refs.filter[(size_t) k];
            VoiceFiltersRig::set (f.on, 1.0f);
            VoiceFiltersRig::set (f.res, 0.5f);
            VoiceFiltersRig::set (f.key, 1.0f);
        }
        if (c.voiceFilters == 2)
            VoiceFiltersRig::set (rig.refs.filter[0].out, 5.0f);
        if (c.global)
        {
            VoiceFiltersRig::set (rig.refs.fltOn, 1.0f);
            VoiceFiltersRig::set (rig.refs.fltReso, 0.5f);
            VoiceFiltersRig::set (rig.refs.fltDrive, 0.2f);
            VoiceFiltersRig::set (rig.refs.fltEnvAmt, 0.3f);
        }
        rig.filters.setEnvelopeSettings ({ 0.01f, 0.3f, 0.5f, 0.2f });
        rig.filters.startFromIdle (c.global);
        rig.filters.envelopeOn();

        std::array<float, n> inL, inR, outL, outR, env;
        auto peak = 0.0f;
        for (int i = 0; i < n; ++i)
            inL[(size_t) i] = inR[(size_t) i] = 0.5f * VoiceFiltersRig::sine (220.0, i);

        for (auto _ : state)
        {
            for (int block = 0; block < subBlocks; ++block)
            {
                // A cutoff that moves from one sub-block to the next.
                VoiceFiltersRig::set (rig.refs.filter[0].cutoff, 500.0f + (float) (block & 15) * 100.0f);
                VoiceFiltersRig::set (rig.refs.fltCutoff, 800.0f + (float) (block & 15) * 100.0f);
                rig.setupNewCall (n);
                const auto& settings = rig.filters.settings();
                if (settings[0].on)
                    rig.filters.processLane (0, inL.data(), inR.data(), outL.data(), outR.data(), 0, n, peak);
                if (settings[1].on)
                    rig.filters.processLane (1, outL.data(), outR.data(), outL.data(), outR.data(), 0, n, peak);

                auto& l = settings[0].on ? outL : inL;
                auto& r = settings[0].on ? outR : inR;
                if (rig.filters.global().useDrive)
                    rig.filters.driveGlobal (l.data(), r.data(), 0, n);
                rig.filters.stepEnvelope (env.data(), 0, n, rig.filters.globalRuns(), rig.serial);
                rig.filters.primeGlobalOn();
                if (rig.filters.globalRuns())
                    rig.filters.processGlobal (l.data(), r.data(), env.data(), 0, n, VoiceFiltersRig::rate);
                benchmark::DoNotOptimize (l.data());
                benchmark::DoNotOptimize (r.data());
                benchmark::DoNotOptimize (peak);
            }
        }
        const auto samples = (double) state.iterations() * subBlocks * n;
        state.SetItemsProcessed ((int64_t) samples);
        state.counters["x_realtime"] = benchmark::Counter (samples / VoiceFiltersRig::rate, benchmark::Counter::kIsRate);
    }
}

/** No filter on: the set-up and the filter envelope alone. */
static void BM_VoiceFiltersNone (benchmark::State& state) { renderBlocks (state, { 0, false }); }
/** Filter 1 ("Low 24", key tracked), its cutoff moving every sub-block. */
static void BM_VoiceFiltersOne (benchmark::State& state) { renderBlocks (state, { 1, false }); }
/** Filter 1 into filter 2. */
static void BM_VoiceFiltersTwo (benchmark::State& state) { renderBlocks (state, { 2, false }); }
/** The global filter with drive, swept by the filter envelope. */
static void BM_VoiceFiltersGlobal (benchmark::State& state) { renderBlocks (state, { 0, true }); }

BENCHMARK (BM_VoiceFiltersNone);
BENCHMARK (BM_VoiceFiltersOne);
BENCHMARK (BM_VoiceFiltersTwo);
BENCHMARK (BM_VoiceFiltersGlobal);

} // namespace voiceFiltersBench
