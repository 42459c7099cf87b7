#include "engine/voice/VoiceLfos.h"

#include "engine/EngineState.h"
#include "engine/ModDestination.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/LfoPathTable.h"
#include "engine/mod/ModShape.h"
#include "engine/mod/ShapeTable.h"
#include "engine/tables/TempoTables.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>
#include <concepts>
#include <cstring>

// The voice's 15 LFOs: rates and clocks, one step per sub-block, and the search that ends a
// sub-block where an unsmoothed stepped LFO changes value.

namespace
{
    // Stamps of fresh attractors, unique in the process: every voice's note start takes one
    // for each of its LFOs that starts a fresh attractor.
    std::atomic<int> chaosSeedCounter { 0 };

    constexpr int triggerMode = 0, freeMode = 1, envelopeMode = 2;
    constexpr int normalType = 0, pathType = 1, lorenzType = 2, sampleAndHoldType = 4;
    constexpr int reverseDirection = 1, pingPongDirection = 2;

    constexpr size_t xSourceBase = 46, ySourceBase = 61;
    constexpr uint32_t freeSampleAndHoldSeed = 0x5EED1234u;

    /** Cycles per sub-block above which a stepped LFO is too fast to cut sub-blocks for. */
    constexpr double maxCutCyclesPerBlock = 0.2;

    double synthVoiceLfosFrac (double x) noexcept
    {
        // Inside (0, 1) the wrap changes nothing; zero goes the long way for its sign.
        if (x > 0.0 && x < 1.0)
            return x;

        const auto f = x - std::floor (x);
        return f >= 1.0 ? 0.0 : f;
    }

    /** The whole cycles of an unwrapped phase; a non-finite phase counts as cycle 0. */
    int64_t cycleOf (double unwrapped) noexcept
    {
        if (! std::isfinite (unwrapped))
            return 0;

        return (int64_t) std::floor (juce::jlimit (-1.0e15, 1.0e15, unwrapped));
    }

    double applyDirection (double p, int direction) noexcept
    {
        if (direction == reverseDirection)
            return 1.0 - p;
        if (direction == pingPongDirection)
            return p < 0.5 ? 2.0 * p : 2.0 - 2.0 * p;
        return p;
    }

    /** The settings of one LFO that every part of its step needs. */
    struct LfoSetup
    {
        const VoiceParamRefs::Lfo& refs;
        size_t index;
        int mode;        ///< 0 Trigger, 1 Free, 2 Envelope
        int type;        ///< 0 Normal, 1 Path, 2 Lorenz, 3 Rossler, 4 S&H
        bool shared;     ///< plays the shared mono clock
        bool perVoice;   ///< plays the voice's own phase
    };

    int readMode (const VoiceParamRefs::Lfo& refs) noexcept
    {
        return juce::jlimit (triggerMode, envelopeMode, ParamRead::index (refs.mode));
    }

    LfoSetup readSetup (const VoiceParamRefs& params, const EngineState& engine, int j) noexcept
    {
        const auto& refs = params.lfo[(size_t) j];
        const auto mode = readMode (refs);
        const auto type = juce::jlimit (normalType, sampleAndHoldType, ParamRead::index (refs.type));
        const auto followsSequencer = engine.sequencerOn && ParamRead::value (refs.seq) < 0.5f;
        const auto shared = mode != freeMode && (ParamRead::on (refs.mono) || followsSequencer);
        return { refs, (size_t) j, mode, type, shared, mode != freeMode && ! shared };
    }

    /** What every LFO's rate is scaled by during one modulation step. */
    struct RateScales
    {
        double synced;  ///< the rate scale when it is snapped to a ratio, else 1
        double free;    ///< the rate scale
        double tempo;   ///< BPM

        RateScales (float rateScale, const EngineState& engine) noexcept
            : synced (engine.lfoRateAsRatio ? (double) rateScale : 1.0),
              free ((double) rateScale),
              tempo (engine.tempoBpm)
        {
        }
    };

    /** The number of points of the active shape before phase p; a drawn step changes value
        only where p passes a point. */
    int shapeStepIndex (const ShapeTable& table, double p) noexcept
    {
        return table.countPointsBelow (p);
    }

    /** A stateless draw in 0..1 for one cycle of one LFO: every voice with the same seed
        draws the same value in the same cycle, and nothing has to be stored per voice. */
    float sampleAndHoldValue (size_t lfo, int64_t cycle, uint32_t seed) noexcept
    {
        auto x = (uint64_t) (lfo + 1) * 0x94D049BB133111EBull
               + (uint64_t) cycle * 0xBF58476D1CE4E5B9ull
               + (uint64_t) seed * 0x9E3779B97F4A7C15ull;
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        x ^= x >> 31;
        return (float) ((double) (x >> 11) * 0x1.0p-53);
    }

    struct LfoOutputs
    {
        float main = 0.0f, x = 0.0f, y = 0.0f;
    };
}

/** The parts of the LFO step that read or write the clocks, outputs and attractors. */
struct VoiceLfosStep
{
    /** The rate in cycles per second of LFO `index`: a synced rate follows the tempo (and
        the rate scale only when it is snapped to a ratio), a free rate always takes the
        scale. Each synced rate is kept until one of its inputs changes. */
    static double rateHz (const VoiceLfos& lfos, const VoiceLfos::Inputs& in, size_t index, const VoiceParamRefs::Lfo& refs,
                          const RateScales& scales) noexcept
    {
        if (ParamRead::on (refs.sync))
            return lfos.syncedRates[index].rate (in.modulated (refs.beat), ParamRead::on (refs.trip),
                                                 ParamRead::on (refs.dot), scales.synced, scales.tempo);

        return (double) in.modulated (refs.rate) * scales.free;
    }

    static void appendTrail (VoiceLfos& lfos, size_t lfo, float x, float y) noexcept
    {
        auto& count = lfos.trailCounts[lfo];
        lfos.trails[lfo][(size_t) (count & 127)] = { x, y };
        ++count;
    }

    static float shapeValue (const VoiceLfos::Inputs& in, const EngineState& engine, const LfoSetup& lfo, double p) noexcept
    {
        if (engine.lfoShapeTables == nullptr)
            return 0.0f;

        const auto& table = engine.lfoShapeTables[lfo.index];
        if (! table.hasModulatedPoints())
            return table.evaluate (p);

        Mod::ShapeInputs inputs {};
        for (size_t k = 0; k < lfo.refs.bus.size(); ++k)
            inputs[k + 1] = in.modulated (lfo.refs.bus[k]);

        return table.evaluateModulated (p, inputs);
    }

    /** LFO j's attractor, started afresh first if the note start asked for it. */
    static ChaosAttractor& takeFreshChaos (VoiceLfos& lfos, size_t j) noexcept
    {
        auto& state = lfos.attractors[j];
        if (((lfos.chaosFresh >> j) & 1u) != 0)
        {
            state.mode = -1;
            lfos.chaosFresh &= (uint16_t) ~(1u << j);
        }
        return state;
    }

    /** Moves the LFO's attractor over the sub-block. Shared and free attractors are taken
        over from the engine state whenever it re-publishes them and then advanced to the
        sub-block's start, so every voice follows the same trajectory; a per-voice attractor
        is set up on first use and runs with the voice's phase. */
    static void stepChaos (VoiceLfos& lfos, const VoiceLfos::Inputs& in, const EngineState& engine, const LfoSetup& lfo,
                           double r, double dt, double blockOffsetSeconds, double phaseOffset) noexcept
    {
        const auto j = lfo.index;
        auto& state = takeFreshChaos (lfos, j);
        const auto amount = in.modulated (lfo.refs.chaos);
        const auto retaken = engine.chaosVersions[j] != lfos.chaosVersions[j];

        if (lfo.shared)
        {
            // An Envelope-mode attractor runs for one cycle after its phase offset.
            const auto limit = lfo.mode == envelopeMode ? std::max (0.0, 1.0 - phaseOffset) : 1.0e9;
            const auto clampCycles = [limit] (double c) { return juce::jlimit (0.0, limit, c); };
            const auto blockStart = engine.monoPhase[j];
            const auto b = blockStart + r * blockOffsetSeconds;

            if (retaken)
            {
                lfos.chaosVersions[j] = engine.chaosVersions[j];
                lfos.chaosSeeds[j] = engine.chaosSeeds[j];
                state = engine.monoAttractors[j];
                state.advance (lfo.type, amount, clampCycles (b) - clampCycles (blockStart));
            }

            state.advance (lfo.type, amount, clampCycles (b + r * dt) - clampCycles (b));
        }
        else if (lfo.mode == freeMode)
        {
            if (retaken)
            {
                lfos.chaosVersions[j] = engine.chaosVersions[j];
                state = engine.freeAttractors[j];
                state.advance (lfo.type, amount, r * blockOffsetSeconds);
            }

            state.advance (lfo.type, amount, r * dt);
        }
        else
        {
            if (state.mode != lfo.type)
                state.reset (lfo.type, amount, ParamRead::index (lfo.refs.start));

            if (lfo.mode == envelopeMode)
            {
                const auto e = lfos.phases[j] + phaseOffset;
                if (e < 1.0)
                    state.advance (lfo.type, amount, std::min (1.0 - e, r * dt));
            }
            else
            {
                state.advance (lfo.type, amount, r * dt);
            }
        }
    }

    static LfoOutputs chaosOutputs (VoiceLfos& lfos, const VoiceLfos::Inputs& in, const LfoSetup& lfo) noexcept
    {
        const auto& state = takeFreshChaos (lfos, lfo.index);
        const auto amount = in.modulated (lfo.refs.chaos);
        const auto axis = ParamRead::index (lfo.refs.axis);

        const LfoOutputs out { state.output (lfo.type, amount, axis),
                               state.output (lfo.type, amount, 0),
                               state.output (lfo.type, amount, 1) };

        appendTrail (lfos, lfo.index, out.x, state.output (lfo.type, amount, lfo.type == lorenzType ? 2 : 1));
        return out;
    }

    /** The LFO's unsmoothed outputs at phase p (wrapped) and u (unwrapped), with the
        display phase they show. */
    static LfoOutputs evaluateTargets (VoiceLfos& lfos, const VoiceLfos::Inputs& in, const EngineState& engine,
                                       const LfoSetup& lfo, double r, double dt, double blockOffsetSeconds,
                                       double phaseOffset, double p, double u) noexcept
    {
        const auto index = lfo.index;

        if (lfo.type == sampleAndHoldType)
        {
            const auto seed = lfo.shared ? engine.monoSeed[index]
                                         : (lfo.mode == freeMode ? freeSampleAndHoldSeed : lfos.seeds[index]);
            const auto value = sampleAndHoldValue (index, cycleOf (u), seed);
            lfos.displayPhases[index] = (float) synthVoiceLfosFrac (u);
            return { value, value, value };
        }

        if (lfo.type == normalType || lfo.type == pathType)
        {
            const auto axis = ParamRead::index (lfo.refs.axis) == 0 ? 0 : 1;
            const auto value = lfo.type == normalType
                                   ? shapeValue (in, engine, lfo, p)
                                   : (engine.lfoPathTables != nullptr ? engine.lfoPathTables[index].evaluate (p, axis) : 0.0f);
            lfos.displayPhases[index] = (float) std::min (p, 0.999);
            return { value, value, value };
        }

        stepChaos (lfos, in, engine, lfo, r, dt, blockOffsetSeconds, phaseOffset);
        lfos.displayPhases[index] = 0.0f;
        return chaosOutputs (lfos, in, lfo);
    }

    /** Moves the smoothed outputs toward their targets; the first step of a note (and an
        unsmoothed LFO) takes them at once. */
    static void smoothOutputs (VoiceLfos& lfos, size_t index, const LfoOutputs& target, float smooth, double dt,
                               BasicUnaryMemo<double>& expMemo) noexcept
    {
        if (smooth > 0.001f && lfos.stepped)
        {
            const auto decay = expMemo (-std::max (dt, 1.0e-4) / (0.4 * (double) smooth * (double) smooth),
                                        [] (double x) { return std::exp (x); });
            const auto k = (float) (1.0 - decay);
            lfos.mainOutputs[index] += k * (target.main - lfos.mainOutputs[index]);
            lfos.xOutputs[index] += k * (target.x - lfos.xOutputs[index]);
            lfos.yOutputs[index] += k * (target.y - lfos.yOutputs[index]);
        }
        else
        {
            lfos.mainOutputs[index] = target.main;
            lfos.xOutputs[index] = target.x;
            lfos.yOutputs[index] = target.y;
        }
    }

    /** The wrapped phase p and the unwrapped phase u of an LFO at c seconds after the
        sub-block start, which lies m seconds into the block, for a rate of r cycles per
        second and a phase offset in cycles. */
    static void phaseAt (const VoiceLfos& lfos, const EngineState& engine, const LfoSetup& lfo, double offset,
                         double m, double c, double r, double& p, double& u) noexcept
    {
        const auto index = lfo.index;

        auto o = lfo.shared ? (m + c) * engine.monoRateHz[index] + engine.monoPhase[index]
                            : c * r + lfos.phases[index];
        const auto u0 = (m + c) * engine.freeRateHz[index];

        if (lfo.type == sampleAndHoldType)
        {
            // The phase offset is part of the shared mono clock already.
            if (lfo.mode == freeMode)
                o = u0 + engine.freeUnwrapped[index] + offset;
            else if (! lfo.shared)
                o = c * r + lfos.unwrappedPhases[index] + offset;

            // Envelope mode holds the note's first value.
            if (lfo.mode == envelopeMode)
                o = std::min (o, 0.0);

            u = o;
            p = synthVoiceLfosFrac (o);
            return;
        }

        const auto loopStart = lfo.type == normalType && lfo.mode != freeMode && engine.lfoShapeTables != nullptr
                                   ? engine.lfoShapeTables[index].getLoopX()
                                   : -1.0f;
        auto v = o + offset;

        if (lfo.mode == envelopeMode)
        {
            u = v;
            p = loopStart >= 0.0f ? synthVoiceLfosFrac (wrapLoopPhase (v, loopStart)) : juce::jlimit (0.0, 1.0, v);
        }
        else if (lfo.mode == freeMode)
        {
            v = u0 + engine.freePhase[index] + offset;
            u = v;
            p = synthVoiceLfosFrac (v);
        }
        else if (loopStart >= 0.0f)
        {
            // A looping shape counts whole cycles since the start, so it knows when it has
            // passed the end for the first time.
            const auto o2 = (lfo.shared ? o : c * r + lfos.unwrappedPhases[index]) + offset;
            u = o2;
            p = synthVoiceLfosFrac (wrapLoopPhase (o2, loopStart));
        }
        else
        {
            u = v;
            p = synthVoiceLfosFrac (v);
        }

        p = applyDirection (p, ParamRead::index (lfo.refs.dir));
    }
};

//==============================================================================
VoiceLfos::VoiceLfos() noexcept
{
    displayPhases.fill (-1.0f);
    chaosVersions.fill (-1);
}

void VoiceLfos::startNote (const VoiceParamRefs& params, const EngineState& engine, const Seeds& noteSeeds) noexcept
{
    phases.fill (0.0);
    unwrappedPhases.fill (0.0);
    idleSeconds.fill (0.0);
    seeds = noteSeeds;

    // The LFOs that start a fresh attractor take consecutive stamps from one fetch_add after
    // the loop: a locked add per LFO would each wait for the note start's pending stores.
    std::array<uint8_t, numLfos> freshChaos;
    int freshChaosCount = 0;
    for (size_t j = 0; j < seeds.size(); ++j)
    {
        const auto& lfo = params.lfo[j];
        trailCounts[j] = 0;

        if (ParamRead::index (lfo.mode) == freeMode)
        {
            chaosSeeds[j] = 0;
            chaosVersions[j] = -1;
        }
        else if (engine.sequencerOn && ParamRead::value (lfo.seq) < 0.5f)
        {
            chaosSeeds[j] = engine.chaosSeeds[j];
            chaosVersions[j] = -1;
        }
        else
        {
            chaosFresh |= (uint16_t) (1u << j);
            freshChaos[(size_t) freshChaosCount++] = (uint8_t) j;
        }
    }
    if (freshChaosCount > 0)
    {
        const auto firstStamp = chaosSeedCounter.fetch_add (freshChaosCount) + 1;
        for (int i = 0; i < freshChaosCount; ++i)
            chaosSeeds[freshChaos[(size_t) i]] = firstStamp + i;
    }

    stepped = false;
}

void VoiceLfos::restartTriggered (const VoiceParamRefs& params, juce::Random& random) noexcept
{
    for (size_t j = 0; j < phases.size(); ++j)
    {
        if (ParamRead::index (params.lfo[j].mode) == freeMode)
            continue;
        phases[j] = 0.0;
        unwrappedPhases[j] = 0.0;
        idleSeconds[j] = 0.0;
        seeds[j] = (uint32_t) random.nextInt();
    }
}

//==============================================================================
void VoiceLfos::step (const Inputs& in, VoiceMatrix::Sources& sources, double dt, int startSample) noexcept
{
    if (! stepUnread (in.engine.lfoInUse, sources, dt, in.setupSerial))
        stepRead (in, sources, dt, startSample);
}

// Kept out of line: the common case, stepUnread, then runs with none of this one's set-up.
[[gnu::noinline]] void VoiceLfos::stepRead (const Inputs& in, VoiceMatrix::Sources& sources, double dt, int startSample) noexcept
{
    const auto& engine = in.engine;
    const auto offsetSeconds = (double) startSample / in.sampleRate;
    const RateScales scales (in.rateScale, engine);

    for (int j = 0; j < EngineState::numLfos; ++j)
    {
        const auto index = (size_t) j;

        // An LFO nothing reads only keeps count of the time its clock has to move on; the
        // clock catches up, at the rate of that moment, once something reads it again.
        if (! engine.lfoInUse[index])
        {
            sources[index] = 0.0f;
            displayPhases[index] = -1.0f;
            idleSeconds[index] += dt;
            continue;
        }

        const auto r = VoiceLfosStep::rateHz (*this, in, index, in.params.lfo[index], scales);
        const auto lfo = readSetup (in.params, engine, j);
        auto& phase = phases[index];

        if (idleSeconds[index] > 0.0)
        {
            phase += r * idleSeconds[index];
            if (lfo.mode != envelopeMode)
                phase = synthVoiceLfosFrac (phase);
            idleSeconds[index] = 0.0;
        }

        const auto synced = ParamRead::on (lfo.refs.sync);
        const auto delay = synced ? noteDivisionSeconds (in.modulated (lfo.refs.delayB), engine.tempoBpm)
                                  : (double) in.modulated (lfo.refs.delay);
        const auto rise = synced ? noteDivisionSeconds (in.modulated (lfo.refs.riseB), engine.tempoBpm)
                                 : (double) in.modulated (lfo.refs.rise);
        const auto time = lfo.shared ? engine.timeSinceLastKeySeconds + offsetSeconds : in.timeSinceStart;

        // A per-voice LFO's phase stands still until its delay has passed.
        const auto w = lfo.perVoice && delay > 0.0 ? juce::jlimit (0.0, dt, time + dt - delay) : dt;
        const auto phaseOffset = (double) in.modulated (lfo.refs.phase);

        double p = 0.0, u = 0.0;
        VoiceLfosStep::phaseAt (*this, engine, lfo, phaseOffset, offsetSeconds, w, r, p, u);
        auto out = VoiceLfosStep::evaluateTargets (*this, in, engine, lfo, r, dt, offsetSeconds, phaseOffset, p, u);

        const auto sinceDelay = time + dt - delay;
        if (sinceDelay < 0.0)
        {
            out = {};
            if (lfo.perVoice && delay > 0.0 && lfo.type == normalType)
                displayPhases[index] = (float) applyDirection (synthVoiceLfosFrac (phaseOffset), ParamRead::index (lfo.refs.dir));
        }
        else if (rise > 0.001)
        {
            const auto gain = (float) juce::jlimit (0.0, 1.0, sinceDelay / rise);
            out = { out.main * gain, out.x * gain, out.y * gain };
        }

        VoiceLfosStep::smoothOutputs (*this, index, out, in.modulated (lfo.refs.smooth), dt, smoothMemos[index]);
        sources[index] = mainOutputs[index];
        sources[xSourceBase + index] = xOutputs[index];
        sources[ySourceBase + index] = yOutputs[index];

        if (lfo.type == sampleAndHoldType)
            VoiceLfosStep::appendTrail (*this, index, out.main, 0.0f);

        unwrappedPhases[index] += r * w;
        phase += r * w;
        if (lfo.mode != envelopeMode)
            phase = synthVoiceLfosFrac (phase);
    }
}

//==============================================================================
int VoiceLfos::steppedCut (const Inputs& in, int n, int startSample) const noexcept
{
    if (! mayCut (n, in.engine.lfoShapeTables != nullptr, in.engine.lfoInUse))
        return n;
    return cutAtStepped (in, n, startSample);
}

[[gnu::noinline]] int VoiceLfos::cutAtStepped (const Inputs& in, int n, int startSample) const noexcept
{
    const auto& engine = in.engine;
    const auto sampleRate = in.sampleRate;
    for (int j = 0; j < EngineState::numLfos; ++j)
    {
        const auto index = (size_t) j;
        if (! engine.lfoInUse[index])
            continue;

        const auto lfo = readSetup (in.params, engine, j);
        const auto& table = engine.lfoShapeTables[index];
        const auto isStepped = lfo.type == sampleAndHoldType
                            || (lfo.type == normalType && ! table.hasModulatedPoints());

        if (! isStepped || in.modulated (lfo.refs.smooth) > 0.001f)
            continue;

        const auto r = VoiceLfosStep::rateHz (*this, in, index, lfo.refs, RateScales (in.rateScale, engine));
        if (std::abs (r) * n / sampleRate > maxCutCyclesPerBlock)
            continue;

        const auto phaseOffset = (double) in.modulated (lfo.refs.phase);
        const auto startSeconds = (double) startSample / sampleRate;
        const auto key = [&] (int offset)
        {
            double p = 0.0, u = 0.0;
            VoiceLfosStep::phaseAt (*this, engine, lfo, phaseOffset, startSeconds, offset / sampleRate, r, p, u);
            const auto step = lfo.type == sampleAndHoldType ? 0 : shapeStepIndex (table, p);
            return cycleOf (u) * 4096 + step;
        };

        const auto key0 = key (0);
        auto change = n + 1;

        if (ParamRead::index (lfo.refs.dir) == pingPongDirection)
        {
            // Ping-Pong turns round mid-cycle, so its key is not monotonic: scan.
            for (int m = 1; m <= n; ++m)
            {
                if (key (m) != key0)
                {
                    change = m;
                    break;
                }
            }
        }
        else if (key (n) != key0)
        {
            int lo = 1, hi = n;
            while (lo < hi)
            {
                const auto mid = (lo + hi) / 2;
                if (key (mid) == key0)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            change = lo;
        }

        if (change <= n)
            n = std::max (change - 1, 1);
    }

    return n;
}
