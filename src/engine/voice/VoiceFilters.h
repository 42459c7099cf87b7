#pragma once

#include "engine/EngineState.h"
#include "engine/ParamRef.h"
#include "engine/VoicePath.h"
#include "engine/filter/MultiFilter.h"
#include "engine/filter/SvfCoefficients.h"
#include "engine/mod/UnaryMemo.h"
#include "engine/voice/VoiceMatrix.h"
#include "engine/voice/VoiceMix.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

struct VoiceParamRefs;

/** The filters of one voice: the two voice filters (f1, f2) with their outputs and history,
    the global filter and the filter envelope that sweeps it. Owned by its SynthVoice, built
    with the voice's parameter cache and engine state, which it only reads; used on the
    audio thread only (prepare and commitPages on the message thread), and never allocates
    after prepare.

    The voice sets it up once per sub-block (setup), then runs it span by span inside the
    sub-block's mix on the mixer's buses: the voice filters, each over its input bus onto
    its sends and its output's bus (renderLanes, with processLane for one filter), and the
    global filter's drive, the filter envelope and the state-variable stage over its bus
    (renderGlobal). The peaks the voice filters report are the voice's, which the read-outs
    take beside the sources' peaks.

    What it keeps across sub-blocks:
    - each filter's state, its cutoff before the ramp, its history of outputs and the
      count of samples it ran, with the count at its last reset (a note start skips the
      reset of a filter that has not run since);
    - what each voice filter read of the parameters and what the global filter read, while
      the set-up's inputs hold (same call of the voice's render, a modulation step that
      changed nothing): a new call or a moved sum makes them read again;
    - the settings made from those reads, while the voice's mix plan holds as well;
    - each filter's pan law and key tracking, by their inputs;
    - the global filter's coefficients, by the cutoff, envelope exponent and resonance
      they were made from (a new rate makes them again), and its on/off smoother;
    - the filter envelope's state and its last level; an envelope seen standing still is
      not stepped again in the same call while its settings are those it stood still with.
*/
class VoiceFilters
{
public:
    /** The mixer's sources, as the bits of a voice filter's inputs (1 << source). */
    enum Source
    {
        sourceA = 0,
        sourceB,
        sourceSub,
        sourceNoise,
        sourceRing,
        sourceC
    };

    /** The settings of one voice filter for a sub-block. */
    struct FilterMix
    {
        bool on = false;
        int inputs = 0;  ///< one bit per mixer source (1 << source) that feeds the filter
        int out = 0;     ///< Main, Global Flt, Bus 1, Bus 2, Direct, or 5: into f2
        float mix = 1.0f, level = 1.0f, send1 = 0.0f, send2 = 0.0f;
        float panLeft = 1.0f, panRight = 1.0f;
        float cutoffStart = 1000.0f, cutoffStep = 0.0f;
        float resonance = 0.0f, drive = 0.0f, var = 0.0f;
        int type = 0;
    };

    /** The global filter's settings for a sub-block: on, the cutoff before its ramp, and
        the constants of its stages. */
    struct GlobalMix
    {
        bool on = false, useDrive = false;
        float cutoff = 1000.0f, resonance = 0.0f, envAmount = 0.0f, keyOffset = 0.0f;
        float driveGain = 1.0f, driveMakeUp = 1.0f, target = 0.0f;
        int type = 0;
    };

    /** What the set-up asks of the voice, only when a voice filter tracks the key. */
    class VoiceReads
    {
    public:
        /** [audio] The voice's key pitch in semitones: the glide pitch, the bends and the
            tuning. */
        virtual float keyPitch() const noexcept = 0;

    protected:
        ~VoiceReads() = default;
    };

    /** What the set-up takes from the voice besides the parameters. */
    struct SetupInputs
    {
        const VoiceMatrix& matrix;  ///< the sums the parameters are read through
        uint32_t serial = 0;        ///< the voice's set-up serial: odd inside its render call
        bool modulationKept = false; ///< the last modulation step changed nothing the set-up reads
        bool planKept = false;      ///< the voice's mix plan holds since its last sub-block
        bool rampsPrimed = false;   ///< the voice's level ramps (and the global cutoff's) have started
        float ctlCutoff = 1.0f;     ///< the voice control's cutoff ratio
        int note = 60;
        float inverseN = 1.0f;      ///< 1 / the sub-block's length
    };

    /** Filters that read the voice's parameter cache and engine state, both of which must
        outlive them. */
    VoiceFilters (const VoiceParamRefs& parameters, const EngineState& engineState) noexcept;

    //==============================================================================
    // Life-cycle

    /** [message] Prepares the voice filters' delay lines for the rate (allocates) and
        makes the global filter's coefficients again. */
    void prepare (double sampleRate);

    /** [audio] A new rate between blocks: the filter envelope's and the global filter's. */
    void setSampleRate (double sampleRate) noexcept
    {
        envelope.setSampleRate (sampleRate);
        globalCutoffBase = -1.0f;
    }

    /** [message] Commits the memory filter `lane` (0, 1) writes with a filter type. */
    void commitPages (size_t lane, int filterType) noexcept { lanes[lane].filter.commitLines (filterType); }

    /** [audio] A note start on an idle voice: the global filter and every voice filter
        that ran since its last reset start from rest, the global filter's smoother at its
        switch, and the cutoff ramps start at their first targets. */
    void startFromIdle (bool globalOn) noexcept;

    /** [audio] For the voice's plain path: the next start resets every voice filter. */
    void markTouched() noexcept
    {
        for (size_t k = 0; k < lanes.size(); ++k)
            runAtReset[k] = lanes[k].historyWrite - 1u;
    }

    //==============================================================================
    // The filter envelope

    /** [audio] Its settings, from the voice's envelope set-up. */
    void setEnvelopeSettings (const juce::ADSR::Parameters& settings) noexcept { envelope.setParameters (settings); }
    /** [audio] The envelope's note events: a note start or retrigger, a release, and the
        cut of a note stopped without a tail. */
    void envelopeOn() noexcept { envelope.noteOn(); }
    void envelopeOff() noexcept { envelope.noteOff(); }
    void envelopeCut() noexcept { envelope.reset(); }

    /** [audio] Steps the envelope over env[first..end), filling the lane only when `fill`;
        serial is the voice's set-up serial. */
    void stepEnvelope (float* env, int first, int end, bool fill, uint32_t serial) noexcept;

    /** [audio] The envelope's level after its last step (a modulation source). */
    float envelopeValue() const noexcept { return envelopeLevel; }

    //==============================================================================
    // Set-up and processing

    /** [audio] The sub-block's set-up of both voice filters and the global filter: reads
        what moved, makes the settings when the plan does not hold and starts the cutoff
        ramps. */
    [[gnu::always_inline]] void setup (const SetupInputs& in, const VoiceReads& voice) noexcept;

    /** [audio] The voice filters' settings and whether f1 feeds f2, as the set-up made them. */
    const std::array<FilterMix, 2>& settings() const noexcept { return plan; }
    bool serial() const noexcept { return serialRoute; }
    /** [audio] The mixer's sources each voice filter takes while it is on, one bit each
        (1 << source); 0 for a filter that is off. */
    std::array<int, 2> feeds() const noexcept { return { plan[0].on ? plan[0].inputs : 0, plan[1].on ? plan[1].inputs : 0 }; }
    /** [audio] The global filter's settings, as the set-up made them. */
    const GlobalMix& global() const noexcept { return globalPlan; }

    /** [audio] Voice filter k over its input (inL, inR) at first..end, into (outL, outR):
        the filtered signal with its mix, level and pan, its largest magnitude raising peak.
        A sample that comes out not finite resets the filter and gives silence. Only for a
        filter that is on. */
    [[gnu::always_inline]] void processLane (size_t k, const float* inL, const float* inR, float* outL, float* outR, int first,
                                             int end, float& peak) noexcept;

    /** [audio] The global filter's drive over (l, r) at first..end; only with useDrive. */
    [[gnu::always_inline]] void driveGlobal (float* l, float* r, int first, int end) const noexcept
    {
        const auto g = globalPlan.driveGain, makeUp = globalPlan.driveMakeUp;
        for (int i = first; i < end; ++i)
        {
            l[i] = std::tanh (l[i] * g) * makeUp;
            r[i] = std::tanh (r[i] * g) * makeUp;
        }
    }

    /** [audio] Whether the global filter acts on its bus: it is on, or still fading out. */
    bool globalRuns() const noexcept { return globalOnSmoother != 0.0f || globalPlan.target != 0.0f; }

    /** [audio] The global filter's on/off level as the next span starts it. */
    float globalOnLevel() const noexcept { return globalOnSmoother < 0.0f ? globalPlan.target : globalOnSmoother; }

    /** [audio] Starts the on/off smoother of a fresh voice at its target. */
    void primeGlobalOn() noexcept
    {
        if (globalOnSmoother < 0.0f)
            globalOnSmoother = globalPlan.target;
    }

    /** [audio] The global filter over (l, r) at first..end in place, its cutoff swept by
        the filter envelope's lane env; only while globalRuns, after primeGlobalOn. */
    [[gnu::always_inline]] void processGlobal (float* l, float* r, const float* env, int first, int end, double sampleRate) noexcept;

    /** [audio] The voice filters' part of a span first..end of the mix, on the mixer's
        buses: each filter that is on over its input bus into (sigL, sigR) (processLane, its
        peak raising peaks[k]), then onto its sends and its output's bus, or into filter 2's
        input when filter 1 feeds it. */
    [[gnu::always_inline]] void renderLanes (VoiceMix::BusLanes& bus, VoiceMix::BusLive& live, VoiceMix::Lane& sigL,
                                             VoiceMix::Lane& sigR, std::array<float, 2>& peaks, int first, int end) noexcept
    {
        for (size_t k = 0; k < plan.size(); ++k)
        {
            const auto& f = plan[k];
            if (! f.on)
                continue;

            const auto& in = VoiceMix::touch (bus, live, k == 0 ? VoiceMix::busFilter1 : VoiceMix::busFilter2, first, end);
            processLane (k, in.l.data(), in.r.data(), sigL.data(), sigR.data(), first, end, peaks[k]);

            if (f.send1 > 0.0f)
                VoiceMix::add (bus, live, VoiceMix::bus1, f.send1, sigL, sigR, first, end);
            if (f.send2 > 0.0f)
                VoiceMix::add (bus, live, VoiceMix::bus2, f.send2, sigL, sigR, first, end);
            VoiceMix::add (bus, live, k == 0 && serialRoute ? VoiceMix::busFilter2 : outputBus (f.out), 1.0f, sigL, sigR, first, end);
        }
    }

    /** [audio] The global filter's part of a span first..end of the mix, on the mixer's
        global filter bus: its drive, the filter envelope's steps into env (filled only while
        the filter runs; serial is the voice's set-up serial) and the filter, which passes its
        input as it is once off and settled. */
    [[gnu::always_inline]] void renderGlobal (VoiceMix::BusLanes& bus, VoiceMix::BusLive& live, float* env, int first, int end,
                                              uint32_t serial, double sampleRate) noexcept
    {
        if (globalPlan.useDrive)
        {
            auto& x = VoiceMix::touch (bus, live, VoiceMix::busGlobalFilter, first, end);
            driveGlobal (x.l.data(), x.r.data(), first, end);
        }

        stepEnvelope (env, first, end, globalRuns(), serial);

        primeGlobalOn();

        if (globalRuns())
        {
            auto& x = VoiceMix::touch (bus, live, VoiceMix::busGlobalFilter, first, end);
            processGlobal (x.l.data(), x.r.data(), env, first, end, sampleRate);
        }
    }

    /** The bus a voice filter's output `out` names: Main, Global Flt, Bus 1, Bus 2, Direct. */
    static int outputBus (int out) noexcept
    {
        switch (out)
        {
            case 1: return VoiceMix::busGlobalFilter;
            case 2: return VoiceMix::bus1;
            case 3: return VoiceMix::bus2;
            case 4: return VoiceMix::busDirect;
            default: return VoiceMix::busMain;
        }
    }

    //==============================================================================
    // Read-outs

    /** [audio] Voice filter k's last output (the mean of both channels), a warp source. */
    float output (size_t k) const noexcept { return outputs[k]; }
    /** [any] Both voice filters' last outputs, where they stay for the stage's life. */
    const std::array<float, 2>& lastOutputs() const noexcept { return outputs; }
    /** [audio] Filter k's (0 or 1) last 1024 outputs, and how many it has written in all
        (wrapping; sample c sits at c & 1023). */
    const std::array<float, 1024>& history (size_t k) const noexcept { return lanes[k].history; }
    uint32_t historyCount (size_t k) const noexcept { return lanes[k].historyWrite; }

    /** [audio] Asks the cache for what a note start writes. Changes nothing. */
    void prefetchNoteStart() const noexcept;
    /** [audio] Asks the cache for what the first sub-block after a note start reads: the
        cutoff ramps and history of the filters that are on, the set-up's settings, reads
        and memos. Changes nothing. */
    void prefetchFirstRender() const noexcept;

private:
    struct FilterLane
    {
        MultiFilter filter;
        float cutoffMemory = 1000.0f;
        int counter = 0;
        int drawVersion = -1;
        std::array<float, 1024> history {};   ///< the last outputs (mean of both channels)
        /** Running count of the samples the filter processed; the next output goes to & 1023.
            It must move with every sample the filter runs: a note start that finds it where
            the last reset left it skips the reset (runAtReset). */
        uint32_t historyWrite = 0;
    };

    /** What each voice filter read in the last sub-block: its switch, inputs, output and
        type, its modulated settings, its pan gains and its cutoff before the ramp. */
    struct FilterReads
    {
        bool on = false;
        int inputs = 0, out = 0, type = 0;
        float mix = 1.0f, level = 1.0f, send1 = 0.0f, send2 = 0.0f, panLeft = 1.0f, panRight = 1.0f;
        float cutoff = 1000.0f, resonance = 0.0f, drive = 0.0f, var = 0.0f;
    };

    /** The global filter's modulated values of the last sub-block. */
    struct GlobalReads
    {
        float cutoff = 0.0f, reso = 0.0f, drive = 0.0f, envAmount = 0.0f, keyTrack = 0.0f;
    };

    struct CosSin
    {
        float cos, sin;
    };

    /** True when a set-up's reads made at `madeAt` still hold: made in this call, and the
        modulation step since changed nothing they read. */
    static bool kept (uint32_t madeAt, const SetupInputs& in) noexcept
    {
        return in.modulationKept && madeAt == in.serial && (madeAt & 1u) != 0;
    }

    /** A parameter read through the matrix's sums, as the voice reads it. */
    [[gnu::always_inline]] float modulated (const VoiceMatrix& matrix, const ParamRef& ref) const noexcept
    {
        return matrix.read (ref, engine);
    }

    /** [audio] The two voice filters' part of the set-up, but for a kept plan with both
        filters off, which has nothing to read or ramp. */
    void setupLanes (const SetupInputs& in, const VoiceReads& voice) noexcept;
    /** [audio] The global filter's reads of the parameters, and its settings from them. */
    void readGlobal (const SetupInputs& in) noexcept;
    void makeGlobalPlan (const SetupInputs& in) noexcept;

    // Laid out by use: first the envelope, which every sub-block steps or finds standing
    // still, and the rest of what a note start writes; then what every sub-block's set-up
    // reads, what the set-up reads only when its inputs moved, and the filter lanes last.
    float envelopeLevel = 0.0f;
    uint32_t envelopeStillSerial = 0;  ///< set-up serial the envelope was seen standing still at, 0 for none
    float envelopeStillValue = 0.0f;
    juce::ADSR::Parameters envelopeStillSettings;
    float globalOnSmoother = -1.0f;
    juce::ADSR envelope;
    bool cutoffRampsPrimed = false;
    bool serialRoute = false;          ///< filter 1 into filter 2
    /** Lane k's historyWrite when its filter was last reset: while the two are equal the
        filter has not run since and holds what a reset leaves, so a note start skips the
        reset. */
    std::array<uint32_t, 2> runAtReset {};
    SvfCoefficients globalFilter;

    // The set-up's serials, the global cutoff's ramp and the sub-block's settings
    uint32_t readsSerial = 0;          ///< the set-up serial of reads
    uint32_t globalReadsSerial = 0;    ///< the set-up serial of globalReads
    float globalCutoffMemory = 1000.0f;
    float globalStart = 0.0f, globalStep = 0.0f;  ///< the sub-block's cutoff ramp
    GlobalMix globalPlan;
    std::array<FilterMix, 2> plan {};

    // What the global filter's coefficients were made from
    float globalCutoffBase = -1.0f, globalCutoffExponent = 0.0f, globalResonance = -1.0f;

    // What the set-up read, and its memos
    std::array<FilterReads, 2> reads;
    GlobalReads globalReads;
    std::array<BasicUnaryMemo<float, CosSin>, 2> panMemos;  ///< each filter's pan law, by the angle
    std::array<UnaryMemo, 2> keyMemos;  ///< each filter's key tracking's power of two, by its octaves

    std::array<float, 2> outputs {};  ///< each voice filter's last output

    const VoiceParamRefs& params;
    const EngineState& engine;

    std::array<FilterLane, 2> lanes;

    friend struct VoiceFiltersAccess;  ///< tests that set the read-outs the warps and meters take

    JUCE_DECLARE_NON_COPYABLE (VoiceFilters)
};

//==============================================================================
// The set-up's common case (a kept plan), and the per-sample loops, here so that the render
// core takes them in as it did.

inline void VoiceFilters::setup (const SetupInputs& in, const VoiceReads& voice) noexcept
{
    if (in.planKept && ! plan[0].on && ! plan[1].on)
    {
        readsSerial = in.serial;
        cutoffRampsPrimed = true;
    }
    else
    {
        setupLanes (in, voice);
    }

    // The global filter's modulated values, read again only when the modulation step moved
    // them, and its settings, made again when the plan does not hold.
    if (! kept (globalReadsSerial, in))
        readGlobal (in);
    globalReadsSerial = in.serial;
    if (! in.planKept)
        makeGlobalPlan (in);

    // The cutoff's ramp, primed with the voice's level ramps.
    const auto target = globalPlan.cutoff;
    if (! in.rampsPrimed)
        globalCutoffMemory = target;
    globalStart = globalCutoffMemory;
    globalStep = (target - globalStart) * in.inverseN;
    globalCutoffMemory = target;
}

inline void VoiceFilters::processLane (size_t k, const float* inL, const float* inR, float* outL, float* outR, int first,
                                       int end, float& peak) noexcept
{
    const auto& f = plan[k];
    auto& lane = lanes[k];
    for (int i = first; i < end; ++i)
    {
        if (f.type == 115 && lane.drawVersion != engine.drawSvfVersion)
        {
            lane.filter.setDrawSvfNodes (engine.drawSvfNodes[k]);
            lane.drawVersion = engine.drawSvfVersion;
        }

        if ((lane.counter & 7) == 0)
            lane.filter.setParameters (f.type, f.cutoffStart + (float) (i + 1) * f.cutoffStep, f.resonance, f.drive, f.var);
        ++lane.counter;

        const auto yL = lane.filter.processSample (0, inL[i]);
        const auto yR = lane.filter.processSample (1, inR[i]);
        lane.filter.advance();

        outputs[k] = 0.5f * (yL + yR);
        lane.history[(size_t) (lane.historyWrite & 1023u)] = outputs[k];
        ++lane.historyWrite;

        auto oL = f.level * (inL[i] + f.mix * (yL - inL[i])) * f.panLeft;
        auto oR = f.level * (inR[i] + f.mix * (yR - inR[i])) * f.panRight;
        if (! std::isfinite (oL) || ! std::isfinite (oR))
        {
            lane.filter.reset();
            lane.drawVersion = -1;
            oL = oR = 0.0f;
        }

        peak = juce::jmax (peak, std::abs (oL), std::abs (oR));
        outL[i] = oL;
        outR[i] = oR;
    }
}

inline void VoiceFilters::processGlobal (float* l, float* r, const float* env, int first, int end, double sampleRate) noexcept
{
    const auto resonance = globalPlan.resonance;
    const auto envAmount = globalPlan.envAmount;
    const auto keyOffset = globalPlan.keyOffset;
    const auto fltType = globalPlan.type;
    const auto globalTarget = globalPlan.target;
    // The plain path makes the coefficients afresh at every sample.
    const auto coefficientsKept = ! VoicePath::plain;
    for (int i = first; i < end; ++i)
    {
        globalOnSmoother += (globalTarget - globalOnSmoother) * 0.004f;
        if (std::abs (globalOnSmoother - globalTarget) < 0.0001f)
            globalOnSmoother = globalTarget;
        if (globalOnSmoother <= 0.0f)
            continue;

        // The envelope and the ramp often stand still (sustain, no parameter change):
        // the coefficients are then those of the last sample.
        const auto base = globalStart + (float) (i + 1) * globalStep;
        const auto exponent = env[i] * envAmount * 7.0f + keyOffset;
        if (base != globalCutoffBase || exponent != globalCutoffExponent || resonance != globalResonance || ! coefficientsKept)
        {
            globalFilter.setup (std::exp2 (exponent) * base, resonance, sampleRate);
            globalCutoffBase = base;
            globalCutoffExponent = exponent;
            globalResonance = resonance;
        }
        const auto& f = globalFilter;

        // The plain linear update of SvfCoefficients, not FilterSvf::process: the
        // global filter keeps its states unbounded and its own damping law (2 down
        // to 0.04, linear in the resonance, the tangent in double), where FilterSvf
        // folds its band state into +-6, flushes tiny low states and damps from
        // 2.006 to 0.006 on a power curve. Either would change this filter's sound.
        auto run = [&] (float in, size_t c)
        {
            const auto [v1, v2] = globalFilter.step (c, in);

            float y;
            switch (fltType)
            {
                case 1:  y = in - f.k * v1 - v2; break;
                case 2:  y = f.k * v1; break;
                case 3:  y = in - f.k * v1; break;
                default: y = v2; break;
            }
            return in + globalOnSmoother * (y - in);
        };

        l[i] = run (l[i], 0);
        r[i] = run (r[i], 1);
    }
}

// Two equal steps in a row mean the filter envelope stands still: it sustains, is
// idle, or takes steps too small to move it. Only a note event or a new setting, never
// inside a span, changes that; the steps left would change neither value nor state.
// The lane is filled only for the global filter, which alone reads it.
// Seen standing still earlier in this call (no note event comes inside a call) and with
// the settings it stood still with, it is not stepped at all.
inline void VoiceFilters::stepEnvelope (float* env, int first, int end, bool fill, uint32_t serial) noexcept
{
    const auto& settings = envelope.getParameters();
    if (envelopeStillSerial == serial && (serial & 1u) != 0 && settings.attack == envelopeStillSettings.attack
        && settings.decay == envelopeStillSettings.decay && settings.sustain == envelopeStillSettings.sustain
        && settings.release == envelopeStillSettings.release)
    {
        if (fill)
            std::fill (env + first, env + end, envelopeStillValue);
        envelopeLevel = envelopeStillValue;
        return;
    }

    // Its first two steps tell a still envelope; one that moves takes every step, and its
    // last two tell whether it came to stand still on the way (the steps after that, as
    // it stood still, changed nothing).
    envelopeStillSerial = 0;
    auto last = env[first] = envelope.getNextSample();
    if (end - first >= 2)
    {
        last = env[first + 1] = envelope.getNextSample();
        // The plain path takes every step (and its new serial at every sub-block keeps the
        // standing still above from being seen).
        const auto stillFrom = last == env[first] && ! VoicePath::plain ? first + 1 : end;
        auto stillAtEnd = false;
        if (stillFrom < end)
        {
            if (fill)
                std::fill (env + stillFrom + 1, env + end, last);
        }
        else
        {
            // Stepped as a copy on the stack, the envelope's level and stage stay in
            // registers: stepped in place, every step would store them and load them back,
            // as the lane might overlap the stage.
            // Unfilled, the lane is not written: only the last two steps are kept.
            auto stepped = envelope;
            auto before = env[first];
            if (fill)
            {
                for (int i = first + 2; i < end; ++i)
                    env[i] = stepped.getNextSample();
                before = env[end - 2];
                last = env[end - 1];
            }
            else if (end - first >= 3)
            {
                for (int i = first + 2; i < end - 2; ++i)
                    stepped.getNextSample();
                before = end - first >= 4 ? stepped.getNextSample() : last;
                last = stepped.getNextSample();
            }
            envelope = stepped;
            stillAtEnd = last == before;
        }
        if (stillFrom < end || stillAtEnd)
        {
            envelopeStillSerial = serial;
            envelopeStillValue = last;
            envelopeStillSettings = settings;
        }
    }
    envelopeLevel = last;
}
