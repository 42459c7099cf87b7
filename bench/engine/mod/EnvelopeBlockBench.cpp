#include "engine/mod/Envelope.h"

#include <benchmark/benchmark.h>

#include <array>

namespace envelopeBlockBench
{

// An envelope stepped in sub-blocks of 32 samples at 48 kHz, as a voice steps its amplitude
// envelope: held in Sustain (where a held note spends its life) or in a long Decay, towards
// a lower Sustain or the full level, or in a long Attack or Hold. The
// figure is the time per sub-block.

namespace
{
    void stepBlocks (benchmark::State& state, float decay, float sustain = 0.6f, float attack = 0.001f, float attackCurve = 0.0f,
                     float hold = 0.0f)
    {
        constexpr double dt = 1.0 / 48000.0;
        EnvelopeState e;
        e.attackFrom (0.0f);
        std::array<float, 32> out {};
        // Past the attack (and, with a short decay, into Sustain).
        for (int b = 0; b < 100; ++b)
            stepEnvelopeBlock (e, dt, attack, hold, decay, sustain, 0.3f, attackCurve, 0.2f, 0.0f, out.data(), (int) out.size());

        for (auto _ : state)
        {
            stepEnvelopeBlock (e, dt, attack, hold, decay, sustain, 0.3f, attackCurve, 0.2f, 0.0f, out.data(), (int) out.size());
            benchmark::DoNotOptimize (out.data());
            benchmark::DoNotOptimize (e.time);
        }
    }
}

static void BM_EnvelopeBlockSustain (benchmark::State& state) { stepBlocks (state, 0.01f); }
static void BM_EnvelopeBlockDecay (benchmark::State& state) { stepBlocks (state, 1.0e6f); }
/** A Decay towards a Sustain at full level, as the default patch's amplitude envelope has. */
static void BM_EnvelopeBlockDecayToFull (benchmark::State& state) { stepBlocks (state, 1.0e6f, 1.0f); }
/** A long Attack, straight and curved, as every voice of a chord's first block is in. */
static void BM_EnvelopeBlockAttack (benchmark::State& state) { stepBlocks (state, 1.0f, 0.6f, 1.0e6f); }
static void BM_EnvelopeBlockAttackCurved (benchmark::State& state) { stepBlocks (state, 1.0f, 0.6f, 1.0e6f, 0.5f); }
/** A long Hold after no attack, as the default patch's amplitude envelope starts every note. */
static void BM_EnvelopeBlockHold (benchmark::State& state) { stepBlocks (state, 0.3f, 1.0f, 0.0f, 0.0f, 1.0e6f); }

BENCHMARK (BM_EnvelopeBlockSustain);
BENCHMARK (BM_EnvelopeBlockAttack);
BENCHMARK (BM_EnvelopeBlockAttackCurved);
BENCHMARK (BM_EnvelopeBlockHold);
BENCHMARK (BM_EnvelopeBlockDecay);
BENCHMARK (BM_EnvelopeBlockDecayToFull);

} // namespace envelopeBlockBench
