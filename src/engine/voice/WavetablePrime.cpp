#include "engine/voice/WavetablePrime.h"

#include "engine/CpuFeatures.h"
#include "engine/voice/Decimator.h"
#include "engine/voice/PhaseGrid.h"
#include "engine/voice/UnisonStackRender.h"

#include <array>
#include <type_traits>

#if defined (__x86_64__) && (defined (__GNUC__) || defined (__clang__))
  #include <immintrin.h>
  #define TAVRIN_TABLE_READ_AVX 1
  // The eight-wide splits are inlined into their one caller: their wide vectors never cross
  // a call boundary whose ABI they would change. GCC reports that note at the end of the
  // translation unit, so the setting holds to the end (it silences only that note).
  #pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace WavetablePrime
{
namespace
{
    using UnisonStackRender::Frame;
    using UnisonStackRender::chLeft;
    using UnisonStackRender::chRight;
    using UnisonStackRender::chMono;
    using UnisonStackRender::addVoice;
    using WavetableReads::StackReads;
    using WavetableReads::TableRead;
    using WavetableReads::wrap01;
#if TAVRIN_TABLE_READ_AVX
    using WavetableReads::readRunFma;
#endif

#if TAVRIN_TABLE_READ_AVX
    /** out[t] = wrap01 (phase - offsets[t] x increment) for count taps, four at a time: the
        same multiply, subtract and floor as the scalar form, so the same values. */
    __attribute__ ((target ("avx"))) int primePhasesAvx (double phase, double increment, const double* offsets, int count,
                                                        double* out) noexcept
    {
        const auto p = _mm256_set1_pd (phase), d = _mm256_set1_pd (increment), one = _mm256_set1_pd (1.0);
        int t = 0;
        for (; t + 4 <= count; t += 4)
        {
            const auto x = _mm256_sub_pd (p, _mm256_mul_pd (_mm256_loadu_pd (offsets + t), d));
            const auto w = _mm256_sub_pd (x, _mm256_floor_pd (x));
            _mm256_storeu_pd (out + t, _mm256_and_pd (w, _mm256_cmp_pd (w, one, _CMP_LT_OQ)));
        }
        return t;
    }
#endif

    /** The phases of one unison voice at the prime's taps: wrap01 (phase - offsets[t] x increment). */
    void primePhases (double phase, double increment, const double* offsets, int count, double* out) noexcept
    {
        int t = 0;
#if TAVRIN_TABLE_READ_AVX
        if (CpuFeatures::hasAvx)
            t = primePhasesAvx (phase, increment, offsets, count, out);
#endif
        for (; t < count; ++t)
            out[t] = wrap01 (phase - offsets[t] * increment);
    }

    /** The prime's stages: the spacing of their taps in output steps and how far their
        newest tap lies behind the phase (see primeRings). */
    struct PrimeStage { double spacing, behind; };

    inline std::array<PrimeStage, 3> primeStages (int factor) noexcept
    {
        const auto behind8 = factor == 8 ? 10.0 / 8.0 : 0.0;
        const auto behind4 = factor >= 4 ? 10.0 / 4.0 : 0.0;
        return { PrimeStage { 0.5, behind4 + behind8 }, PrimeStage { 0.25, behind8 }, PrimeStage { 0.125, 0.0 } };
    }

    /** The offsets, in steps of the output rate, of the taps that prime the rings, in the
        order the rings take them: 95 for the first stage, then 23 for the second and 23 for
        the third (see primeRings). Made once per oversampling factor. */
    struct PrimeOffsets
    {
        static constexpr int firstTaps = Decimator::longLength, laterTaps = Decimator::shortLength, taps = firstTaps + 2 * laterTaps;
        std::array<std::array<double, taps>, 4> byFactor {}; // factor 1, 2, 4, 8

        PrimeOffsets() noexcept
        {
            for (int f = 0; f < 4; ++f)
            {
                const auto stages = primeStages (1 << f);
                auto& offsets = byFactor[(size_t) f];
                auto n = 0;
                for (int j = firstTaps; j >= 1; --j)
                    offsets[(size_t) n++] = stages[0].spacing * j + stages[0].behind;
                for (int j = laterTaps; j >= 1; --j)
                    offsets[(size_t) n++] = stages[1].spacing * j + stages[1].behind;
                for (int j = laterTaps; j >= 1; --j)
                    offsets[(size_t) n++] = stages[2].spacing * j + stages[2].behind;
            }
        }

        const std::array<double, taps>& forFactor (int factor) const noexcept
        {
            return byFactor[factor >= 8 ? 3 : (factor >= 4 ? 2 : (factor >= 2 ? 1 : 0))];
        }
    };

    const PrimeOffsets primeOffsets;

#if TAVRIN_TABLE_READ_AVX
    /** One unison voice's taps of the prime as primePhases and atEach make them, through
        readRunFma: the taps of a stage are equally spaced in phase, so each stage is one run
        read eight points at a time, begun early enough that it is whole groups of eight and
        ends on the stage's newest tap. values[t] then holds tap t for taps `lo` on of the first
        stage and every tap of the later ones in use; up to seven slots before each stage's
        first tap read are written too (values must have room for them before tap 0). The
        stages go newest first, so that a stage's lead-in, which overlaps the stage before it,
        is then written over by that stage. Stages `from` to `stages` - 1 only; each stage's
        taps come out the same whichever others are read with it. Needs 0 <= increment < 1. */
    void primeTapsFma (const TableRead& read, double phase, double increment, int factor, int from, int stages, int lo,
                       float* values) noexcept
    {
        constexpr std::array<int, 3> firstTap { 0, PrimeOffsets::firstTaps, PrimeOffsets::firstTaps + PrimeOffsets::laterTaps };
        constexpr std::array<int, 3> tapCount { PrimeOffsets::firstTaps, PrimeOffsets::laterTaps, PrimeOffsets::laterTaps };
        const auto layout = primeStages (factor);
        for (auto g = (size_t) stages; g-- > (size_t) from;)
        {
            const auto needed = tapCount[g] - (g == 0 ? lo : 0);
            const auto run = (needed + 7) & ~7;
            const auto offset = layout[g].spacing * (double) run + layout[g].behind;
            readRunFma (read, wrap01 (phase - offset * increment), layout[g].spacing * increment, run,
                        values + firstTap[g] + tapCount[g] - run);
        }
    }
#endif

#if TAVRIN_TABLE_READ_AVX
    /** The even (or odd) ones of the sixteen floats from p, in order. */
    template <bool oddLanes>
    __attribute__ ((target ("avx2"), always_inline)) inline __m256 everyOther (const float* p) noexcept
    {
        const auto a = _mm256_loadu_ps (p), b = _mm256_loadu_ps (p + 8);
        const auto picked = oddLanes ? _mm256_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1)) : _mm256_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0));
        return _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (picked), _MM_SHUFFLE (3, 1, 2, 0)));
    }

    /** Frames h[0 .. 2 evens - 2] split into even[m] = h[2 m] (evens of them) and odd[m] =
        h[2 m + 1] (evens - 1), eight of each from sixteen frames at a time: the even or the odd
        lanes of two loads, in order. A last group that would reach past the frames starts
        earlier and overlaps the one before. Needs evens >= 9. */
    __attribute__ ((target ("avx2"))) void splitFrames (const float* h, float* even, float* odd, int evens) noexcept
    {
        // even[m ..] from h[2 m - 1 ..]'s odd lanes, so that sixteen frames never pass the last.
        _mm256_storeu_ps (even, everyOther<false> (h));
        for (int m = 8; m < evens; m += 8)
        {
            const auto at = juce::jmin (m, evens - 8);
            _mm256_storeu_ps (even + at, everyOther<true> (h + 2 * at - 1));
        }
        const auto odds = evens - 1;
        for (int m = 0; m < odds; m += 8)
        {
            const auto at = juce::jmin (m, odds - 8);
            _mm256_storeu_ps (odd + at, everyOther<false> (h + 2 * at + 1));
        }
    }
#endif

    /** The prime's layout: the three stages' taps in the order the rings take them. */
    constexpr std::array<int, 3> primeFirstTap { 0, PrimeOffsets::firstTaps, PrimeOffsets::firstTaps + PrimeOffsets::laterTaps };
    constexpr std::array<int, 3> primeTapCount { PrimeOffsets::firstTaps, PrimeOffsets::laterTaps, PrimeOffsets::laterTaps };

    /** The oldest taps of the first stage that a single voice's history drops. */
    constexpr int primeSingleLo = []
    {
        using FirstHistory = DecimatorCentreHistory<Decimator::longLength>;
        constexpr auto held = (int) (std::tuple_size_v<decltype (FirstHistory::even)> + std::tuple_size_v<decltype (FirstHistory::odd)>);
        static_assert (std::is_same_v<decltype (VoiceOscillator::centre2), FirstHistory> && held <= PrimeOffsets::firstTaps);
        return PrimeOffsets::firstTaps - held;
    }();

    /** One unison voice's taps of stages `from` to `stages` - 1 (from tap `lo` on in the
        first) into values, at its phase and increment; plain as primeRings takes it. Each
        tap comes out the same whichever other stages are read with it. values must have
        room for eight slots before tap 0. */
    void readPrimeTaps (const TableRead& read, double phase, double increment, int factor, bool plain, int from, int stages,
                        int lo, float* values) noexcept
    {
#if TAVRIN_TABLE_READ_AVX
        if (plain && CpuFeatures::hasAvx2Fma && increment >= 0.0 && increment < 1.0)
        {
            primeTapsFma (read, phase, increment, factor, from, stages, lo, values);
            return;
        }
#endif
        const auto first = from == 0 ? lo : primeFirstTap[(size_t) from];
        const auto last = primeFirstTap[(size_t) stages - 1] + primeTapCount[(size_t) stages - 1];
        std::array<double, PrimeOffsets::taps> phases;
        primePhases (phase, increment, primeOffsets.forFactor (factor).data() + first, last - first, phases.data() + first);
        read.atEach (phases.data() + first, last - first, values + first);
    }

    /** The newest frames of a stage's taps in values, split into the history's even and odd
        frames; the history is then ahead of its ring. */
    template <typename History>
    void fillPrimeHistory (History& history, const float* values, int first, int count) noexcept
    {
        const auto* h = values + first + count - (int) (history.even.size() + history.odd.size());
        static_assert (std::tuple_size_v<decltype (history.odd)> + 1 == std::tuple_size_v<decltype (history.even)>
                       && std::tuple_size_v<decltype (history.even)> >= 9);
#if TAVRIN_TABLE_READ_AVX
        if (CpuFeatures::hasAvx2Fma)
        {
            splitFrames (h, history.even.data(), history.odd.data(), (int) history.even.size());
            history.ahead = true;
            history.fresh = history.own = (int) (history.even.size() + history.odd.size());
            return;
        }
#endif
        for (size_t m = 0; m < history.even.size(); ++m)
            history.even[m] = h[2 * m];
        for (size_t m = 0; m < history.odd.size(); ++m)
            history.odd[m] = h[2 * m + 1];
        history.ahead = true;
        history.fresh = history.own = (int) (history.even.size() + history.odd.size());
    }

    /** Several voices' rings of stages `from` to `stages` - 1 from their taps' frames. */
    void pushPrimeFrames (VoiceOscillator& o, const Frame* sums, int from, int stages) noexcept
    {
        if (from <= 0 && stages > 0)
            o.ring2.push (sums + primeFirstTap[0], primeTapCount[0]);
        if (from <= 1 && stages > 1)
            o.ring4.push (sums + primeFirstTap[1], primeTapCount[1]);
        if (from <= 2 && stages > 2)
            o.ring8.push (sums + primeFirstTap[2], primeTapCount[2]);
    }

    /** A single voice's histories of stages `from` to `stages` - 1 from their taps. */
    void fillPrimeHistories (VoiceOscillator& o, const float* values, int from, int stages) noexcept
    {
        if (from <= 0 && stages > 0)
            fillPrimeHistory (o.centre2, values, primeFirstTap[0], primeTapCount[0]);
        if (from <= 1 && stages > 1)
            fillPrimeHistory (o.centre4, values, primeFirstTap[1], primeTapCount[1]);
        if (from <= 2 && stages > 2)
            fillPrimeHistory (o.centre8, values, primeFirstTap[2], primeTapCount[2]);
    }
}

    /** Moves the phases ahead by the decimator chain's delay and fills the rings with the
        waveform just before that point, so that a fresh note starts at its start phase
        without the filters' start-up transient. A ring behind an earlier stage holds what
        that stage would have delivered: the waveform as far back as the stage delays it
        (11 taps at 8 or 4 times the rate), less the quarter of a step by which its output
        falls on the later sub-sample of each pair; in output samples 10 / 8 and 10 / 4.
        Every ring gets at least as many frames as its filter reads, so the frames it held
        before are never read again and need no clearing. Every stage is primed, also those
        the factor skips (all of them at factor 1, which moves no phase): a quality or a
        shaper warp that raises the factor mid-note brings them in from the note's own
        waveform, never from what an earlier note on the voice left there. A single voice's
        history takes only the newest frames its filter reads. On a factory table the stages
        the factor skips are primed only when a factor first runs them (primeLaterStages),
        from the reads kept for them, as they would have been primed here.

        A plain render (no warp, no FM input: nothing feeds the output back into the phases)
        reads each stage's taps as one run, with the fused reads of its own table reads; one
        that may feed back reads them as the per-sample render rounds, since a feedback loop
        can grow a difference of rounding into an audible one. */
    void primeRings (VoiceOscillator& o, const OscRenderSettings& s, const StackReads& reads, int factor, bool plain) noexcept
    {
        o.restartHistories();

        if (factor >= 2)
        {
            const auto delay = factor == 2 ? 23.5 : (factor == 4 ? 26.25 : 27.625);
            for (size_t k = 0; k < (size_t) s.voices; ++k)
                o.phase[k] = PhaseGrid::phase (wrap01 (o.phase[k] + delay * s.increment[k]));
        }

        // A single voice's stages get the centre channel of their newest frames straight into
        // their histories, ahead of the rings, as its first render would take them from the
        // rings: a ring is rebuilt from its history (with the same gains, in the same render)
        // before anything reads it. Several voices' stages get frames in their rings.
        const auto single = s.voices == 1;
        if (single)
            keepCentreGains (o, s);

        // On a table that outlives the note, what the stages the factor skips need is kept
        // for when a factor first runs them.
        const auto stages = s.lastingTable ? stagesOfFactor (factor) : 3;
        o.primedStages = stages;
        if (stages < 3)
        {
            o.deferredFactor = factor;
            o.deferredVoices = s.voices;
            o.deferredPlain = plain;
            o.deferredBass = s.bassFilter;
            for (size_t k = 0; k < (size_t) s.voices; ++k)
            {
                const auto& read = reads[k];
                o.deferredReads[k] = { read.lower, read.upper, read.fade, read.size, o.phase[k], s.increment[k],
                                       s.gainLeft[k], s.gainRight[k], s.gainMono[k] };
            }
            if (stages == 0)
                return;
        }

        // The unison stack at phase[k] - offset x increment[k], with no warps, FM or phase
        // advance: the waveform just before the phases. Each unison voice reads all the taps
        // at once (eight at a time where the table read allows); each tap then sums the
        // voices in unison order, as one tap at a time did.
        constexpr int taps = PrimeOffsets::taps;
        static_assert (PrimeOffsets::firstTaps >= Decimator::longLength && PrimeOffsets::laterTaps >= Decimator::shortLength,
                       "each ring gets the whole window its filter reads");

        // The taps that are read: the stages primed now, which come first in the order of the
        // taps, less the oldest taps of the first stage that a single voice's history drops.
        const auto lo = single ? primeSingleLo : 0;
        const auto hi = primeFirstTap[(size_t) stages - 1] + primeTapCount[(size_t) stages - 1];

        std::array<Frame, taps> sums;  // every frame a ring takes is written by the first voice
        constexpr int leadIn = 8;       // room for the runs of primeTapsFma before the first tap
        std::array<float, leadIn + taps> buffer;
        auto* const values = buffer.data() + leadIn;
        for (size_t k = 0; k < (size_t) s.voices; ++k)
        {
            readPrimeTaps (reads[k], o.phase[k], s.increment[k], factor, plain, 0, stages, lo, values);

            if (single)
                continue;

            if (k == 0)
            {
                // The first voice starts the sums from silence, as addVoice onto zeros would.
                const auto gl = s.gainLeft[0], gr = s.gainRight[0], gm = s.gainMono[0];
                for (auto t = (size_t) lo; t < (size_t) hi; ++t)
                {
                    const auto v = values[t];
                    sums[t].ch = s.bassFilter ? std::array<float, 4> { 0.0f, 0.0f, 0.0f + gm * v, v }
                                              : std::array<float, 4> { 0.0f + gl * v, 0.0f + gr * v, 0.0f + gm * v, v };
                }
                continue;
            }
            for (auto t = (size_t) lo; t < (size_t) hi; ++t)
                addVoice (sums[t], s, k, values[t]);
        }

        if (! single)
        {
            pushPrimeFrames (o, sums.data(), 0, stages);
            return;
        }

        fillPrimeHistories (o, values, 0, stages);
    }

    /** Primes the stages a note start left for later (see primeRings), from the reads it
        kept: their histories or rings come out as that note start would have made them. */
    __attribute__ ((noinline)) void primeLaterStagesNow (VoiceOscillator& o) noexcept
    {
        const auto from = o.primedStages;
        const auto single = o.deferredVoices == 1;
        const auto lo = single ? primeSingleLo : 0;
        const auto first = from == 0 ? lo : primeFirstTap[(size_t) from];
        constexpr auto hi = PrimeOffsets::taps;

        std::array<Frame, PrimeOffsets::taps> sums;
        constexpr int leadIn = 8;
        std::array<float, leadIn + PrimeOffsets::taps> buffer;
        auto* const values = buffer.data() + leadIn;
        for (size_t k = 0; k < (size_t) o.deferredVoices; ++k)
        {
            const auto& d = o.deferredReads[k];
            TableRead read;
            read.lower = d.lower;
            read.upper = d.upper;
            read.fade = d.fade;
            read.size = d.size;
            readPrimeTaps (read, d.phase, d.increment, o.deferredFactor, o.deferredPlain, from, 3, lo, values);

            if (single)
                break;

            // The sums as primeRings makes them: the first voice from silence, then addVoice's.
            for (auto t = (size_t) first; t < (size_t) hi; ++t)
            {
                const auto v = values[t];
                if (k == 0)
                {
                    sums[t].ch = o.deferredBass ? std::array<float, 4> { 0.0f, 0.0f, 0.0f + d.gainMono * v, v }
                                                : std::array<float, 4> { 0.0f + d.gainLeft * v, 0.0f + d.gainRight * v,
                                                                         0.0f + d.gainMono * v, v };
                    continue;
                }
                sums[t].ch[chLeft] += d.gainLeft * v;
                sums[t].ch[chRight] += d.gainRight * v;
                sums[t].ch[chMono] += d.gainMono * v;
            }
        }

        if (single)
        {
            // The rings get their frames at once, made by the note start's gains: the voice's
            // gains now (a pan moved since, another sound) belong to the frames of the stages
            // that ran, not to these.
            fillPrimeHistories (o, values, from, 3);
            const auto& d = o.deferredReads[0];
            const auto left = o.deferredBass ? 0.0f : d.gainLeft, right = o.deferredBass ? 0.0f : d.gainRight;
            if (from <= 0)
                Decimator::restoreRing (o.centre2, o.ring2, left, right, d.gainMono);
            if (from <= 1)
                Decimator::restoreRing (o.centre4, o.ring4, left, right, d.gainMono);
            Decimator::restoreRing (o.centre8, o.ring8, left, right, d.gainMono);

            // Made with the gains the voice keeps now, those frames are its own: its centre
            // goes on through those stages from the histories, which the rings now hold.
            if (std::array<float, 3> { left, right, d.gainMono } == o.centreGains)
            {
                for (auto* history : { &o.centre4, &o.centre8 })
                {
                    if (history == &o.centre4 && from > 1)
                        continue;  // ran since the note start: its own frames and flags stand
                    history->ahead = true;
                    history->fresh = 0;
                    history->own = (int) (history->even.size() + history->odd.size());
                }
            }
        }
        else
        {
            pushPrimeFrames (o, sums.data(), from, 3);
        }
        o.primedStages = 3;
    }
}

#undef TAVRIN_TABLE_READ_AVX
