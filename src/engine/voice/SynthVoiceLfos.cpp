#include "engine/voice/SynthVoice.h"

#include "engine/EngineState.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/mod/LfoPathTable.h"
#include "engine/mod/ModShape.h"
#include "engine/mod/ShapeTable.h"
#include "engine/tables/TempoTables.h"

#include <cmath>
#include <concepts>
#include <cstring>

// The voice's 15 LFOs: rates and clocks, one step per sub-block, and the search that ends a
// sub-block where an unsmoothed stepped LFO changes value.

namespace
{
    constexpr int triggerMode = 0, freeMode = 1, envelopeMode = 2;
    constexpr int normalType = 0, pathType = 1, lorenzType = 2, sampleAndHoldType = 4;
    constexpr int reverseDirection = 1, pingPongDirection = 2;

    constexpr size_t xSourceBase = 46, ySourceBase = 61;
    constexpr uint32_t freeSampleAndHoldSeed = 0x5EED1234u;

    /** Cycles per sub-block above which a stepped LFO is too fast to cut sub-blocks for. */
    constexpr double maxCutCyclesPerBlock = 0.2;

    /** No LFO is read: the fifteen switches tested as two overlapping words, without a
        byte-by-byte comparison. */
    bool noLfoRead (const std::array<bool, 15>& inUse) noexcept
    {
        static_assert (sizeof (inUse) == 15);
        uint64_t low, high;
        std::memcpy (&low, inUse.data(), sizeof (low));
        std::memcpy (&high, inUse.data() + 7, sizeof (high));
        return (low | high) == 0;
    }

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

        RateScales (const SynthVoice& voice, const EngineState& engine) noexcept
            : synced (engine.lfoRateAsRatio ? (double) voice.lfoRateScale : 1.0),
              free ((double) voice.lfoRateScale),
              tempo (engine.tempoBpm)
        {
        }
    };

    /** The rate in cycles per second of LFO `index`: a synced rate follows the tempo (and
        the rate scale only when it is snapped to a ratio), a free rate always takes the
        scale. The voice keeps each synced rate until one of its inputs changes. */
    double rateHz (const SynthVoice& voice, size_t index, const VoiceParamRefs::Lfo& refs, const RateScales& scales) noexcept
    {
        if (ParamRead::on (refs.sync))
            return voice.lfoSyncedRates[index].rate (voice.modulatedValue (refs.beat), ParamRead::on (refs.trip),
                                                     ParamRead::on (refs.dot), scales.synced, scales.tempo);

        return (double) voice.modulatedValue (refs.rate) * scales.free;
    }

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

    void appendTrail (SynthVoice& voice, size_t lfo, float x, float y) noexcept
    {
        auto& count = voice.lfoTrailCount[lfo];
        voice.lfoTrail[lfo][(size_t) (count & 127)] = { x, y };
        ++count;
    }

    float shapeValue (const SynthVoice& voice, const EngineState& engine, const LfoSetup& lfo, double p) noexcept
    {
        if (engine.lfoShapeTables == nullptr)
            return 0.0f;

        const auto& table = engine.lfoShapeTables[lfo.index];
        if (! table.hasModulatedPoints())
            return table.evaluate (p);

        Mod::ShapeInputs inputs {};
        for (size_t k = 0; k < lfo.refs.bus.size(); ++k)
            inputs[k + 1] = voice.modulatedValue (lfo.refs.bus[k]);

        return table.evaluateModulated (p, inputs);
    }

    /** LFO j's attractor, started afresh first if the note start asked for it. */
    ChaosAttractor& takeFreshChaos (SynthVoice& voice, size_t j) noexcept
    {
        auto& state = voice.chaos[j];
        if (((voice.chaosFresh >> j) & 1u) != 0)
        {
            state.mode = -1;
            voice.chaosFresh &= (uint16_t) ~(1u << j);
        }
        return state;
    }

    /** Moves the LFO's attractor over the sub-block. Shared and free attractors are taken
        over from the engine state whenever it re-publishes them and then advanced to the
        sub-block's start, so every voice follows the same trajectory; a per-voice attractor
        is set up on first use and runs with the voice's phase. */
    void stepChaos (SynthVoice& voice, const EngineState& engine, const LfoSetup& lfo,
                    double r, double dt, double blockOffsetSeconds, double phaseOffset) noexcept
    {
        const auto j = lfo.index;
        auto& state = takeFreshChaos (voice, j);
        const auto amount = voice.modulatedValue (lfo.refs.chaos);
        const auto retaken = engine.chaosVersions[j] != voice.chaosVersion[j];

        if (lfo.shared)
        {
            // An Envelope-mode attractor runs for one cycle after its phase offset.
            const auto limit = lfo.mode == envelopeMode ? std::max (0.0, 1.0 - phaseOffset) : 1.0e9;
            const auto clampCycles = [limit] (double c) { return juce::jlimit (0.0, limit, c); };
            const auto blockStart = engine.monoPhase[j];
            const auto b = blockStart + r * blockOffsetSeconds;

            if (retaken)
            {
                voice.chaosVersion[j] = engine.chaosVersions[j];
                voice.chaosSeed[j] = engine.chaosSeeds[j];
                state = engine.monoAttractors[j];
                state.advance (lfo.type, amount, clampCycles (b) - clampCycles (blockStart));
            }

            state.advance (lfo.type, amount, clampCycles (b + r * dt) - clampCycles (b));
        }
        else if (lfo.mode == freeMode)
        {
            if (retaken)
            {
                voice.chaosVersion[j] = engine.chaosVersions[j];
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
                const auto e = voice.lfoPhase[j] + phaseOffset;
                if (e < 1.0)
                    state.advance (lfo.type, amount, std::min (1.0 - e, r * dt));
            }
            else
            {
                state.advance (lfo.type, amount, r * dt);
            }
        }
    }

    LfoOutputs chaosOutputs (SynthVoice& voice, const LfoSetup& lfo) noexcept
    {
        const auto& state = takeFreshChaos (voice, lfo.index);
        const auto amount = voice.modulatedValue (lfo.refs.chaos);
        const auto axis = ParamRead::index (lfo.refs.axis);

        const LfoOutputs out { state.output (lfo.type, amount, axis),
                               state.output (lfo.type, amount, 0),
                               state.output (lfo.type, amount, 1) };

        appendTrail (voice, lfo.index, out.x, state.output (lfo.type, amount, lfo.type == lorenzType ? 2 : 1));
        return out;
    }

    /** The LFO's unsmoothed outputs at phase p (wrapped) and u (unwrapped), with the
        display phase they show. */
    LfoOutputs evaluateTargets (SynthVoice& voice, const EngineState& engine, const LfoSetup& lfo,
                                double r, double dt, double blockOffsetSeconds, double phaseOffset,
                                double p, double u) noexcept
    {
        const auto index = lfo.index;

        if (lfo.type == sampleAndHoldType)
        {
            const auto seed = lfo.shared ? engine.monoSeed[index]
                                         : (lfo.mode == freeMode ? freeSampleAndHoldSeed : voice.lfoSeed[index]);
            const auto value = sampleAndHoldValue (index, cycleOf (u), seed);
            voice.lfoDisplayPhase[index] = (float) synthVoiceLfosFrac (u);
            return { value, value, value };
        }

        if (lfo.type == normalType || lfo.type == pathType)
        {
            const auto axis = ParamRead::index (lfo.refs.axis) == 0 ? 0 : 1;
            const auto value = lfo.type == normalType
                                   ? shapeValue (voice, engine, lfo, p)
                                   : (engine.lfoPathTables != nullptr ? engine.lfoPathTables[index].evaluate (p, axis) : 0.0f);
            voice.lfoDisplayPhase[index] = (float) std::min (p, 0.999);
            return { value, value, value };
        }

        stepChaos (voice, engine, lfo, r, dt, blockOffsetSeconds, phaseOffset);
        voice.lfoDisplayPhase[index] = 0.0f;
        return chaosOutputs (voice, lfo);
    }

    /** Moves the smoothed outputs toward their targets; the first step of a note (and an
        unsmoothed LFO) takes them at once. */
    void smoothOutputs (SynthVoice& voice, size_t index, const LfoOutputs& target, float smooth, double dt,
                        BasicUnaryMemo<double>& expMemo) noexcept
    {
        if (smooth > 0.001f && voice.lfoStepped)
        {
            const auto decay = expMemo (-std::max (dt, 1.0e-4) / (0.4 * (double) smooth * (double) smooth),
                                        [] (double x) { return std::exp (x); });
            const auto k = (float) (1.0 - decay);
            voice.lfoMain[index] += k * (target.main - voice.lfoMain[index]);
            voice.lfoX[index] += k * (target.x - voice.lfoX[index]);
            voice.lfoY[index] += k * (target.y - voice.lfoY[index]);
        }
        else
        {
            voice.lfoMain[index] = target.main;
            voice.lfoX[index] = target.x;
            voice.lfoY[index] = target.y;
        }
    }

    /** The wrapped phase p and the unwrapped phase u of an LFO at c seconds after the
        sub-block start, which lies m seconds into the block, for a rate of r cycles per
        second and a phase offset in cycles. */
    void phaseAt (const SynthVoice& voice, const EngineState& engine, const LfoSetup& lfo, double offset,
                  double m, double c, double r, double& p, double& u) noexcept
    {
        const auto index = lfo.index;

        auto o = lfo.shared ? (m + c) * engine.monoRateHz[index] + engine.monoPhase[index]
                            : c * r + voice.lfoPhase[index];
        const auto u0 = (m + c) * engine.freeRateHz[index];

        if (lfo.type == sampleAndHoldType)
        {
            // The phase offset is part of the shared mono clock already.
            if (lfo.mode == freeMode)
                o = u0 + engine.freeUnwrapped[index] + offset;
            else if (! lfo.shared)
                o = c * r + voice.lfoUnwrapped[index] + offset;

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
            const auto o2 = (lfo.shared ? o : c * r + voice.lfoUnwrapped[index]) + offset;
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
}

//==============================================================================
void SynthVoice::updateLfos (double dt, int startSample) noexcept
{
    // With no LFO read at all (most patches) the loop below only does this, for every LFO.
    // Inside renderNextBlock, where which LFOs are read holds still, the sources and the
    // display are cleared once and the clocks' time is summed, to be added to every clock
    // when the call ends (addIdleLfoTime).
    if (noLfoRead (engine.lfoInUse))
    {
        const auto inCall = (setupSerial & 1u) != 0;
        if (inCall && lfoIdleClearedSerial == setupSerial)
        {
            lfoIdleCallSeconds += dt;
            return;
        }

        for (size_t j = 0; j < lfoIdleSeconds.size(); ++j)
        {
            sources[j] = 0.0f;
            lfoDisplayPhase[j] = -1.0f;
        }
        // The plain path, a new serial at every sub-block, moves every clock by every
        // sub-block's time.
        if (inCall && ! VoicePath::plain)
        {
            lfoIdleClearedSerial = setupSerial;
            lfoIdleCallSeconds += dt;
        }
        else
        {
            for (auto& t : lfoIdleSeconds)
                t += dt;
        }
        return;
    }

    updateReadLfos (dt, startSample);
}

// Kept out of line: the common case above then runs with none of this one's set-up.
[[gnu::noinline]] void SynthVoice::updateReadLfos (double dt, int startSample) noexcept
{
    const auto offsetSeconds = (double) startSample / sampleRate;
    const RateScales scales (*this, engine);

    for (int j = 0; j < EngineState::numLfos; ++j)
    {
        const auto index = (size_t) j;

        // An LFO nothing reads only keeps count of the time its clock has to move on; the
        // clock catches up, at the rate of that moment, once something reads it again.
        if (! engine.lfoInUse[index])
        {
            sources[index] = 0.0f;
            lfoDisplayPhase[index] = -1.0f;
            lfoIdleSeconds[index] += dt;
            continue;
        }

        const auto r = rateHz (*this, index, params.lfo[index], scales);
        const auto lfo = readSetup (params, engine, j);
        auto& phase = lfoPhase[index];

        if (lfoIdleSeconds[index] > 0.0)
        {
            phase += r * lfoIdleSeconds[index];
            if (lfo.mode != envelopeMode)
                phase = synthVoiceLfosFrac (phase);
            lfoIdleSeconds[index] = 0.0;
        }

        const auto synced = ParamRead::on (lfo.refs.sync);
        const auto delay = synced ? noteDivisionSeconds (modulatedValue (lfo.refs.delayB), engine.tempoBpm)
                                  : (double) modulatedValue (lfo.refs.delay);
        const auto rise = synced ? noteDivisionSeconds (modulatedValue (lfo.refs.riseB), engine.tempoBpm)
                                 : (double) modulatedValue (lfo.refs.rise);
        const auto time = lfo.shared ? engine.timeSinceLastKeySeconds + offsetSeconds : timeSinceStart;

        // A per-voice LFO's phase stands still until its delay has passed.
        const auto w = lfo.perVoice && delay > 0.0 ? juce::jlimit (0.0, dt, time + dt - delay) : dt;
        const auto phaseOffset = (double) modulatedValue (lfo.refs.phase);

        double p = 0.0, u = 0.0;
        phaseAt (*this, engine, lfo, phaseOffset, offsetSeconds, w, r, p, u);
        auto out = evaluateTargets (*this, engine, lfo, r, dt, offsetSeconds, phaseOffset, p, u);

        const auto sinceDelay = time + dt - delay;
        if (sinceDelay < 0.0)
        {
            out = {};
            if (lfo.perVoice && delay > 0.0 && lfo.type == normalType)
                lfoDisplayPhase[index] = (float) applyDirection (synthVoiceLfosFrac (phaseOffset), ParamRead::index (lfo.refs.dir));
        }
        else if (rise > 0.001)
        {
            const auto gain = (float) juce::jlimit (0.0, 1.0, sinceDelay / rise);
            out = { out.main * gain, out.x * gain, out.y * gain };
        }

        smoothOutputs (*this, index, out, modulatedValue (lfo.refs.smooth), dt, lfoSmoothMemos[index]);
        sources[index] = lfoMain[index];
        sources[xSourceBase + index] = lfoX[index];
        sources[ySourceBase + index] = lfoY[index];

        if (lfo.type == sampleAndHoldType)
            appendTrail (*this, index, out.main, 0.0f);

        lfoUnwrapped[index] += r * w;
        phase += r * w;
        if (lfo.mode != envelopeMode)
            phase = synthVoiceLfosFrac (phase);
    }
}

//==============================================================================
void SynthVoice::addIdleLfoTime() noexcept
{
    if (lfoIdleCallSeconds == 0.0)
        return;
    for (auto& t : lfoIdleSeconds)
        t += lfoIdleCallSeconds;
    lfoIdleCallSeconds = 0.0;
}

//==============================================================================
int SynthVoice::steppedLfoCut (int n, int startSample) const noexcept
{
    if (n <= 1 || engine.lfoShapeTables == nullptr || noLfoRead (engine.lfoInUse))
        return n;
    return cutAtSteppedLfos (n, startSample);
}

[[gnu::noinline]] int SynthVoice::cutAtSteppedLfos (int n, int startSample) const noexcept
{
    for (int j = 0; j < EngineState::numLfos; ++j)
    {
        const auto index = (size_t) j;
        if (! engine.lfoInUse[index])
            continue;

        const auto lfo = readSetup (params, engine, j);
        const auto& table = engine.lfoShapeTables[index];
        const auto stepped = lfo.type == sampleAndHoldType
                          || (lfo.type == normalType && ! table.hasModulatedPoints());

        if (! stepped || modulatedValue (lfo.refs.smooth) > 0.001f)
            continue;

        const auto r = rateHz (*this, index, lfo.refs, RateScales (*this, engine));
        if (std::abs (r) * n / sampleRate > maxCutCyclesPerBlock)
            continue;

        const auto phaseOffset = (double) modulatedValue (lfo.refs.phase);
        const auto startSeconds = (double) startSample / sampleRate;
        const auto key = [&] (int offset)
        {
            double p = 0.0, u = 0.0;
            phaseAt (*this, engine, lfo, phaseOffset, startSeconds, offset / sampleRate, r, p, u);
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
