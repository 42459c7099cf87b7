#include "engine/voice/VoiceOscBank.h"

#include "engine/CpuFeatures.h"
#include "engine/EngineState.h"
#include "engine/VoicePath.h"
#include "engine/osc/UnisonBassFilter.h"
#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpProcessing.h"
#include "engine/tables/Wavetable.h"
#include "engine/voice/UnisonStackRender.h"
#include "engine/voice/WavetablePrime.h"
#include "engine/voice/WavetableReads.h"

#include <cmath>
#include <cstring>

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
  #define TAVRIN_TABLE_READ_AVX 1
#endif

// The per-sample oscillator render. A wavetable oscillator runs its whole unison stack at
// 1, 2, 4 or 8 times the output rate: per sub-sample and unison voice it advances the
// phase, adds the other oscillator's phase modulation and the FM warps, bends the phase,
// reads the band-limited table, applies Odd/Even and the wave warps and pans the voice into
// the stereo sums; half-band decimators then bring the sums back to the output rate.
// The table reads, the stack's sums and the rings' priming are the kernels of their own
// files (WavetableReads, UnisonStackRender, WavetablePrime).

namespace voiceOscBankRender
{
namespace
{
    using namespace WavetableReads;
    using namespace UnisonStackRender;
    using namespace WavetablePrime;

    /** One step of a linear smoother; the value after the step. */
    inline float stepSmoother (VoiceOscillator::Smoother& s) noexcept
    {
        if (s.remaining > 0)
        {
            --s.remaining;
            s.current = s.remaining == 0 ? s.target : s.current + s.step;
        }
        return s.current;
    }

    /** `steps` single steps of a smoother; one at rest stays as it is. */
    inline void stepSmoother (VoiceOscillator::Smoother& s, int steps) noexcept
    {
        for (int i = 0; i < steps && s.remaining > 0; ++i)
            stepSmoother (s);
    }

    bool isFmWarp (int mode) noexcept { return mode >= WarpMode::fmFirst && mode < WarpMode::pdFirst; }

    /** The folds' amount at a pitch: their drive stays near 30000 / f0 at high pitches. The
        amount is never cut below 0.2, nor raised. */
    float foldLimited (int mode, float amount, double f0, bool classic) noexcept
    {
        if (classic || f0 <= 0.0 || (mode != WarpMode::sineFold && mode != WarpMode::linearFold))
            return amount;

        // 1.5708 as it stands, not pi / 2: the limit's own constant.
        const auto k = mode == WarpMode::sineFold ? 39.0 : 75.0;
        return (float) juce::jmin (juce::jmax ((30000.0 / (f0 * 1.5708) - 1.0) / k, 0.2), (double) amount);
    }

    /** The slot parameters at the oversampled rate: Downsample holds for as many sub-samples
        as it held samples, the one-pole filters keep their cut-off. */
    WarpParams oversampled (int mode, WarpParams p, int factor) noexcept
    {
        if (factor > 1)
        {
            if (mode == WarpMode::downsample)
                p.mix *= (float) factor;
            else if (mode == WarpMode::lowPass || mode == WarpMode::highPass)
                p.coeff = 1.0f - std::pow (1.0f - p.coeff, 1.0f / (float) factor);
        }
        return p;
    }

    /** One warp slot as the stack uses it for one output sample. The per-voice parameters
        live in the voice's scratch, so nothing large is built per sample. */
    struct Slot
    {
        int mode = 0;
        int fmLaw = 0;
        bool phase = false, wave = false, fm = false, oddEven = false, spread = false;
        WarpParams shared;                    ///< when not spread
        WarpParams* voice = nullptr;          ///< per unison voice when spread
        double* fmDepth = nullptr;            ///< FM index per unison voice, limited

        const WarpParams& params (size_t k) const noexcept { return spread ? voice[k] : shared; }
    };

    void prepareSlot (Slot& slot, VoiceOscBank::OscScratch::SlotScratch& scratch, int mode, int fmLaw, float amount,
                      bool spread, const std::array<float, OscRenderSettings::maxUnison>& offsets,
                      const OscRenderSettings& s, double f0, int factor, bool classic) noexcept
    {
        slot.mode = mode;
        if (mode == WarpMode::off)
            return;

        slot.fmLaw = fmLaw;
        slot.spread = spread;
        slot.phase = WarpModes::bendsPhase (mode);
        slot.wave = WarpModes::shapesWave (mode);
        slot.fm = isFmWarp (mode);
        slot.oddEven = mode == WarpMode::oddEven;
        slot.voice = scratch.params.data();
        slot.fmDepth = scratch.fmDepth.data();

        auto make = [&] (float a) { return oversampled (mode, makeWarpParams (mode, foldLimited (mode, a, f0, classic), classic), factor); };

        if (spread)
            for (size_t k = 0; k < (size_t) s.voices; ++k)
                slot.voice[k] = make (juce::jlimit (0.0f, 1.0f, amount + offsets[k]));
        else
            slot.shared = make (amount);

        if (slot.fm)
        {
            // The added phase per sub-sample stays below 0.42 cycles.
            for (size_t k = 0; k < (size_t) s.voices; ++k)
            {
                const auto d = std::abs (s.increment[k] / (double) factor);
                slot.fmDepth[k] = juce::jmin (fmWarpDepth (slot.params (k).amount, classic), 0.42 / juce::jmax (d, 1.0e-9));
            }
        }
    }

    /** The FM warp of a slot: integrates the source into the slot's FM phase and offsets the
        read phase by it. */
    inline double applyFmWarp (const Slot& slot, size_t k, double p, double d, float source, double& fmPhase) noexcept
    {
        double delta;
        if (slot.fmLaw == 1)
        {
            // Exp: the instantaneous frequency times 2^(6 a x).
            const auto a = (double) slot.params (k).amount;
            delta = (std::exp2 (6.0 * a * juce::jlimit (-1.5, 1.5, (double) source)) - 1.0) * d;
        }
        else
        {
            delta = slot.fmDepth[k] * (double) source * d;
            if (slot.fmLaw == 2)
                delta = juce::jmax (delta, -d); // Linear: the frequency stops at 0
        }

        fmPhase = wrap01 (fmPhase + delta);
        return wrap01 (p + fmPhase);
    }


    /** What the unison stack needs for the sub-samples of one output sample. */
    struct Stack
    {
        VoiceOscillator& o;
        const OscRenderSettings& s;
        const StackReads& reads;
        const Slot& slot1;
        const Slot& slot2;
        const std::array<double, OscRenderSettings::maxUnison>& step; ///< phase increment per sub-sample
        WarpContext& context;
        bool classic;
    };

    /** One sub-sample of the stack, in passes over the unison voices: phases and phase
        warps, the table reads, Odd/Even and the wave warps, then the stereo sums. s1, s2
        are the warp sources and fm the phase modulation in cycles at this sub-sample. */
    Frame renderSubSample (const Stack& st, float s1, float s2, double fm) noexcept
    {
        auto& o = st.o;
        auto& context = st.context;
        const auto& slot1 = st.slot1;
        const auto& slot2 = st.slot2;
        const auto voices = (size_t) st.s.voices;
        const auto anyWarp = slot1.mode != WarpMode::off || slot2.mode != WarpMode::off;

        double phases[OscRenderSettings::maxUnison], startPhases[OscRenderSettings::maxUnison];
        float values[OscRenderSettings::maxUnison];
        bool muted[OscRenderSettings::maxUnison];

        for (size_t k = 0; k < voices; ++k)
        {
            const auto d = st.step[k];
            const auto p0 = o.phase[k];
            auto next = p0 + d;
            if (next >= 1.0)
                next -= 1.0;
            o.phase[k] = next;

            auto p = fm != 0.0 ? wrap01 (p0 + fm) : p0;

            if (anyWarp)
            {
                context.phase = p0;
                context.mute = false;

                if (slot1.fm)
                    p = applyFmWarp (slot1, k, p, d, s1, o.fmPhase[0][k]);
                if (slot2.fm)
                    p = applyFmWarp (slot2, k, p, d, s2, o.fmPhase[1][k]);

                if (slot1.phase)
                {
                    context.source = s1;
                    p = applyPhaseWarp (slot1.mode, slot1.params (k), p, context);
                }
                if (slot2.phase)
                {
                    context.source = s2;
                    p = applyPhaseWarp (slot2.mode, slot2.params (k), p, context);
                }

                startPhases[k] = p0;
                muted[k] = context.mute;
            }
            phases[k] = p;
        }

        if (stackReadsFused (voices))
        {
#if TAVRIN_TABLE_READ_AVX
            laneReadsFma (st.reads, phases, voices, values);
#endif
        }
        else if (voices >= (size_t) laneStackVoices)
        {
            const auto crossfade = stackCrossfades (st.reads, voices);
            for (size_t k = 0; k < voices; ++k)
                values[k] = laneRead (st.reads[k], phases[k], crossfade);
        }
        else
        {
            for (size_t k = 0; k < voices; ++k)
                values[k] = st.reads[k].at (phases[k]);
        }

        if (anyWarp)
        {
            for (size_t k = 0; k < voices; ++k)
            {
                auto v = values[k];
                context.phase = startPhases[k];
                context.mute = muted[k];

                if (muted[k])
                {
                    v = 0.0f;
                }
                else
                {
                    const auto& read = st.reads[k];
                    if (slot1.oddEven)
                        v = applyOddEven (v, read.at (wrap01 (phases[k] + 0.5)), slot1.params (k).amount, st.classic);
                    if (slot2.oddEven)
                        v = applyOddEven (v, read.at (wrap01 (phases[k] + 0.5)), slot2.params (k).amount, st.classic);
                }

                // A muted voice's 0 passes the wave warps too.
                if (slot1.wave)
                {
                    context.source = s1;
                    v = applyWaveWarp (slot1.mode, slot1.params (k), v, o.warpState[0][k], context);
                }
                if (slot2.wave)
                {
                    context.source = s2;
                    v = applyWaveWarp (slot2.mode, slot2.params (k), v, o.warpState[1][k], context);
                }
                values[k] = v;
            }
        }

#if TAVRIN_TABLE_READ_AVX
        if (stackReadsFused (voices))
            return sumVoicesFma (st.s, values, voices);
#endif
        return sumVoices (st.s, values, voices);
    }

    /** Brings the decimator rings up to date when a single voice's render left its
        histories ahead of them, the other channels made from the centre by voice 0's gains. */
    void restoreRings (VoiceOscillator& o) noexcept
    {
        const auto [left, right, mono] = o.centreGains;
        Decimator::restoreRing (o.centre8, o.ring8, left, right, mono);
        Decimator::restoreRing (o.centre4, o.ring4, left, right, mono);
        Decimator::restoreRing (o.centre2, o.ring2, left, right, mono);
    }


    /** The output sample of `factor` sub-samples: 8 to 4 and 4 to 2 through the short
        design, 2 to 1 through the long one. */
    Frame decimate (VoiceOscillator& o, std::array<Frame, maxOversampling>& sub, int factor) noexcept
    {
        if (factor == 1)
            return sub[0];

        primeLaterStages (o, factor);
        restoreRings (o);

        if (factor == 8)
            for (size_t q = 0; q < 4; ++q)
                sub[q] = Decimator::decimate2xShort (o.ring8, sub[2 * q], sub[2 * q + 1]);
        if (factor >= 4)
            for (size_t q = 0; q < 2; ++q)
                sub[q] = Decimator::decimate2xShort (o.ring4, sub[2 * q], sub[2 * q + 1]);
        return Decimator::decimate2xLong (o.ring2, sub[0], sub[1]);
    }

    /** `decimate` for n output samples at once: sub holds their n factor sub-samples in
        order. Each stage's ring sees the frames in the same order as sample by sample. */
    void decimateBlock (VoiceOscillator& o, const Frame* sub, int n, int factor, Frame* out) noexcept
    {
        if (factor == 1)
        {
            std::copy (sub, sub + n, out);
            return;
        }

        primeLaterStages (o, factor);
        restoreRings (o);

        std::array<Frame, VoiceOscBank::maxSubBlock * 4> half;     // 8 to 4
        std::array<Frame, VoiceOscBank::maxSubBlock * 2> quarter;  // 4 to 2
        auto frames = n * factor;
        const auto* x = sub;
        if (factor == 8)
        {
            Decimator::decimate2xShortBlock (o.ring8, x, frames / 2, half.data());
            x = half.data();
            frames /= 2;
        }
        if (factor >= 4)
        {
            Decimator::decimate2xShortBlock (o.ring4, x, frames / 2, quarter.data());
            x = quarter.data();
            frames /= 2;
        }
        Decimator::decimate2xLongBlock (o.ring2, x, frames / 2, out);
    }

    /** `decimateBlock` for a single unison voice, whose channels are all its centre
        channel scaled: the n output samples of `factor` n centre samples (which `values`
        may overwrite), through every stage one channel wide. */
    void decimateCentre (VoiceOscillator& o, float* values, int n, int factor, float* out) noexcept
    {
        primeLaterStages (o, factor);
        std::array<float, VoiceOscBank::maxSubBlock * 4> half;     // 8 to 4
        auto* x = values;
        auto frames = n * factor;
        if (factor == 8)
        {
            Decimator::decimate2xShortCentre (o.centre8, o.ring8, x, frames / 2, half.data());
            x = half.data();
            frames /= 2;
        }
        if (factor >= 4)
        {
            Decimator::decimate2xShortCentre (o.centre4, o.ring4, x, frames / 2, values);
            x = values;
            frames /= 2;
        }
        if (factor >= 2)
            Decimator::decimate2xLongCentre (o.centre2, o.ring2, x, frames / 2, out);
        else
            std::copy (x, x + n, out);
    }

    /** True when the decimator stages before the last that `factor` runs hold only the
        single voice's own frames, made with the gains it keeps: their outputs' other
        channels are then the centre's scaled, and the centre alone can go through them. */
    bool centreStagesOwn (const VoiceOscillator& o, int factor) noexcept
    {
        return factor < 4 || (Decimator::historyOwn (o.centre4) && (factor < 8 || Decimator::historyOwn (o.centre8)));
    }

    /** A single voice's n output samples of `factor` n centre samples, as decimateCentre
        makes them. A stage before the last whose ring holds frames of another kind (a
        stack's sums, frames of other gains, a stage a later quality primed from a note
        start's stack) gives outputs whose other channels are not the centre's scaled, and a
        stack after the voice reads those in the last ring as the per-sample render made
        them: until its window holds the voice's own frames again, the stages run on all
        four channels (frames, or the frames of values when frames is null). */
    void decimateSingle (VoiceOscillator& o, const OscRenderSettings& s, float* values, const Frame* frames, int n, int factor,
                         float* out) noexcept
    {
        WavetablePrime::keepCentreGains (o, s);
        primeLaterStages (o, factor);
        if (centreStagesOwn (o, factor))
        {
            decimateCentre (o, values, n, factor, out);
            return;
        }

        std::array<Frame, VoiceOscBank::maxSubBlock * maxOversampling> made;
        if (frames == nullptr)
        {
            for (int k = 0; k < n * factor; ++k)
                made[(size_t) k] = sumVoices (s, values + k, 1);
            frames = made.data();
        }
        std::array<Frame, VoiceOscBank::maxSubBlock> decimated;
        decimateBlock (o, frames, n, factor, decimated.data());
        for (int i = 0; i < n; ++i)
            out[i] = decimated[(size_t) i].ch[chCentre];

        // Enough of the voice's frames for every window of the stages before the last (at 8
        // times, the 8:4 windows of the 4:2 stage's newest frames too): the centre takes over
        // from their rings.
        if (n * factor >= (factor == 8 ? 3 * Decimator::shortLength : Decimator::shortLength))
        {
            Decimator::takeOwnHistory (o.centre4, o.ring4);
            if (factor == 8)
                Decimator::takeOwnHistory (o.centre8, o.ring8);
        }
    }

    /** The warp source index of a mode (0 Osc, 1 Osc, 2 noise, 3 sub, 4 and 5 the
        filters, 6 and above the oscillator itself), or -1 for a mode without a source. */
    int warpSourceIndex (int mode) noexcept
    {
        if (mode >= WarpMode::fmFirst && mode < WarpMode::pdFirst)              return mode - WarpMode::fmFirst;
        if (mode >= WarpMode::pdFirst && mode < WarpMode::amFirst)              return mode - WarpMode::pdFirst;
        if (mode >= WarpMode::amFirst && mode < WarpMode::rmFirst)              return mode - WarpMode::amFirst;
        if (mode >= WarpMode::rmFirst && mode < WarpMode::mirrorInv)            return mode - WarpMode::rmFirst;
        if (mode >= WarpMode::maskFirst && mode < WarpMode::vocFirst)           return mode - WarpMode::maskFirst;
        if (mode >= WarpMode::vocFirst && mode < WarpMode::count)               return mode - WarpMode::vocFirst;
        if (mode >= WarpMode::pdOtherOsc && mode <= WarpMode::rmOtherOsc)       return 0;
        return -1;
    }

    bool warpHasSource (int mode) noexcept { return warpSourceIndex (mode) >= 0; }

    /** Equal down to the sign of zero: a changed value always makes its state again. */
    inline bool sameBits (float a, float b) noexcept
    {
        uint32_t x, y;
        std::memcpy (&x, &a, sizeof (x));
        std::memcpy (&y, &b, sizeof (y));
        return x == y;
    }

    /** True when the mode reads no source or only the oscillator's own output. */
    bool warpReadsOnlySelf (int, int mode) noexcept
    {
        const auto k = warpSourceIndex (mode);
        return k < 0 || k >= 6;
    }

    /** The wavetable render of one oscillator over the samples of one sub-block: what
        stays constant over the sub-block (the sub-sample steps, the warp context) is made
        once, the table reads again only when the table position moves and the warp slots
        again only when their amounts move. Each output sample comes out exactly as a fresh
        render of that sample alone would make it. */
    struct WavetableRun
    {
        VoiceOscillator& o;
        const OscRenderSettings& s;
        VoiceOscBank::OscScratch& scratch;
        const bool classic;
        const int factor;
        const double inverseFactor, f0;
        std::array<double, OscRenderSettings::maxUnison> step;
        WarpContext context;

        StackReads reads;
        float readsPosition = 0.0f;
        bool readsMade = false;

        Slot slot1, slot2;
        float slotAmount1 = 0.0f, slotAmount2 = 0.0f;
        bool slotsMade = false;

        WavetableRun (VoiceOscillator& oscillator, const OscRenderSettings& settings, VoiceOscBank::OscScratch& oscScratch,
                      bool classicEngine, const float* remapTable, double sampleRate) noexcept
            : o (oscillator), s (settings), scratch (oscScratch), classic (classicEngine),
              factor (settings.oversampling), inverseFactor (1.0 / (double) settings.oversampling),
              f0 (sampleRate * settings.increment[0])
        {
            for (size_t k = 0; k < (size_t) s.voices; ++k)
                step[k] = s.increment[k] * inverseFactor;
            context.remapTable = remapTable;
        }

        /** The `factor` sub-samples of one output sample at warp amounts amount1, amount2
            and table position `position`, with the warp sources and the FM input of this
            sample, into sub. */
        void renderSubSamples (float amount1, float amount2, float position, float source1, float source2,
                               float fmInput, Frame* sub) noexcept
        {
            prepareTableReads (position);

            if (! slotsMade || ! sameBits (amount1, slotAmount1) || ! sameBits (amount2, slotAmount2))
            {
                prepareSlot (slot1, scratch.slots[0], s.warp1Mode, s.warp1Fm, amount1, s.spreadWarp1, s.warp1Offset, s, f0, factor, classic);
                prepareSlot (slot2, scratch.slots[1], s.warp2Mode, s.warp2Fm, amount2, s.spreadWarp2, s.warp2Offset, s, f0, factor, classic);
                slotAmount1 = amount1;
                slotAmount2 = amount2;
                slotsMade = true;
            }

            const Stack stack { o, s, reads, slot1, slot2, step, context, classic };

            // The warp sources and the FM input glide from the last output sample's values
            // across the sub-samples.
            for (int m = 0; m < factor; ++m)
            {
                const auto t = (float) (m + 1) * (float) inverseFactor;
                sub[m] = renderSubSample (stack,
                                          o.previousSource1 + (source1 - o.previousSource1) * t,
                                          o.previousSource2 + (source2 - o.previousSource2) * t,
                                          (double) (o.previousFm + (fmInput - o.previousFm) * t));
            }

            o.previousSource1 = source1;
            o.previousSource2 = source2;
            o.previousFm = fmInput;
        }

        /** The table reads at a position, and the rings primed when a fresh note asks; plain
            when the render has no warp and no FM input (see primeRings). */
        void prepareTableReads (float position, bool plain = false) noexcept
        {
            if (! readsMade || ! sameBits (position, readsPosition))
            {
                prepareReads (reads, s, position);
                readsPosition = position;
                readsMade = true;
            }

            if (o.reset)
            {
                o.reset = false;
                primeRings (o, s, reads, factor, plain);
            }
        }

        /** `count` sub-samples of a stack with no warp, no FM input and the table reads of
            the last prepareTableReads, into sub: the same sums renderSubSamples makes, added
            in the same order, but one unison voice at a time, so that each voice's phase and
            table stay in registers and cache across the whole run. */
        /** Unison voice k's phases and table reads for count sub-samples, its phase moved
            on past them. */
        void readVoice (size_t k, int count, double* phases, float* values) noexcept
        {
            stepVoice (k, count, phases);
            reads[k].atEach (phases, count, values);
        }

        /** Unison voice k's phases for count sub-samples, its phase moved on past them. */
        void stepVoice (size_t k, int count, double* phases) noexcept
        {
            const auto d = step[k];
            auto phase = o.phase[k];
            #pragma GCC unroll 4
            for (int j = 0; j < count; ++j)
            {
                phases[j] = phase;
                phase += d;
                if (phase >= 1.0)
                    phase -= 1.0;
            }
            o.phase[k] = phase;
        }

        /** `renderPlainSubSamples` for a single voice: its values alone, the centre channel
            of the frames that would make. */
        void renderPlainCentre (int count, float* values) noexcept
        {
            double phases[VoiceOscBank::maxSubBlock * maxOversampling];
            count = juce::jlimit (0, (int) std::size (phases), count);
#if TAVRIN_TABLE_READ_AVX
            if (CpuFeatures::hasAvx2Fma && step[0] >= 0.0 && step[0] < 1.0)
                o.phase[0] = readRunFma (reads[0], o.phase[0], step[0], count, values);
            else
#endif
                readVoice (0, count, phases, values);
            o.previousSource1 = o.previousSource2 = o.previousFm = 0.0f;
        }

        void renderPlainSubSamples (int count, Frame* sub) noexcept
        {
#if TAVRIN_TABLE_READ_AVX
            if (CpuFeatures::hasAvx && s.voices >= laneStackVoices)
            {
                renderPlainStack (o.phase.data(), step.data(), reads, s, count, sub);
                o.previousSource1 = o.previousSource2 = o.previousFm = 0.0f;
                return;
            }
#endif
            constexpr int most = VoiceOscBank::maxSubBlock * maxOversampling;
            double phases[most];
            float values[OscRenderSettings::maxUnison][most];
            count = juce::jlimit (0, most, count);

            const auto voices = (size_t) s.voices;
            const auto crossfade = stackCrossfades (reads, voices);
            for (size_t k = 0; k < voices; ++k)
            {
                if (voices < (size_t) laneStackVoices)
                {
                    readVoice (k, count, phases, values[k]);
                    continue;
                }

                stepVoice (k, count, phases);
                for (int j = 0; j < count; ++j)
                    values[k][j] = laneRead (reads[k], phases[j], crossfade);
            }

            for (int j = 0; j < count; ++j)
            {
                float at[OscRenderSettings::maxUnison];
                for (size_t k = 0; k < voices; ++k)
                    at[k] = values[k][j];
                sub[j] = sumVoices (s, at, voices);
            }

            o.previousSource1 = o.previousSource2 = o.previousFm = 0.0f;
        }

        /** A single unison voice: every channel is its centre channel scaled, so the
            decimated centre channel alone makes the output sample. */
        bool singleVoice() const noexcept { return s.voices == 1; }

        /** The output sample of a single voice from its decimated centre channel: the gains
            applied after the decimators, the sides through the bass filter. */
        void finishCentre (float centre, float& left, float& right) noexcept
        {
            left = s.bassFilter ? 0.0f : s.gainLeft[0] * centre;
            right = s.bassFilter ? 0.0f : s.gainRight[0] * centre;
            if (s.bassFilter)
                UnisonBassFilter::process (s, o.bass, centre, left, right);

            o.lastOutput = s.gainMono[0] * centre;
        }

        /** `finishCentre` for n samples, the mono outputs into mono. */
        void finishCentres (const float* centre, int n, float* left, float* right, float* mono) noexcept
        {
            if (n <= 0)
                return;

            if (s.bassFilter)
            {
                for (int i = 0; i < n; ++i)
                {
                    finishCentre (centre[i], left[i], right[i]);
                    mono[i] = o.lastOutput;
                }
                return;
            }

            scaleCentres (centre, n, s.gainLeft[0], s.gainRight[0], s.gainMono[0], left, right, mono);
            o.lastOutput = s.gainMono[0] * centre[n - 1];
        }

        /** The output sample from its decimated frame: the sides through the bass filter. */
        void finish (const Frame& out, float& left, float& right) noexcept
        {
            if (singleVoice())
            {
                finishCentre (out.ch[chCentre], left, right);
                return;
            }

            left = out.ch[chLeft];
            right = out.ch[chRight];
            if (s.bassFilter)
                UnisonBassFilter::process (s, o.bass, out.ch[chCentre], left, right);

            o.lastOutput = out.ch[chMono];
        }

        /** `finish` for n decimated frames of a stack of two or more voices, the mono
            outputs into mono. */
        void finishBlock (const Frame* out, int n, float* left, float* right, float* mono) noexcept
        {
            if (n <= 0)
                return;

            std::array<float, VoiceOscBank::maxSubBlock> centre;
            n = juce::jmin (n, (int) centre.size());
            for (int i = 0; i < n; ++i)
            {
                left[i] = out[i].ch[chLeft];
                right[i] = out[i].ch[chRight];
                mono[i] = out[i].ch[chMono];
                centre[(size_t) i] = out[i].ch[chCentre];
            }
            if (s.bassFilter)
                UnisonBassFilter::processBlock (s, o.bass, centre.data(), left, right, n);
            o.lastOutput = mono[n - 1];
        }

        /** One output sample, as renderSubSamples takes it. */
        void render (float amount1, float amount2, float position, float source1, float source2, float fmInput,
                     float& left, float& right) noexcept
        {
            std::array<Frame, maxOversampling> subSamples;
            renderSubSamples (amount1, amount2, position, source1, source2, fmInput, subSamples.data());
            finish (decimate (o, subSamples, factor), left, right);
        }
    };
}
}


//==============================================================================
float VoiceOscBank::warpSourceValue (int oscIndex, int mode) const noexcept
{
    int k;
    if (mode >= WarpMode::fmFirst && mode < WarpMode::pdFirst)              k = mode - WarpMode::fmFirst;
    else if (mode >= WarpMode::pdFirst && mode < WarpMode::amFirst)         k = mode - WarpMode::pdFirst;
    else if (mode >= WarpMode::amFirst && mode < WarpMode::rmFirst)         k = mode - WarpMode::amFirst;
    else if (mode >= WarpMode::rmFirst && mode < WarpMode::mirrorInv)       k = mode - WarpMode::rmFirst;
    else if (mode >= WarpMode::maskFirst && mode < WarpMode::vocFirst)      k = mode - WarpMode::maskFirst;
    else if (mode >= WarpMode::vocFirst && mode < WarpMode::count)          k = mode - WarpMode::vocFirst;
    else if (mode >= WarpMode::pdOtherOsc && mode <= WarpMode::rmOtherOsc)  k = 0;
    else                                                                    return 0.0f;

    switch (k)
    {
        case 0:  return osc[oscIndex == 0 ? 1 : 0].lastOutput;  // B for A, A for B and C
        case 1:  return osc[oscIndex == 2 ? 1 : 2].lastOutput;  // C for A and B, B for C
        case 2:  return sources.noise;
        case 3:  return sources.sub;
        case 4:  return sources.filters[0];
        case 5:  return sources.filters[1];
        default: return osc[(size_t) oscIndex].lastOutput;     // Self
    }
}

void VoiceOscBank::renderOscillatorSample (int oscIndex, const OscRenderSettings& s, float fmInput,
                                         float& left, float& right) noexcept
{
    using namespace voiceOscBankRender;
    auto& o = osc[(size_t) oscIndex];
    o.warpsTouched = true;
    const auto amount1 = stepSmoother (o.warp1Amount);
    const auto amount2 = stepSmoother (o.warp2Amount);
    const auto source1 = s.warp1Mode != WarpMode::off ? warpSourceValue (oscIndex, s.warp1Mode) : 0.0f;
    const auto source2 = s.warp2Mode != WarpMode::off ? warpSourceValue (oscIndex, s.warp2Mode) : 0.0f;

    if (s.type == OscRenderSettings::typeSpectral)
    {
        renderSpectralSample (oscIndex, s, amount1, amount2, source1, source2, left, right);
        return;
    }

    if (s.type != OscRenderSettings::typeWavetable)
    {
        renderSampleSource (oscIndex, s, amount1, amount2, source1, source2, left, right);
        return;
    }

    if (s.wavetable == nullptr)
    {
        // A wavetable oscillator without a table is silent.
        left = right = 0.0f;
        o.lastOutput = 0.0f;
        return;
    }

    WavetableRun run (o, s, oscScratch, engine.classic, engine.remapTables[(size_t) oscIndex], sampleRate);
    run.render (amount1, amount2, stepSmoother (o.position), source1, source2, fmInput, left, right);
}

bool VoiceOscBank::oscillatorRendersAsBlock (int oscIndex, const OscRenderSettings& s) const noexcept
{
    using namespace voiceOscBankRender;
    if (s.type != OscRenderSettings::typeWavetable || s.wavetable == nullptr)
        return false;

    // A warp may read nothing or the oscillator's own output: anything else changes
    // during the other sources' samples. An FM input that stopped glides to 0 across the
    // next sample's sub-samples, which only the render sample by sample makes.
    auto ownSource = [oscIndex] (int mode)
    {
        return mode == WarpMode::off || warpReadsOnlySelf (oscIndex, mode);
    };
    return ownSource (s.warp1Mode) && ownSource (s.warp2Mode) && osc[(size_t) oscIndex].previousFm == 0.0f;
}

VoiceOscBank::SpanNeeds VoiceOscBank::spanNeeds (float fmAmount, float fmAB) const noexcept
{
    SpanNeeds needs;
    // The plain path renders every oscillator sample by sample.
    needs.blocks = ! (oscSettings[1].active && fmAB > 0.0f) && ! (oscSettings[0].active && fmAmount > 0.0f) && ! VoicePath::plain;
    for (size_t k = 0; k < oscSettings.size(); ++k)
        needs.blocks = needs.blocks && (! oscSettings[k].active || oscillatorRendersAsBlock ((int) k, oscSettings[k]));
    if (needs.blocks)
        return needs;

    const auto readsMix = [] (int mode)
    {
        const auto source = WarpModes::info (mode).source;
        return source >= 2 && source <= 5;  // noise, sub, filter 1, filter 2
    };
    for (const auto& s : oscSettings)
        needs.warpsReadMix = needs.warpsReadMix || (s.active && (readsMix (s.warp1Mode) || readsMix (s.warp2Mode)));
    return needs;
}

void VoiceOscBank::renderOscillatorBlock (int oscIndex, const OscRenderSettings& s, int numSamples,
                                        float* left, float* right, float* mono) noexcept
{
    using namespace voiceOscBankRender;
    jassert (oscillatorRendersAsBlock (oscIndex, s));
    auto& o = osc[(size_t) oscIndex];
    // With both warps off and no FM input (a block render has none) the warp and FM state
    // stays as a reset leaves it, and the previous sources end at 0 as a reset sets them.
    if (s.warp1Mode != WarpMode::off || s.warp2Mode != WarpMode::off)
        o.warpsTouched = true;

#if TAVRIN_TABLE_READ_AVX
    if (const auto n = juce::jlimit (0, maxSubBlock, numSamples), factor = s.oversampling;
        n > 0 && s.voices == 1 && ! o.reset && s.warp1Mode == WarpMode::off && s.warp2Mode == WarpMode::off
        && o.position.remaining == 0 && CpuFeatures::hasAvx2Fma)
    {
        // A steady single voice, its note started: one table read, as the run below makes
        // it, straight through the decimators, without the run's stack and warp state.
        const auto step = s.increment[0] * (1.0 / (double) factor);
        if (step >= 0.0 && step < 1.0)
        {
            stepSmoother (o.warp1Amount, n);
            stepSmoother (o.warp2Amount, n);
            const auto position = stepSmoother (o.position);
            const TableRead read (*s.wavetable, s.mipLevel[0], s.spreadPos ? juce::jlimit (0.0f, 1.0f, position + s.posOffset[0]) : position);

            std::array<float, maxSubBlock * maxOversampling> values;
            std::array<float, maxSubBlock> centre;
            o.phase[0] = readRunFma (read, o.phase[0], step, n * factor, values.data());
            o.previousSource1 = o.previousSource2 = o.previousFm = 0.0f;
            decimateSingle (o, s, values.data(), nullptr, n, factor, centre.data());

            if (s.bassFilter)
            {
                WavetableRun run (o, s, oscScratch, engine.classic, engine.remapTables[(size_t) oscIndex], sampleRate);
                run.finishCentres (centre.data(), n, left, right, mono);
                return;
            }
            scaleCentres (centre.data(), n, s.gainLeft[0], s.gainRight[0], s.gainMono[0], left, right, mono);
            o.lastOutput = s.gainMono[0] * centre[(size_t) n - 1];
            return;
        }
    }
#endif

    WavetableRun run (o, s, oscScratch, engine.classic, engine.remapTables[(size_t) oscIndex], sampleRate);
    const auto self1 = s.warp1Mode != WarpMode::off && warpHasSource (s.warp1Mode);
    const auto self2 = s.warp2Mode != WarpMode::off && warpHasSource (s.warp2Mode);

    if (self1 || self2)
    {
        // A warp reads the last output sample: decimate sample by sample.
        for (int i = 0; i < numSamples; ++i)
        {
            const auto amount1 = stepSmoother (o.warp1Amount);
            const auto amount2 = stepSmoother (o.warp2Amount);
            const auto source1 = self1 ? o.lastOutput : 0.0f;
            const auto source2 = self2 ? o.lastOutput : 0.0f;
            run.render (amount1, amount2, stepSmoother (o.position), source1, source2, 0.0f, left[i], right[i]);
            mono[i] = o.lastOutput;
        }
        return;
    }

    // Every sub-sample of the sub-block first, then the decimators over all of them.
    const auto n = juce::jlimit (0, maxSubBlock, numSamples);
    const auto factor = s.oversampling;
    std::array<Frame, maxSubBlock * maxOversampling> subSamples;

    if (n > 0 && s.warp1Mode == WarpMode::off && s.warp2Mode == WarpMode::off && o.position.remaining == 0)
    {
        // No warp and a table position at rest: the same reads serve every sub-sample, and
        // the warp amounts, unused, only move on.
        stepSmoother (o.warp1Amount, n);
        stepSmoother (o.warp2Amount, n);
        run.prepareTableReads (stepSmoother (o.position), true);

        if (run.singleVoice())
        {
            // A single voice needs no frames: its values go through the decimators one
            // channel wide.
            std::array<float, maxSubBlock * maxOversampling> values;
            std::array<float, maxSubBlock> centre;
            run.renderPlainCentre (n * factor, values.data());
            decimateSingle (o, s, values.data(), nullptr, n, factor, centre.data());

            run.finishCentres (centre.data(), n, left, right, mono);
            return;
        }
        run.renderPlainSubSamples (n * factor, subSamples.data());
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            const auto amount1 = stepSmoother (o.warp1Amount);
            const auto amount2 = stepSmoother (o.warp2Amount);
            run.renderSubSamples (amount1, amount2, stepSmoother (o.position), 0.0f, 0.0f, 0.0f,
                                  subSamples.data() + (size_t) (i * factor));
        }
    }

    if (run.singleVoice())
    {
        std::array<float, maxSubBlock * maxOversampling> values;
        for (int k = 0; k < n * factor; ++k)
            values[(size_t) k] = subSamples[(size_t) k].ch[chCentre];
        std::array<float, maxSubBlock> centre;
        decimateSingle (o, s, values.data(), subSamples.data(), n, factor, centre.data());
        run.finishCentres (centre.data(), n, left, right, mono);
        return;
    }

    std::array<Frame, maxSubBlock> out;
    decimateBlock (o, subSamples.data(), n, factor, out.data());
    run.finishBlock (out.data(), n, left, right, mono);
}

#undef TAVRIN_TABLE_READ_AVX
