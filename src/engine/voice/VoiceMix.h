#pragma once

#include "engine/CpuFeatures.h"
#include "engine/ParamRef.h"
#include "engine/VoiceParamRefs.h"
#include "engine/VoicePath.h"
#include "engine/mod/UnaryMemo.h"
#include "engine/voice/VoiceMatrix.h"
#include "engine/voice/VoiceMixPlan.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstdint>

struct EngineState;

/** The loops over the samples first..end-1 of a sub-block's lanes that the voice's mix runs,
    kept apart so that they vectorise: eight wide where the processor has AVX, four wide
    elsewhere. Each sample takes the same plain multiplies and adds either way. [audio] */
namespace VoiceMixLanes
{
    /** The level of a source: its ramp, under the amplitude envelope w when it follows it. */
    void levelLane (float* __restrict out, const VoiceMixPlan::SourceMix& m, const float* __restrict w, int first, int end) noexcept;

    /** out = g * in, sample by sample. */
    void scaleLane (float* __restrict out, const float* __restrict g, const float* __restrict in, int first, int end) noexcept;

    /** out = g * (a + b), sample by sample. */
    void sumScaleLane (float* __restrict out, const float* __restrict g, const float* __restrict a, const float* __restrict b,
                       int first, int end) noexcept;

    /** out = 0 + g * in: what a zeroed lane holds once g * in is added, in one pass. */
    void startLane (float* __restrict out, float g, const float* __restrict in, int first, int end) noexcept;

    /** A source that goes to one bus alone, at unity, onto that bus while it is still empty:
        out = 0 + level x in for both channels in one pass, the level as levelLane makes it;
        the values a zeroed bus holds once the levelled source is added. */
    void startLevelledPair (float* __restrict outL, float* __restrict outR, const VoiceMixPlan::SourceMix& m,
                            const float* __restrict w, const float* __restrict inL, const float* __restrict inR, int first,
                            int end) noexcept;

    /** out = g * (0 + a): sumScaleLane with one of its lanes silent. */
    void scaleFromZeroLane (float* __restrict out, const float* __restrict g, const float* __restrict a, int first, int end) noexcept;

    /** The voice's stereo output in one pass: main = g * (a + b) (b null: g * (0 + a), as a
        silent lane would give) into mainL and mainR, and added to outL and outR. */
    void mixOut (float* __restrict mainL, float* __restrict mainR, const float* __restrict g, const float* __restrict aL,
                 const float* __restrict aR, const float* __restrict bL, const float* __restrict bR, float* __restrict outL,
                 float* __restrict outR, int first, int end) noexcept;

    /** sum += g * in */
    void addLane (float* __restrict sum, float g, const float* __restrict in, int first, int end) noexcept;

    /** peakOf's maxima eight at a time, from first while eight remain (AVX only); the next
        sample. */
    int peakEight (float& peak, const float* l, const float* r, int first, int end) noexcept;

    /** The largest of peak and the magnitudes in l and r; samples that are not a number
        leave it alone. */
    float peakOf (float peak, const float* l, const float* r, int first, int end) noexcept;

    /** A first-order DC blocker over x[first..end): y = x - x1 + pole y1, with the last
        input and output carried in and out. */
    inline void blockDc (float* x, int first, int end, float pole, float& lastIn, float& lastOut) noexcept
    {
        auto x1 = lastIn, y1 = lastOut;
        for (int i = first; i < end; ++i)
        {
            const auto y = x[i] - x1 + pole * y1;
            x1 = x[i];
            x[i] = y;
            y1 = y;
        }
        lastIn = x1;
        lastOut = y1;
    }
}

/** The mixer of one voice: its six strips (Osc A, Osc B, sub, noise, ring, Osc C) with their
    level ramps, pans and routes, the sub oscillator and the ring, the DC blockers of the FM
    carriers, the buses a span of the mix sums onto, the output gain and the output pass,
    the scope ring and the read-outs' peaks. Owned by its SynthVoice, used on the audio thread
    only, and never allocates.

    The voice calls, per sub-block: readMix (the modulated mixer values, before the
    oscillators' set-up, which reads the FM depths), setupStrips (the DC blockers, each
    strip's switches, sends and level target, the sub and the ring), rampLevels and, for a
    plan made again, planSpans (how the samples run, and the one oscillator that may go
    straight to the output); then soleWholeOsc, and either soleOutput over the whole
    sub-block or, per span, placeOscillators, the bus bookkeeping (touch, add, place),
    renderRing, renderSub and outputSpan.

    What it keeps across sub-blocks: each level ramp's last level (from which the next ramp
    starts), the sub's phase and last output, each FM carrier's DC blocker (on for the rest of
    the note once its FM came on), the expression gain's smoother, the pans' cosines and sines
    by their inputs, the sub's pitch by its inputs and the scope ring. Kept inside one call of
    the voice's render while the modulation step since changed nothing they read (the voice's
    set-up serial and its "modulation kept" flag say so): the modulated values (readMix), the
    strip plan with the way the samples run (also dropped when an oscillator was set up
    again), the sub's increment and pans (dropped while the sub is silent), whether the level
    ramps stand at their targets, and whether the last sub-block went from its one oscillator
    straight to the output. The strip routing is read again once per block
    (updateStripRouting). A note start sets the ramps to start at their targets, the smoother
    to take the next gain, the sub's phase to 0 and, on a voice at rest, the DC blockers to
    rest and off.
*/
class VoiceMix
{
public:
    static constexpr int maxSubBlock = 32;
    static constexpr int numSources = 6;
    static constexpr int scopeLength = 1024;

    using PanGains = VoiceMixPlan::PanGains;
    using SourceMix = VoiceMixPlan::SourceMix;

    /** One value per sample of a sub-block. */
    using Lane = std::array<float, maxSubBlock>;

    /** A stereo pair of lanes. */
    struct StereoLane
    {
        Lane l, r;
    };

    /** The seven buses of a voice. */
    enum Bus
    {
        busGlobalFilter = 0,
        busMain,
        bus1,
        bus2,
        busDirect,
        busFilter1,
        busFilter2,
        numBuses
    };
    using BusLanes = std::array<StereoLane, numBuses>;
    using BusLive = std::array<bool, numBuses>;

    /** The mixer sources in strip order. */
    enum Source
    {
        srcA = 0,
        srcB,
        srcSub,
        srcNoise,
        srcRing,
        srcC
    };

    struct CosSin
    {
        float cos, sin;
    };
    using PanMemo = BasicUnaryMemo<float, CosSin>;
    using PitchMemo = BasicUnaryMemo<double>;

    /** What the switches of one mixer strip make of its source for a block. */
    struct StripRouting
    {
        bool silenced = false;   ///< muted, or soloed out by another strip's solo
        bool followsEnv = true;  ///< its level follows the amplitude envelope
        int bus = 0;             ///< the voice bus its route names
    };

    /** The mixer's modulated values of the last sub-block: FM and AM depths, the levels of
        the sub, the noise and the ring and each strip's two sends (the filters read their
        own: VoiceFilters). */
    struct MixReads
    {
        float fmAmount = 0.0f, fmAB = 0.0f, amBA = 0.0f;
        float subLevel = 0.0f, noiseLevel = 0.0f, ringLevel = 0.0f;
        std::array<std::array<float, 2>, numSources> sends {};
    };

    /** How the strips mix one sub-block: each source's strip and level ramp, and the way the
        samples run. Kept while nothing it comes from moved (see keepPlan). */
    struct StripPlan
    {
        std::array<SourceMix, numSources> mix {};  ///< Osc A, Osc B, sub, noise, ring, Osc C
        std::array<float, numSources> targets {};  ///< each source's level target
        bool oscBlocks = true;  ///< the oscillators render the sub-block ahead of the mix
        bool wideSpans = true;  ///< the mix runs over the whole sub-block at once, not sample by sample
        int soleOsc = -1;       ///< the one oscillator that may go straight to the output, -1 for none
    };

    /** The DC blocker of an oscillator that the other one phase-modulates (A by B at "FM
        B>A", B by A at "FM A>B"): a carrier bent by a modulator of its own frequency, or of
        a ratio near it, carries a constant term that depends on the two start phases. A
        first-order high-pass at fmDcCutoffHz takes it out of the oscillator's signal after
        its level and envelope, before the filters. It comes on with the FM, stays on for
        the rest of the note and starts from rest with a fresh voice. */
    struct FmDcBlocker
    {
        float inLeft = 0.0f, inRight = 0.0f, outLeft = 0.0f, outRight = 0.0f;
        bool on = false;
    };
    static constexpr double fmDcCutoffHz = 2.0;

    /** What the set-up reads of the voice with every call. */
    struct Inputs
    {
        const VoiceParamRefs& params;
        const EngineState& engine;
        const VoiceMatrix& matrix;  ///< the sums the parameters are read through
        uint32_t serial;            ///< the voice's set-up serial: odd inside its render call
        bool modulationKept;        ///< the last modulation step changed nothing the set-up reads

        /** A parameter read through the matrix's sums, as the voice reads it. */
        [[gnu::always_inline]] float modulated (const ParamRef& ref) const noexcept { return matrix.read (ref, engine); }

        /** Whether a set-up made at `kept` still holds: made in this call, and the
            modulation step since changed nothing it reads. */
        bool holds (uint32_t kept) const noexcept { return modulationKept && kept == serial && (kept & 1u) != 0; }
    };

    /** What the sub's set-up asks of the voice, only when its pitch is read again. */
    class VoiceReads
    {
    public:
        /** [audio] The frequency in Hz of the voice's note moved by offsetSemitones, its power
            of two kept in memo. */
        virtual double pitchToFrequency (float offsetSemitones, PitchMemo& memo) const noexcept = 0;

    protected:
        ~VoiceReads() = default;
    };

    /** What the sub's set-up takes from the voice besides the parameters. */
    struct SubInputs
    {
        bool keyEnabled = true;    ///< the note lies in the sub's key map
        bool keyWarpOut = false;   ///< the sub's key map feeds the warps even outside it
        bool ctlTargeted = false;  ///< the voice control moves the sub's pitch and pan
        float ctlPitch = 0.0f, ctlPan = 0.0f;
        float keyTranspose = 0.0f; ///< the sub key map's transpose in semitones
        double sampleRate = 44100.0;
    };

    /** What the strips' set-up takes from the voice besides the parameters. */
    struct StripInputs
    {
        std::array<float, 3> oscLevel {};  ///< Osc A, B and C's levels, 0 for one that does not sound
        bool bothActive = false;           ///< Osc A and B both sound: the FM and the ring
        bool oscSetUp = false;             ///< an oscillator was set up again for the sub-block
        std::array<bool, 5> keyEnabled { true, true, true, true, true };  ///< the key map: Sub, A, B, C, Noise
        SubInputs sub;
    };

    /** What the way the samples run (planSpans) is made from besides the strips. */
    struct SpanInputs
    {
        std::array<bool, 3> oscActive {};  ///< Osc A, B and C sound
        std::array<bool, 3> zoneEnvOn {};  ///< ... under a multisample zone envelope
        bool oscBlocks = false;            ///< the oscillators render the sub-block ahead of the mix
        bool warpsReadMix = false;         ///< rendered sample by sample, an oscillator's warp reads the sub, the noise or a filter
        bool filtersOn = false;            ///< voice filter 1 or 2 is on
        bool globalShapes = false;         ///< the global filter drives its bus or is switched on
    };

    VoiceMix() noexcept = default;

    //==============================================================================
    // Life-cycle [audio, or message while audio is stopped]

    /** Sets the DC blockers' pole for the rate. */
    void prepare (double sampleRate) noexcept
    {
        fmDcPole = (float) std::exp (-juce::MathConstants<double>::twoPi * fmDcCutoffHz / sampleRate);
    }

    // A note start takes the next four, each where it stands in the voice's note start.

    /** The expression gain's smoother starts at the next gain it is given. */
    void restartOutputGain() noexcept { exprGainSmoothed = -1.0f; }

    /** The DC blockers back to rest and off: a voice at rest starts from silence. */
    void restDcBlockers() noexcept { fmDcBlockers = {}; }

    /** The level ramps (and the voice's global cutoff ramp, which reads the same flag) start
        at their targets again. */
    void unprimeRamps() noexcept { rampsPrimed = false; }

    /** The sub's phase and output back to 0, as a note start leaves them. */
    void restartSub() noexcept
    {
        subPhase = 0.0;
        subOutput = 0.0f;
    }

    //==============================================================================
    // Set-up [audio]

    /** Re-reads the mixer strips' mute, solo, route and envelope switches: once per block the
        voice renders, before its first sub-block. */
    void updateStripRouting (const VoiceParamRefs& params) noexcept;

    /** The expression gain the output follows from the next sample on; a smoother that has
        not started yet starts at it. */
    void setExpressionGain (float gain) noexcept
    {
        exprGain = gain;
        if (exprGainSmoothed < 0.0f)
            exprGainSmoothed = exprGain;
    }

    /** The mixer's modulated values for the sub-block: read again only when the modulation
        step moved them. */
    const MixReads& readMix (const Inputs& in) noexcept
    {
        if (! in.holds (readsSerial))
            readMixValues (in);
        readsSerial = in.serial;
        return reads;
    }

    /** The pan law of a source, its cosine and sine kept in memo. */
    static PanGains pannedBy (float pan, PanMemo& memo) noexcept
    {
        const auto theta = (juce::jlimit (-1.0f, 1.0f, pan) + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
        const auto [c, sn] = memo (theta, [] (float x) { return CosSin { std::cos (x), std::sin (x) }; });
        return PanGains { juce::MathConstants<float>::sqrt2 * c, juce::MathConstants<float>::sqrt2 * sn };
    }

    /** The strips' set-up for the sub-block, once the oscillators are set up: the FM
        carriers' DC blockers, the strip plan (kept, or made again from the oscillators'
        levels, the key map and the switches), the sub oscillator and the ring. Whether the
        plan was kept. The level ramps start after it (rampLevels). */
    [[gnu::always_inline]] bool setupStrips (const Inputs& in, const StripInputs& strips, const VoiceReads& voice) noexcept
    {
        noteFm (strips.bothActive);
        const auto kept = keepPlan (in, strips.oscSetUp);
        if (! kept)
            planStrips (strips.oscLevel, strips.keyEnabled, ParamRead::on (in.params.ringOn));
        setupSub (in, strips.sub, voice);
        setupRing (in, strips.bothActive);
        return kept;
    }

    /** The way the samples of a sub-block run, for a plan made again: whether the oscillators
        render ahead of the mix; whether the mix runs over the whole sub-block at once (not
        when a warp reads the mix's sources of the sample before, nor on the plain path); and
        the one oscillator that may go straight to the output: the only one that sounds, on
        no voice filter, with the global filter neither driving nor on, no DC blocker, no zone
        envelope, no sends, routed to the main bus or the global filter's. */
    void planSpans (const SpanInputs& in) noexcept
    {
        plan.oscBlocks = in.oscBlocks;
        plan.wideSpans = ! VoicePath::plain && (in.oscBlocks || ! in.warpsReadMix);
        plan.soleOsc = -1;
        const auto& active = in.oscActive;
        if (! in.filtersOn && ! in.globalShapes && (int) active[0] + (int) active[1] + (int) active[2] == 1)
        {
            const auto k = active[0] ? 0 : (active[1] ? 1 : 2);
            const auto& m = plan.mix[(size_t) (k == 0 ? srcA : (k == 1 ? srcB : srcC))];
            const auto blocked = k < (int) fmDcBlockers.size() && fmDcBlockers[(size_t) k].on;
            if (! blocked && ! in.zoneEnvOn[(size_t) k] && ! (m.send1 > 0.0f || m.send2 > 0.0f)
                && (m.bus == busMain || m.bus == busGlobalFilter))
                plan.soleOsc = k;
        }
    }

    /** The oscillator (0..2) whose sub-block goes from it straight to the output in one pass,
        or -1: the plan's sole oscillator, on a stereo output (stereo), with the sub, the ring,
        the noise and the clicks silent (noiseSounds), the global filter's smoother at 0
        (globalOnLevel), rendered ahead of the mix over one span, Osc A (aActive) under no AM,
        the voice not in its tail (tailAtStart < 0) and the output gain standing still (its
        smoother started first). */
    int soleWholeOsc (bool stereo, float globalOnLevel, bool noiseSounds, bool aActive, int tailAtStart) noexcept
    {
        if (plan.soleOsc < 0 || VoicePath::plain || ! stereo || subSounds || ringSounds || ! (globalOnLevel == 0.0f) || noiseSounds)
            return -1;
        if (! plan.wideSpans || ! plan.oscBlocks || (aActive && reads.amBA > 0.0f) || tailAtStart >= 0)
            return -1;
        return settleOutputGain() ? plan.soleOsc : -1;
    }

    /** Starts each source's level ramp over n samples from where the last one ended (at its
        target when not primed). Ramps that had reached their targets stay at them while the
        plan holds: each would start at its target again with no step. */
    void rampLevels (bool planKept, uint32_t serial, int n) noexcept
    {
        if (! (planKept && levelRampsSettledSerial == serial))
        {
            const auto inverseN = 1.0f / (float) juce::jmax (n, 1);
            auto settled = true;
            for (size_t s = 0; s < plan.mix.size(); ++s)
            {
                auto& memory = levelMemory[s];
                const auto target = plan.targets[s];
                auto& m = plan.mix[s];
                settled = settled && (memory == target || (! rampsPrimed && target == target));
                if (! rampsPrimed)
                    memory = target;
                m.start = memory;
                m.step = (target - m.start) * inverseN;
                memory = target;
            }
            levelRampsSettledSerial = settled ? serial : 0u;
        }
        rampsPrimed = true;
    }

    /** Whether the last sub-block went from its one oscillator straight to the output with
        all of the mixer's set-up kept: made in this call, with nothing it comes from moved
        since and its level ramps at their targets. */
    bool soleKept (const Inputs& in) const noexcept
    {
        return soleKeptSerial == in.serial && in.modulationKept && (in.serial & 1u) != 0 && planSerial == in.serial
               && readsSerial == in.serial && levelRampsSettledSerial == in.serial;
    }

    /** Marks the sub-block as gone from one oscillator straight to the output (serial), or
        not (0). */
    void setSoleKept (uint32_t serial) noexcept { soleKeptSerial = serial; }

    /** Whether the expression gain's smoother stands still: started, and a step would no
        longer move it. */
    bool outputGainStill() const noexcept
    {
        return exprGainSmoothed >= 0.0f && exprGainSmoothed + (exprGain - exprGainSmoothed) * 0.004f == exprGainSmoothed;
    }

    /** outputGainStill, the smoother started first. */
    bool settleOutputGain() noexcept
    {
        if (exprGainSmoothed < 0.0f)
            exprGainSmoothed = exprGain;
        return exprGainSmoothed + (exprGain - exprGainSmoothed) * 0.004f == exprGainSmoothed;
    }

    //==============================================================================
    // Getters [audio]

    const MixReads& mixReads() const noexcept { return reads; }
    StripPlan& stripPlan() noexcept { return plan; }
    const StripPlan& stripPlan() const noexcept { return plan; }
    const std::array<StripRouting, numSources>& stripRouting() const noexcept { return routing; }
    bool rampsArePrimed() const noexcept { return rampsPrimed; }
    float rememberedLevel (int source) const noexcept { return levelMemory[(size_t) source]; }
    bool subActive() const noexcept { return subSounds; }
    bool ringActive() const noexcept { return ringSounds; }
    std::array<FmDcBlocker, 2>& dcBlockers() noexcept { return fmDcBlockers; }
    float dcPole() const noexcept { return fmDcPole; }
    /** The noise's pan gains, its pan memo the mixer's. */
    PanGains noisePan (float pan) noexcept { return pannedBy (pan, pans[1]); }

    //==============================================================================
    // Per span [audio]

    /** Bus b over first..end, zeroed first unless something reached it already. */
    [[gnu::always_inline]] static StereoLane& touch (BusLanes& bus, BusLive& live, int b, int first, int end) noexcept
    {
        auto& lane = bus[(size_t) b];
        if (! live[(size_t) b])
        {
            std::fill (lane.l.begin() + first, lane.l.begin() + end, 0.0f);
            std::fill (lane.r.begin() + first, lane.r.begin() + end, 0.0f);
            live[(size_t) b] = true;
        }
        return lane;
    }

    /** Bus b += g x (l, r) over first..end. A bus's first part is written, not added to
        zeros; the sums come out the same. */
    [[gnu::always_inline]] static void add (BusLanes& bus, BusLive& live, int b, float g, const Lane& l, const Lane& r, int first,
                                            int end) noexcept
    {
        auto& lane = bus[(size_t) b];
        if (! live[(size_t) b])
        {
            VoiceMixLanes::startLane (lane.l.data(), g, l.data(), first, end);
            VoiceMixLanes::startLane (lane.r.data(), g, r.data(), first, end);
            live[(size_t) b] = true;
            return;
        }
        VoiceMixLanes::addLane (lane.l.data(), g, l.data(), first, end);
        VoiceMixLanes::addLane (lane.r.data(), g, r.data(), first, end);
    }

    /** The bus a source's signal alone goes to, at unity, when that bus is still empty: no
        voice filter takes the source (filterFeeds: the sources each running filter takes,
        one bit each) and it has no sends. -1 otherwise. */
    [[gnu::always_inline]] int soleEmptyBus (const BusLive& live, const std::array<int, 2>& filterFeeds, int source) const noexcept
    {
        for (size_t k = 0; k < 2; ++k)
            if ((filterFeeds[k] & (1 << source)) != 0)
                return -1;
        const auto& m = plan.mix[(size_t) source];
        return m.send1 > 0.0f || m.send2 > 0.0f || live[(size_t) m.bus] || VoicePath::plain ? -1 : m.bus;
    }

    /** A source's signal (l, r) over first..end onto its buses: the voice filters that take
        it, its sends, and its route when no filter takes it; its peak into peakIndex. */
    [[gnu::always_inline]] void place (BusLanes& bus, BusLive& live, const std::array<int, 2>& filterFeeds, int source,
                                       int peakIndex, const Lane& l, const Lane& r, int first, int end) noexcept
    {
        auto& peak = sourcePeaks[(size_t) peakIndex];
        peak = VoiceMixLanes::peakOf (peak, l.data(), r.data(), first, end);

        bool fed = false;
        for (size_t k = 0; k < 2; ++k)
        {
            if ((filterFeeds[k] & (1 << source)) != 0)
            {
                add (bus, live, k == 0 ? busFilter1 : busFilter2, 1.0f, l, r, first, end);
                fed = true;
            }
        }

        const auto& m = plan.mix[(size_t) source];
        if (m.send1 > 0.0f)
            add (bus, live, bus1, m.send1, l, r, first, end);
        if (m.send2 > 0.0f)
            add (bus, live, bus2, m.send2, l, r, first, end);
        if (! fed)
            add (bus, live, m.bus, 1.0f, l, r, first, end);
    }

    /** Osc A, B and C's strips over first..end onto their buses, from their outputs osc
        (lanes left and right; active: those that sound): one alone on its still empty bus is
        levelled straight onto it, with the sums the steps below make; the others take their
        level (under the amplitude envelope w, or under their multisample zone envelope,
        zoneStep (k), where zoneEnvOn), pass their DC blocker when they are FM carriers and
        are placed. gain, sigL and sigR are scratch. */
    template <typename OscLanes, typename ZoneStep>
    [[gnu::always_inline]] void placeOscillators (BusLanes& bus, BusLive& live, const std::array<int, 2>& filterFeeds,
                                                  std::array<OscLanes, 3>& osc, const std::array<bool, 3>& active,
                                                  const std::array<bool, 3>& zoneEnvOn, ZoneStep&& zoneStep, const Lane& w,
                                                  Lane& gain, Lane& sigL, Lane& sigR, int first, int end) noexcept
    {
        constexpr std::array<int, 3> oscSource { srcA, srcB, srcC };
        constexpr std::array<int, 3> oscPeak { 0, 1, 5 };
        for (size_t k = 0; k < osc.size(); ++k)
        {
            if (! active[k])
                continue;

            const auto source = oscSource[k];
            const auto& m = plan.mix[(size_t) source];
            const auto blocked = k < fmDcBlockers.size() && fmDcBlockers[k].on;
            if (const auto direct = blocked || zoneEnvOn[k] ? -1 : soleEmptyBus (live, filterFeeds, source); direct >= 0)
            {
                // The common case of one oscillator straight onto its bus: levelled into the
                // bus in one pass.
                auto& lane = bus[(size_t) direct];
                VoiceMixLanes::startLevelledPair (lane.l.data(), lane.r.data(), m, w.data(), osc[k].left.data(), osc[k].right.data(),
                                                  first, end);
                live[(size_t) direct] = true;
                auto& peak = sourcePeaks[(size_t) oscPeak[k]];
                peak = VoiceMixLanes::peakOf (peak, lane.l.data(), lane.r.data(), first, end);
                continue;
            }

            if (zoneEnvOn[k])
                for (int i = first; i < end; ++i)
                    gain[(size_t) i] = zoneStep ((int) k) * (m.start + (float) (i + 1) * m.step);
            else
                VoiceMixLanes::levelLane (gain.data(), m, w.data(), first, end);

            VoiceMixLanes::scaleLane (sigL.data(), gain.data(), osc[k].left.data(), first, end);
            VoiceMixLanes::scaleLane (sigR.data(), gain.data(), osc[k].right.data(), first, end);
            if (blocked)
            {
                auto& blocker = fmDcBlockers[k];
                VoiceMixLanes::blockDc (sigL.data(), first, end, fmDcPole, blocker.inLeft, blocker.outLeft);
                VoiceMixLanes::blockDc (sigR.data(), first, end, fmDcPole, blocker.inRight, blocker.outRight);
            }
            place (bus, live, filterFeeds, source, oscPeak[k], sigL, sigR, first, end);
        }
    }

    /** The level of a source at sample i: its ramp, under the amplitude envelope w when it
        follows it. */
    [[gnu::always_inline]] float sourceGain (const Lane& w, int source, int i) const noexcept
    {
        const auto& m = plan.mix[(size_t) source];
        return (m.followsEnv ? w[(size_t) i] : 1.0f) * (m.start + (float) (i + 1) * m.step);
    }

    /** The ring over first..end into (sigL, sigR): the raw outputs of A and B multiplied,
        before their own gains, at the ring's level and pan. */
    [[gnu::always_inline]] void renderRing (const Lane& w, const Lane& aL, const Lane& aR, const Lane& bL, const Lane& bR,
                                            Lane& sigL, Lane& sigR, int first, int end) const noexcept
    {
        const auto pan = ringPan;
        for (int i = first; i < end; ++i)
        {
            const auto g = sourceGain (w, srcRing, i);
            sigL[(size_t) i] = g * aL[(size_t) i] * bL[(size_t) i] * pan.left;
            sigR[(size_t) i] = g * aR[(size_t) i] * bR[(size_t) i] * pan.right;
        }
    }

    /** The sub oscillator of shape `shape` over first..end into (sigL, sigR), at its level
        and pan; moves its phase and output. */
    [[gnu::always_inline]] void renderSub (int shape, const Lane& w, Lane& sigL, Lane& sigR, int first, int end) noexcept
    {
        const auto subIncrement = subIncrementNow;
        const auto subPan = subPanNow;
        for (int i = first; i < end; ++i)
        {
            const auto p = subPhase;
            float x;
            switch (shape)
            {
                case 1:  x = 1.0f - 4.0f * std::abs ((float) (p + 0.25 - std::floor (p + 0.25)) - 0.5f); break;
                case 2:  x = (float) (1.0 - 2.0 * p) + polyBlep (p, subIncrement); break;
                case 3:  x = polyBlepPulse (p, subIncrement, 0.5); break;
                case 4:  x = polyBlepPulse (p, subIncrement, 0.25); break;
                case 5:  x = polyBlepPulse (p, subIncrement, 0.125); break;
                default: x = std::sin (juce::MathConstants<float>::twoPi * (float) p); break;
            }
            subOutput = x;
            subPhase += subIncrement;
            if (subPhase >= 1.0)
                subPhase -= 1.0;

            const auto g = sourceGain (w, srcSub, i);
            sigL[(size_t) i] = x * g * subPan.left;
            sigR[(size_t) i] = x * g * subPan.right;
        }
    }

    /** Where outputSpan writes: the output buffer's channels (right null for a mono
        output) and the three outer buses' (either pointer of a pair null: not written), each
        from its sample 0; the sub-block starts at their sample startSample. */
    struct OutputTargets
    {
        float* outL;
        float* outR;
        float* busOut[3][2];
        int startSample;
    };

    /** The output pass over first..end: the output gain (the expression gain's smoother and
        the fade of a voice whose envelopes ended tailAtStart samples before the sub-block,
        -1 for none) into gain; the global filter's bus and the main bus summed and scaled into
        main (mainL, mainR) and added to the output; the scope ring; the outer buses scaled and
        added to theirs; the voice's peak. */
    [[gnu::always_inline]] void outputSpan (BusLanes& bus, BusLive& live, Lane& gain, float* mainL, float* mainR,
                                            const OutputTargets& to, int tailAtStart, double sr, int first, int end) noexcept
    {
        // Output gain: the expression gain's smoother (which stands still once it can no
        // longer move) and the fade of a voice whose envelopes have ended.
        if (exprGainSmoothed < 0.0f)
            exprGainSmoothed = exprGain;
        const auto exprMoves = exprGainSmoothed + (exprGain - exprGainSmoothed) * 0.004f != exprGainSmoothed;
        if (! exprMoves && tailAtStart < 0 && ! VoicePath::plain)
            std::fill (gain.begin() + first, gain.begin() + end, 1.0f * exprGainSmoothed * 0.4f);
        else
        {
            for (int i = first; i < end; ++i)
            {
                if (exprMoves)
                    exprGainSmoothed += (exprGain - exprGainSmoothed) * 0.004f;

                auto fade = 1.0f;
                if (tailAtStart >= 0)
                {
                    const auto q = (double) (tailAtStart + i);
                    const auto r = (q - sr) / (0.06 * sr);
                    fade = r <= 0.0 ? 1.0f : (r >= 1.0 ? 0.0f : (float) (0.5 + 0.5 * std::cos (juce::MathConstants<double>::pi * r)));
                }
                gain[(size_t) i] = fade * exprGainSmoothed * 0.4f;
            }
        }

        // The output: the global filter's bus and the main bus, summed and scaled. A bus that
        // nothing reached would hold zeros: the other one alone is added to zero.
        const auto& x = bus[(size_t) busGlobalFilter];
        const auto both = live[(size_t) busGlobalFilter] && live[(size_t) busMain];
        const auto& firstBus = both || live[(size_t) busGlobalFilter] ? x : touch (bus, live, busMain, first, end);
        const auto* second = both ? &bus[(size_t) busMain] : nullptr;
        auto peak = subBlockPeak;
        if (to.outR != nullptr)
        {
            // Main, then out += 1 x main: the sums sumScaleLane and addLane make.
            VoiceMixLanes::mixOut (mainL, mainR, gain.data(), firstBus.l.data(), firstBus.r.data(),
                                   second != nullptr ? second->l.data() : nullptr, second != nullptr ? second->r.data() : nullptr,
                                   to.outL + to.startSample, to.outR + to.startSample, first, end);
            peak = VoiceMixLanes::peakOf (peak, mainL, mainR, first, end);
        }
        else
        {
            if (second != nullptr)
            {
                VoiceMixLanes::sumScaleLane (mainL, gain.data(), firstBus.l.data(), second->l.data(), first, end);
                VoiceMixLanes::sumScaleLane (mainR, gain.data(), firstBus.r.data(), second->r.data(), first, end);
            }
            else
            {
                VoiceMixLanes::scaleFromZeroLane (mainL, gain.data(), firstBus.l.data(), first, end);
                VoiceMixLanes::scaleFromZeroLane (mainR, gain.data(), firstBus.r.data(), first, end);
            }
            peak = VoiceMixLanes::peakOf (peak, mainL, mainR, first, end);
            for (int i = first; i < end; ++i)
                to.outL[to.startSample + i] += 0.5f * (mainL[i] + mainR[i]);
        }

        toScope (mainL, mainR, first, end);

        for (int k = 0; k < 3; ++k)
        {
            const auto busIndex = k == 0 ? bus1 : (k == 1 ? bus2 : busDirect);
            if (! live[(size_t) busIndex] || to.busOut[k][0] == nullptr || to.busOut[k][1] == nullptr)
                continue;

            const auto& frame = bus[(size_t) busIndex];
            for (int i = first; i < end; ++i)
            {
                const auto at = (size_t) i;
                if (frame.l[at] != 0.0f || frame.r[at] != 0.0f)
                {
                    const auto l = gain[at] * frame.l[at];
                    const auto r = gain[at] * frame.r[at];
                    to.busOut[k][0][to.startSample + i] += l;
                    to.busOut[k][1][to.startSample + i] += r;
                    peak = juce::jmax (peak, std::abs (l), std::abs (r));
                }
            }
        }
        subBlockPeak = peak;
    }

    /** What soleOut reads and writes; every pointer starts at the span's first sample. */
    struct SoleOut
    {
        const float* w;            ///< the amplitude envelope, null when the source does not follow it
        const float* inL;
        const float* inR;
        float* mainL;              ///< the voice's output, as the scope keeps it
        float* mainR;
        float* outL;               ///< the output buffer, added to
        float* outR;
        float start, step;         ///< the source's level ramp, as levelLane makes it
        int firstIndex;            ///< the span's first sample in the sub-block, for the ramp
        float gain;                ///< the output gain, the same for every sample
    };

    /** One oscillator's sub-block of n samples (oscL, oscR) straight to the output (outL,
        outR at the sub-block's first sample): its level ramp, under the amplitude envelope w
        when its strip follows it, the output gain, the scope ring and the peaks; sole is 0,
        1 or 2 for Osc A, B or C. */
    [[gnu::always_inline]] void soleOutput (int sole, const float* w, const float* oscL, const float* oscR, float* outL, float* outR, int n) noexcept
    {
        Lane sigL, sigR;
        const auto source = (size_t) (sole == 0 ? srcA : (sole == 1 ? srcB : srcC));
        const auto& m = plan.mix[source];
        // A ring no read-out copies is not written: the output pass keeps the voice's output in
        // its own lanes.
        const auto at = (size_t) (scopeWrite & (scopeLength - 1));
        const auto intoScope = scopeWanted && (int) at + n <= scopeLength;
        const SoleOut lanes { m.followsEnv ? w : nullptr,
                              oscL,
                              oscR,
                              intoScope ? scope.data() + at : sigL.data(),
                              intoScope ? scope.data() + scopeLength + at : sigR.data(),
                              outL,
                              outR,
                              m.start,
                              m.step,
                              0,
                              1.0f * exprGainSmoothed * 0.4f };
        auto& sourcePeak = sourcePeaks[source];
        soleOut (lanes, n, sourcePeak, subBlockPeak);
        if (intoScope)
        {
            scopeWrite += (uint32_t) n;
        }
        else if (! scopeWanted)
        {
            passScopeOver (n);
        }
        else
        {
            for (int i = 0; i < n;)
            {
                const auto to = (size_t) (scopeWrite & (scopeLength - 1));
                const auto run = juce::jmin (n - i, scopeLength - (int) to);
                for (int j = 0; j < run; ++j)
                {
                    scope[to + (size_t) j] = sigL[(size_t) (i + j)];
                    scope[scopeLength + to + (size_t) j] = sigR[(size_t) (i + j)];
                }
                scopeWrite += (uint32_t) run;
                i += run;
            }
        }
    }

    /** The voice's output (mainL, mainR) at first..end into the scope's ring; only counted
        while no read-out copies the ring. */
    void toScope (const float* mainL, const float* mainR, int first, int end) noexcept
    {
        if (! scopeWanted)
        {
            passScopeOver (end - first);
            return;
        }
        for (int i = first; i < end;)
        {
            const auto at = (size_t) (scopeWrite & (scopeLength - 1));
            const auto run = juce::jmin (end - i, scopeLength - (int) at);
            // Plain loops, not library copies: a span is at most a sub-block long.
            for (int k = 0; k < run; ++k)
            {
                scope[at + (size_t) k] = mainL[i + k];
                scope[scopeLength + at + (size_t) k] = mainR[i + k];
            }
            scopeWrite += (uint32_t) run;
            i += run;
        }
    }

    /** Moves the scope's write count over n samples the ring is not written for: from there
        on the ring holds what the voice renders. */
    void passScopeOver (int n) noexcept
    {
        scopeWrite += (uint32_t) n;
        scopeFrom = scopeWrite;
    }

    /** Asks the cache for what a note start writes. Changes nothing. */
    void prefetchNoteStart() const noexcept;
    /** Asks the cache for what the first block after a note start reads and writes: the
        strips' set-up and memos, the read-outs and the scope's next samples (while a
        read-out wants them). Changes nothing. */
    void prefetchFirstRender() const noexcept;

    //==============================================================================
    // Read-outs [audio]: read and reset by the block's read-outs.

    /** The last sub-block's largest output magnitude, over the main output and the outer
        buses; set to 0 by the voice at each sub-block's start. */
    float subBlockPeak = 0.0f;
    std::array<float, numSources> sourcePeaks {};   ///< Osc A, Osc B, sub, noise, ring, Osc C
    float subOutput = 0.0f;                         ///< the sub's last sample, for the warps
    uint32_t scopeWrite = 0;                        ///< samples counted into the ring in all (wrapping; c sits at c & 1023)
    /** Whether the read-outs copy this voice's scope ring: set by them for the next block;
        a voice no read-out has looked at yet writes it. */
    bool scopeWanted = true;
    /** The scopeWrite count from which the ring holds what the voice rendered: the samples
        before it, rendered while no read-out wanted them, were never written. */
    uint32_t scopeFrom = 0;

private:
    /** One source alone onto an empty output bus and the voice's output straight from that
        bus: bus = 0 + level x in, main = gain x (0 + bus), out += main, with the source's peak
        over the bus and the voice's over main. The values startLevelledPair, peakOf, mixOut
        with no second bus and peakOf make, in one pass and with no bus lanes. */
    static void soleOut (const SoleOut& a, int count, float& sourcePeak, float& voicePeak) noexcept;

    static float polyBlep (double t, double dt) noexcept
    {
        if (t < dt)
        {
            const auto x = t / dt;
            return (float) (2.0 * x - x * x - 1.0);
        }
        if (t > 1.0 - dt)
        {
            const auto x = (t - 1.0) / dt;
            return (float) (x * x + 2.0 * x + 1.0);
        }
        return 0.0f;
    }

    static float polyBlepPulse (double p, double dt, double width) noexcept
    {
        auto shifted = p + 1.0 - width;
        shifted -= std::floor (shifted);
        return polyBlep (p, dt) + (p < width ? 1.0f : -1.0f) - polyBlep (shifted, dt) - (float) (2.0 * width - 1.0);
    }

    void readMixValues (const Inputs& in) noexcept;

    /** Whether the strip plan of the last sub-block holds (the same call, a modulation step
        that changed nothing, no oscillator set up again); the plan counts as made now. */
    bool keepPlan (const Inputs& in, bool oscSetUp) noexcept
    {
        const auto kept = ! oscSetUp && in.holds (planSerial);
        planSerial = in.serial;
        return kept;
    }

    /** The strips' targets, switches and sends for a plan not kept: from the oscillators'
        levels (0 for an inactive one), the key map (Sub, A, B, C, Noise) and the ring switch. */
    void planStrips (const std::array<float, 3>& oscLevel, const std::array<bool, 5>& keyEnabled, bool ringOn) noexcept;

    /** An FM carrier passes its DC blocker from now on: A once Osc B modulates it, B once A
        does, while both oscillators sound. */
    void noteFm (bool bothActive) noexcept
    {
        if (bothActive)
        {
            fmDcBlockers[0].on = fmDcBlockers[0].on || reads.fmAmount > 0.0f;
            fmDcBlockers[1].on = fmDcBlockers[1].on || reads.fmAB > 0.0f;
        }
    }

    /** The sub oscillator's set-up for the sub-block: whether it sounds, and its increment and
        pan, kept while nothing they come from moved. Clears its output outside its key map. */
    void setupSub (const Inputs& in, const SubInputs& sub, const VoiceReads& voice) noexcept;

    /** The ring's set-up for the sub-block: it sounds while A and B do and its level is or
        was above 0. */
    void setupRing (const Inputs& in, bool bothActive) noexcept
    {
        ringSounds = bothActive && (plan.targets[srcRing] > 0.0f || levelMemory[srcRing] > 0.0f);
        ringPan = ringSounds ? pannedBy (in.modulated (in.params.ringPan), pans[2]) : PanGains {};
    }

    std::array<StripRouting, numSources> routing {};
    MixReads reads;
    uint32_t readsSerial = 0;  ///< the set-up serial of reads
    StripPlan plan;
    uint32_t planSerial = 0;   ///< the set-up serial of plan
    std::array<float, numSources> levelMemory {};  ///< where each level ramp ended
    bool rampsPrimed = false;
    bool subSounds = false, ringSounds = false;    ///< this sub-block
    uint32_t levelRampsSettledSerial = 0;  ///< the set-up serial the level ramps stood at their targets at, 0 for none
    uint32_t soleKeptSerial = 0;  ///< the set-up serial of a sub-block that went from one oscillator straight to the output, 0 otherwise

    float exprGain = 1.0f, exprGainSmoothed = -1.0f;

    /** The sub oscillator's phase increment and pan gains of the last sub-block it sounded. */
    struct SubReads
    {
        double increment = 0.0;
        float panLeft = 1.0f, panRight = 1.0f;
    };
    SubReads subReads;
    uint32_t subReadsSerial = 0;  ///< the set-up serial of subReads, 0 when the sub was silent
    double subIncrementNow = 0.0; ///< this sub-block's, 0 while silent
    PanGains subPanNow, ringPan;  ///< this sub-block's
    double subPhase = 0.0;

    std::array<FmDcBlocker, 2> fmDcBlockers {};
    float fmDcPole = 0.0f;  ///< exp (-2 pi fmDcCutoffHz / rate) at the rate of the last prepare

    /** The cosine and sine of the pan angles of the sub, the noise and the ring, by their
        inputs. */
    std::array<PanMemo, 3> pans;
    PitchMemo subPitchMemo;  ///< the sub's frequency ratio by its pitch

public:
    /** The voice's last 2 x 1024 output samples (left, then right). */
    std::array<float, 2 * scopeLength> scope {};
};
