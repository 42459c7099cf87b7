#include "engine/voice/SynthVoice.h"

#include "engine/CpuFeatures.h"
#include "engine/EngineState.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/filter/SvfCoefficients.h"
#include "engine/tables/WarpModes.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__) || defined (_M_X64)
 #include <immintrin.h>
 #define TAVRIN_CORE_SSE 1
#else
 #define TAVRIN_CORE_SSE 0
#endif

// The render core: one sub-block of one voice. Everything that needs a transcendental
// function is computed once per sub-block; the mix then runs in stages over the samples:
// the sources onto the seven voice buses, the filters, and the output.

namespace
{
    using PanGains = VoiceMixPlan::PanGains;
    using SourceMix = VoiceMixPlan::SourceMix;
    using FilterMix = VoiceMixPlan::FilterMix;

    /** One value per sample of a sub-block. */
    using Lane = std::array<float, SynthVoice::maxSubBlock>;

    /** A first-order DC blocker over x[first..end): y = x - x1 + pole y1, with the last
        input and output carried in and out. */
    void blockDc (float* x, int first, int end, float pole, float& lastIn, float& lastOut) noexcept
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

    /** Source routes: Global Flt, Main, Bus 1, Bus 2, Direct (and anything above). */
    int routeBus (int route) noexcept
    {
        switch (route)
        {
            case 0: return busGlobalFilter;
            case 1: return busMain;
            case 2: return bus1;
            case 3: return bus2;
            default: return busDirect;
        }
    }

    /** Filter outputs: Main, Global Flt, Bus 1, Bus 2, Direct. */
    int filterOutBus (int out) noexcept
    {
        switch (out)
        {
            case 1: return busGlobalFilter;
            case 2: return bus1;
            case 3: return bus2;
            case 4: return busDirect;
            default: return busMain;
        }
    }

    float polyBlep (double t, double dt) noexcept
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

    float polyBlepPulse (double p, double dt, double width) noexcept
    {
        auto shifted = p + 1.0 - width;
        shifted -= std::floor (shifted);
        return polyBlep (p, dt) + (p < width ? 1.0f : -1.0f) - polyBlep (shifted, dt) - (float) (2.0 * width - 1.0);
    }

    // Loops over the samples first..end-1 of a sub-block's lanes, kept apart so that they
    // vectorise: eight wide where the processor has AVX, four wide elsewhere. Each sample
    // takes the same plain multiplies and adds either way. ThreadSanitizer builds keep one
    // version: their instrumented clone resolvers would run before the sanitizer's runtime.
#if TAVRIN_CORE_SSE && defined (__GNUC__) && defined (__x86_64__) && ! defined (__SANITIZE_THREAD__)
 #define TAVRIN_LANE_CLONES __attribute__ ((target_clones ("avx", "default")))
#else
 #define TAVRIN_LANE_CLONES
#endif

    /** The level of a source: its ramp, under the amplitude envelope w when it follows it. */
    TAVRIN_LANE_CLONES void levelLane (float* __restrict out, const SourceMix& m, const float* __restrict w, int first, int end) noexcept
    {
        if (m.followsEnv)
            for (int i = first; i < end; ++i)
                out[i] = w[i] * (m.start + (float) (i + 1) * m.step);
        else
            for (int i = first; i < end; ++i)
                out[i] = m.start + (float) (i + 1) * m.step;
    }

    /** out = g * in, sample by sample. */
    TAVRIN_LANE_CLONES void scaleLane (float* __restrict out, const float* __restrict g, const float* __restrict in, int first, int end) noexcept
    {
        for (int i = first; i < end; ++i)
            out[i] = g[i] * in[i];
    }

    /** out = g * (a + b), sample by sample. */
    TAVRIN_LANE_CLONES void sumScaleLane (float* __restrict out, const float* __restrict g, const float* __restrict a,
                                          const float* __restrict b, int first, int end) noexcept
    {
        for (int i = first; i < end; ++i)
            out[i] = g[i] * (a[i] + b[i]);
    }

    /** out = 0 + g * in: what a zeroed lane holds once g * in is added, in one pass. */
    TAVRIN_LANE_CLONES void startLane (float* __restrict out, float g, const float* __restrict in, int first, int end) noexcept
    {
        for (int i = first; i < end; ++i)
            out[i] = 0.0f + g * in[i];
    }

    /** A source that goes to one bus alone, at unity, onto that bus while it is still empty:
        out = 0 + level x in for both channels in one pass, the level as levelLane makes it;
        the values a zeroed bus holds once the levelled source is added. */
    TAVRIN_LANE_CLONES void startLevelledPair (float* __restrict outL, float* __restrict outR, const SourceMix& m,
                                               const float* __restrict w, const float* __restrict inL,
                                               const float* __restrict inR, int first, int end) noexcept
    {
        const auto start = m.start, step = m.step;
        if (m.followsEnv)
            for (int i = first; i < end; ++i)
            {
                const auto g = w[i] * (start + (float) (i + 1) * step);
                outL[i] = 0.0f + g * inL[i];
                outR[i] = 0.0f + g * inR[i];
            }
        else
            for (int i = first; i < end; ++i)
            {
                const auto g = start + (float) (i + 1) * step;
                outL[i] = 0.0f + g * inL[i];
                outR[i] = 0.0f + g * inR[i];
            }
    }

    /** out = g * (0 + a): sumScaleLane with one of its lanes silent. */
    TAVRIN_LANE_CLONES void scaleFromZeroLane (float* __restrict out, const float* __restrict g, const float* __restrict a, int first, int end) noexcept
    {
        for (int i = first; i < end; ++i)
            out[i] = g[i] * (0.0f + a[i]);
    }

    /** The voice's stereo output in one pass: main = g * (a + b) (b null: g * (0 + a), as a
        silent lane would give) into mainL and mainR, and added to outL and outR. */
    TAVRIN_LANE_CLONES void mixOut (float* __restrict mainL, float* __restrict mainR, const float* __restrict g,
                                    const float* __restrict aL, const float* __restrict aR, const float* __restrict bL,
                                    const float* __restrict bR, float* __restrict outL, float* __restrict outR, int first, int end) noexcept
    {
        if (bL != nullptr)
            for (int i = first; i < end; ++i)
            {
                const auto l = g[i] * (aL[i] + bL[i]), r = g[i] * (aR[i] + bR[i]);
                mainL[i] = l;
                mainR[i] = r;
                outL[i] += l;
                outR[i] += r;
            }
        else
            for (int i = first; i < end; ++i)
            {
                const auto l = g[i] * (0.0f + aL[i]), r = g[i] * (0.0f + aR[i]);
                mainL[i] = l;
                mainR[i] = r;
                outL[i] += l;
                outR[i] += r;
            }
    }

    /** sum += g * in */
    TAVRIN_LANE_CLONES void addLane (float* __restrict sum, float g, const float* __restrict in, int first, int end) noexcept
    {
        for (int i = first; i < end; ++i)
            sum[i] += g * in[i];
    }

   #if TAVRIN_CORE_SSE && defined (__GNUC__) && defined (__x86_64__)
    /** peakOf's maxima eight at a time, from first while eight remain; the next sample.
        _mm256_max_ps keeps the running maximum where a sample is not a number, as the
        four-wide maxima do, and a maximum is exact in any order. */
    __attribute__ ((target ("avx"))) int peakEight (float& peak, const float* l, const float* r, int first, int end) noexcept
    {
        auto i = first;
        const auto magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
        auto m = _mm256_set1_ps (peak);
        for (; i + 8 <= end; i += 8)
        {
            m = _mm256_max_ps (_mm256_and_ps (_mm256_loadu_ps (l + i), magnitude), m);
            m = _mm256_max_ps (_mm256_and_ps (_mm256_loadu_ps (r + i), magnitude), m);
        }
        const auto four = _mm_max_ps (_mm256_castps256_ps128 (m), _mm256_extractf128_ps (m, 1));
        alignas (16) std::array<float, 4> lanes;
        _mm_store_ps (lanes.data(), four);
        peak = juce::jmax (juce::jmax (lanes[0], lanes[1]), juce::jmax (lanes[2], lanes[3]));
        return i;
    }
   #endif

    /** The largest of peak and the magnitudes in l and r; samples that are not a number
        leave it alone. */
    float peakOf (float peak, const float* l, const float* r, int first, int end) noexcept
    {
        auto i = first;
       #if TAVRIN_CORE_SSE && defined (__GNUC__) && defined (__x86_64__)
        if (CpuFeatures::hasAvx && end - first >= 8)
            i = peakEight (peak, l, r, first, end);
       #endif
       #if TAVRIN_CORE_SSE
        if (end - first >= 4)
        {
            // Four running maxima: the same value as one, without one long chain of steps.
            // _mm_max_ps (x, m) keeps m where x is not a number, as jmax (m, x) does.
            const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
            auto m = _mm_set1_ps (peak);
            for (; i + 4 <= end; i += 4)
            {
                m = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (l + i), magnitude), m);
                m = _mm_max_ps (_mm_and_ps (_mm_loadu_ps (r + i), magnitude), m);
            }
            alignas (16) std::array<float, 4> lanes;
            _mm_store_ps (lanes.data(), m);
            peak = juce::jmax (juce::jmax (lanes[0], lanes[1]), juce::jmax (lanes[2], lanes[3]));
        }
       #endif
        for (; i < end; ++i)
            peak = juce::jmax (peak, std::abs (l[i]), std::abs (r[i]));
        return peak;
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

    /** One sample of soleOut; the peaks as peakOf takes them. */
    inline void soleSample (const SoleOut& a, int i, float& sourcePeak, float& voicePeak) noexcept
    {
        const auto level = a.start + (float) (a.firstIndex + i + 1) * a.step;
        const auto g = a.w != nullptr ? a.w[i] * level : level;
        const auto bl = 0.0f + g * a.inL[i], br = 0.0f + g * a.inR[i];
        sourcePeak = juce::jmax (sourcePeak, std::abs (bl), std::abs (br));
        const auto l = a.gain * (0.0f + bl), r = a.gain * (0.0f + br);
        a.mainL[i] = l;
        a.mainR[i] = r;
        a.outL[i] += l;
        a.outR[i] += r;
        voicePeak = juce::jmax (voicePeak, std::abs (l), std::abs (r));
    }

   #if TAVRIN_CORE_SSE && defined (__GNUC__) && defined (__x86_64__)
    /** The largest of eight lanes, as peakEight folds them. */
    __attribute__ ((target ("avx"))) inline float largestOfEight (__m256 m) noexcept
    {
        const auto four = _mm_max_ps (_mm256_castps256_ps128 (m), _mm256_extractf128_ps (m, 1));
        alignas (16) std::array<float, 4> lanes;
        _mm_store_ps (lanes.data(), four);
        return juce::jmax (juce::jmax (lanes[0], lanes[1]), juce::jmax (lanes[2], lanes[3]));
    }

    /** soleOut eight samples at a time while eight remain; the next sample. The same
        multiplies and adds as soleSample, lane by lane; the maxima as peakEight takes them. */
    __attribute__ ((target ("avx"))) int soleEight (const SoleOut& a, int count, float& sourcePeak, float& voicePeak) noexcept
    {
        const auto magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
        const auto zero = _mm256_setzero_ps();
        const auto start = _mm256_set1_ps (a.start), step = _mm256_set1_ps (a.step), gain = _mm256_set1_ps (a.gain);
        const auto eight = _mm256_set1_ps (8.0f);
        // Sample indices stay far below 2^24, so the float count is exact.
        auto index = _mm256_add_ps (_mm256_set1_ps ((float) (a.firstIndex + 1)), _mm256_setr_ps (0, 1, 2, 3, 4, 5, 6, 7));
        auto ms = _mm256_set1_ps (sourcePeak), mv = _mm256_set1_ps (voicePeak);
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            auto g = _mm256_add_ps (start, _mm256_mul_ps (index, step));
            if (a.w != nullptr)
                g = _mm256_mul_ps (_mm256_loadu_ps (a.w + i), g);
            const auto bl = _mm256_add_ps (zero, _mm256_mul_ps (g, _mm256_loadu_ps (a.inL + i)));
            const auto br = _mm256_add_ps (zero, _mm256_mul_ps (g, _mm256_loadu_ps (a.inR + i)));
            ms = _mm256_max_ps (_mm256_and_ps (bl, magnitude), ms);
            ms = _mm256_max_ps (_mm256_and_ps (br, magnitude), ms);
            const auto l = _mm256_mul_ps (gain, _mm256_add_ps (zero, bl));
            const auto r = _mm256_mul_ps (gain, _mm256_add_ps (zero, br));
            _mm256_storeu_ps (a.mainL + i, l);
            _mm256_storeu_ps (a.mainR + i, r);
            _mm256_storeu_ps (a.outL + i, _mm256_add_ps (_mm256_loadu_ps (a.outL + i), l));
            _mm256_storeu_ps (a.outR + i, _mm256_add_ps (_mm256_loadu_ps (a.outR + i), r));
            mv = _mm256_max_ps (_mm256_and_ps (l, magnitude), mv);
            mv = _mm256_max_ps (_mm256_and_ps (r, magnitude), mv);
            index = _mm256_add_ps (index, eight);
        }
        sourcePeak = largestOfEight (ms);
        voicePeak = largestOfEight (mv);
        return i;
    }
   #endif

    /** One source alone onto an empty output bus and the voice's output straight from that
        bus: bus = 0 + level x in, main = gain x (0 + bus), out += main, with the source's peak
        over the bus and the voice's over main. The values startLevelledPair, peakOf, mixOut
        with no second bus and peakOf make, in one pass and with no bus lanes. */
    void soleOut (const SoleOut& a, int count, float& sourcePeak, float& voicePeak) noexcept
    {
        auto i = 0;
       #if TAVRIN_CORE_SSE && defined (__GNUC__) && defined (__x86_64__)
        if (CpuFeatures::hasAvx)
            i = soleEight (a, count, sourcePeak, voicePeak);
       #endif
        for (; i < count; ++i)
            soleSample (a, i, sourcePeak, voicePeak);
    }

}

// Two equal steps in a row mean the filter envelope stands still: it sustains, is
// idle, or takes steps too small to move it. Only a note event or a new setting, never
// inside a span, changes that; the steps left would change neither value nor state.
// The lane is filled only for the global filter, which alone reads it.
// Seen standing still earlier in this call (no note event comes inside a call) and with
// the settings it stood still with, it is not stepped at all.
void SynthVoice::stepFilterEnvelopeLane (float* env, int first, int end, bool fill) noexcept
{
    const auto& settings = filterEnv.getParameters();
    if (filterEnvStillSerial == setupSerial && (setupSerial & 1u) != 0 && settings.attack == filterEnvStillSettings.attack
        && settings.decay == filterEnvStillSettings.decay && settings.sustain == filterEnvStillSettings.sustain
        && settings.release == filterEnvStillSettings.release)
    {
        if (fill)
            std::fill (env + first, env + end, filterEnvStillValue);
        filterEnvValue = filterEnvStillValue;
        return;
    }

    // Its first two steps tell a still envelope; one that moves takes every step, and its
    // last two tell whether it came to stand still on the way (the steps after that, as
    // it stood still, changed nothing).
    filterEnvStillSerial = 0;
    auto last = env[first] = filterEnv.getNextSample();
    if (end - first >= 2)
    {
        last = env[first + 1] = filterEnv.getNextSample();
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
            // as the lane might overlap the voice.
            // Unfilled, the lane is not written: only the last two steps are kept.
            auto stepped = filterEnv;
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
            filterEnv = stepped;
            stillAtEnd = last == before;
        }
        if (stillFrom < end || stillAtEnd)
        {
            filterEnvStillSerial = setupSerial;
            filterEnvStillValue = last;
            filterEnvStillSettings = settings;
        }
    }
    filterEnvValue = last;
}

void SynthVoice::renderSoleWhole (int sole, const float* oscL, const float* oscR, float* outL, float* outR, int n) noexcept
{
    const auto sr = sampleRate;
    const auto fades = envelopes.fades (sr);
    Lane w, sigL, sigR;

    envelopes.ampLane (w.data(), 0, n, 1.0 / sr, fadeOutCounter, fades);

    const auto& m = mixPlan.mix[(size_t) (sole == 0 ? 0 : (sole == 1 ? 1 : 5))];
    // A ring no read-out copies is not written: the output pass keeps the voice's output in
    // its own lanes.
    const auto at = (size_t) (scopeWrite & 1023u);
    const auto intoScope = scopeWanted && (int) at + n <= 1024;
    const SoleOut lanes { m.followsEnv ? w.data() : nullptr,
                          oscL,
                          oscR,
                          intoScope ? scope.data() + at : sigL.data(),
                          intoScope ? scope.data() + 1024 + at : sigR.data(),
                          outL,
                          outR,
                          m.start,
                          m.step,
                          0,
                          1.0f * exprGainSmoothed * 0.4f };
    auto& sourcePeak = sourcePeaks[sole == 0 ? 0 : (sole == 1 ? 1 : 5)];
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
            const auto to = (size_t) (scopeWrite & 1023u);
            const auto run = juce::jmin (n - i, 1024 - (int) to);
            for (int j = 0; j < run; ++j)
            {
                scope[to + (size_t) j] = sigL[(size_t) (i + j)];
                scope[1024 + to + (size_t) j] = sigR[(size_t) (i + j)];
            }
            scopeWrite += (uint32_t) run;
            i += run;
        }
    }

    Lane env;
    stepFilterEnvelopeLane (env.data(), 0, n, false);
}

void SynthVoice::updateStripRouting() noexcept
{
    bool anySolo = false;
    for (const auto& strip : params.strips)
        anySolo = anySolo || ParamRead::on (strip.solo);

    for (size_t s = 0; s < stripRouting.size(); ++s)
    {
        const auto& strip = params.strips[s];
        auto& routing = stripRouting[s];
        routing.silenced = ParamRead::on (strip.mute) || (anySolo && ! ParamRead::on (strip.solo));
        routing.bus = routeBus (ParamRead::index (strip.route));
        routing.followsEnv = ParamRead::on (strip.env);
    }
}

#if defined (__GNUC__) && ! defined (__clang__)
 // Straight-line vectorising packs the addresses the staged mix's closures hold into vector
 // pairs at the entry of every call, for a path most sub-blocks never take.
 #define TAVRIN_NO_SLP __attribute__ ((optimize ("no-tree-slp-vectorize")))
#else
 #define TAVRIN_NO_SLP
#endif

TAVRIN_NO_SLP void SynthVoice::renderSubBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
{
    const auto sr = sampleRate;
    const auto n = numSamples;
    const auto inverseN = 1.0f / (float) juce::jmax (n, 1);
    auto ramp = [&] (float& memory, float target, float& start, float& step, bool primed)
    {
        if (! primed)
            memory = target;
        start = memory;
        step = (target - start) * inverseN;
        memory = target;
    };

    subBlockPeak = 0.0f;

    applyVoiceCtl();
    updateEnvelopeSettings();

    // A sub-block like the last, one oscillator straight to the output with all of its
    // set-up kept: only the oscillator, the envelopes and the output pass run.
    // The set-up of the last sub-block, which went from its one oscillator straight to the
    // output, holds: made in this call, with nothing it comes from moved since, its level
    // ramps at their targets, and the voice neither in its tail nor under a moving
    // expression gain.
    const auto callSerial = setupSerial;
    if (soleKeptSerial == callSerial && modulationKept && (callSerial & 1u) != 0 && mixPlanSerial == callSerial && mixReadsSerial == callSerial
        && levelRampsSettledSerial == callSerial && oscBank.allSetUpAt (callSerial) && tailCounter < 0 && exprGainSmoothed >= 0.0f
        && exprGainSmoothed + (exprGain - exprGainSmoothed) * 0.004f == exprGainSmoothed)
    {
        const auto k = (size_t) mixPlan.soleOsc;
        Lane left, right, mono;
        oscBank.renderOscillatorBlock ((int) k, oscBank.settings()[k], n, left.data(), right.data(), mono.data());
        renderSoleWhole ((int) k, left.data(), right.data(), output.getWritePointer (0) + startSample,
                         output.getWritePointer (1) + startSample, n);
        finishSubBlock (output, n);
        return;
    }

    // The mixer's modulated values, read again only when the modulation step moved them.
    auto& reads = mixReads;
    if (! setupKept (mixReadsSerial))
    {
        reads.fmAmount = modulatedValue (params.fmAmount);
        reads.fmAB = modulatedValue (params.fmAB);
        reads.amBA = modulatedValue (params.amBA);
        reads.subLevel = modulatedValue (params.subLevel);
        reads.noiseLevel = modulatedValue (params.noiseLevel);
        reads.ringLevel = modulatedValue (params.ringLevel);
        for (size_t s = 0; s < reads.sends.size(); ++s)
            reads.sends[s] = { modulatedValue (params.strips[s].send1), modulatedValue (params.strips[s].send2) };
        reads.fltCutoff = modulatedValue (params.fltCutoff);
        reads.fltReso = modulatedValue (params.fltReso);
        reads.fltDrive = modulatedValue (params.fltDrive);
        reads.fltEnvAmt = modulatedValue (params.fltEnvAmt);
        reads.fltKeyTrack = modulatedValue (params.fltKeyTrack);
    }
    mixReadsSerial = setupSerial;

    // The pan law of a source, its cosine and sine kept in memo.
    auto pannedBy = [] (float pan, BasicUnaryMemo<float, CosSin>& memo)
    {
        const auto theta = (juce::jlimit (-1.0f, 1.0f, pan) + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
        const auto [c, sn] = memo (theta, [] (float x) { return CosSin { std::cos (x), std::sin (x) }; });
        return PanGains { juce::MathConstants<float>::sqrt2 * c, juce::MathConstants<float>::sqrt2 * sn };
    };

    const auto fmAmount = reads.fmAmount;
    const auto fmAB = reads.fmAB;
    const auto amBA = reads.amBA;

    // Oscillators; the FM depth each one receives widens its band-limiting.
    const auto oscSetUp = oscBank.setupDue (setupSerial, modulationKept) && oscBank.setup (oscInputs ({ fmAmount, fmAB, 0.0f }));
    const auto& oscSettings = oscBank.settings();
    std::array<bool, 3> oscActive {};
    std::array<float, 3> oscLevel {};
    for (size_t k = 0; k < oscSettings.size(); ++k)
    {
        oscActive[k] = oscSettings[k].active;
        oscLevel[k] = oscActive[k] ? oscSettings[k].level : 0.0f;
    }

    // A carrier under FM from the other oscillator passes its DC blocker from now on.
    if (oscActive[0] && oscActive[1])
    {
        fmDcBlockers[0].on = fmDcBlockers[0].on || fmAmount > 0.0f;
        fmDcBlockers[1].on = fmDcBlockers[1].on || fmAB > 0.0f;
    }

    // Mixer: sources in the order Osc A, Osc B, sub, noise, ring, Osc C.
    enum { srcA = 0, srcB, srcSub, srcNoise, srcRing, srcC, numMixSources };
    static_assert (numMixSources == std::tuple_size_v<decltype (stripRouting)>);
    static_assert (numMixSources == std::tuple_size_v<decltype (mixPlan.mix)>);

    // The mix set-up below stays as the last sub-block made it while nothing it comes from
    // moved: the same call, a modulation step that changed nothing, no oscillator set up
    // again (the oscillators' levels and switches are as before). Only the ramps move.
    auto& plan = mixPlan;
    const auto planKept = ! oscSetUp && setupKept (mixPlanSerial);
    mixPlanSerial = setupSerial;
    auto& mix = plan.mix;
    auto& targets = plan.targets;
    if (! planKept)
    {
        targets[srcA] = keyEnabled[1] ? oscLevel[0] : 0.0f;
        targets[srcB] = keyEnabled[2] ? oscLevel[1] : 0.0f;
        targets[srcC] = keyEnabled[3] ? oscLevel[2] : 0.0f;
        targets[srcSub] = keyEnabled[0] ? reads.subLevel : 0.0f;
        targets[srcNoise] = keyEnabled[4] ? reads.noiseLevel : 0.0f;
        targets[srcRing] = ParamRead::on (params.ringOn) ? reads.ringLevel : 0.0f;

        for (size_t s = 0; s < mix.size(); ++s)
        {
            const auto& routing = stripRouting[s];
            auto& m = mix[s];
            m.silenced = routing.silenced;
            if (m.silenced)
                targets[s] = 0.0f;
            m.bus = routing.bus;
            m.followsEnv = routing.followsEnv;
            m.send1 = reads.sends[s][0];
            m.send2 = reads.sends[s][1];
        }
    }

    // Filters f1 and f2
    auto& fm = plan.filters;
    if (! planKept)
        fm = {};
    const auto keyPitch = [this] { return glidePitch + currentPitchOffset() + (engine.retuneAtNoteOnOnly ? keyCurveValue : keyCurve (glidePitch)); };
    // What a filter reads stays as the last sub-block read it while nothing it comes from moved.
    const auto filtersKept = setupKept (filterReadsSerial);
    filterReadsSerial = setupSerial;
    // A kept plan with both filters off has nothing to read or ramp.
    for (size_t k = 0; k < fm.size() && ! (planKept && ! fm[0].on && ! fm[1].on); ++k)
    {
        const auto& p = params.filter[k];
        auto& f = fm[k];
        auto& r = filterReads[k];
        if (! filtersKept)
        {
            r.on = ParamRead::on (p.on);
            if (r.on)
            {
                const auto inA = ParamRead::on (p.inA), inB = ParamRead::on (p.inB);
                const auto bit = [] (bool on, int source) { return on ? 1 << source : 0; };
                r.inputs = bit (inA, srcA) | bit (inB, srcB) | bit (ParamRead::on (p.inC), srcC) | bit (ParamRead::on (p.inSub), srcSub)
                           | bit (ParamRead::on (p.inN), srcNoise) | bit (inA && inB, srcRing); // the ring when both A and B feed it
                r.out = ParamRead::index (p.out);
                r.mix = modulatedValue (p.mix);
                r.level = modulatedValue (p.level);
                r.send1 = modulatedValue (p.send1);
                r.send2 = modulatedValue (p.send2);
                const auto pan = pannedBy (modulatedValue (p.pan), mixPanMemos[k]);
                r.panLeft = pan.left;
                r.panRight = pan.right;

                auto cutoff = modulatedValue (p.cutoff) * ctlCutoff;
                if (ParamRead::on (p.key))
                    cutoff *= filterKeyMemos[k] ((keyPitch() - 60.0f) / 12.0f, [] (float x) { return std::exp2 (x); });
                r.cutoff = juce::jlimit (20.0f, 22000.0f, cutoff);

                r.resonance = modulatedValue (p.res);
                r.drive = modulatedValue (p.drive);
                r.var = modulatedValue (p.var);
                r.type = ParamRead::index (p.type);
            }
        }

        if (! planKept)
            f.on = r.on;
        if (! f.on)
            continue;

        if (! planKept)
        {
            f.inputs = r.inputs;
            f.out = r.out;
            f.mix = r.mix;
            f.level = r.level;
            f.send1 = r.send1;
            f.send2 = r.send2;
            f.pan = { r.panLeft, r.panRight };
            f.resonance = r.resonance;
            f.drive = r.drive;
            f.var = r.var;
            f.type = r.type;
        }
        filters[k].counter = 0;
        ramp (filters[k].cutoffMemory, r.cutoff, f.cutoffStart, f.cutoffStep, cutoffRampsPrimed);
    }
    cutoffRampsPrimed = true;

    // f2 has no serial output; f1 into f2 only when f2 runs.
    if (! planKept)
    {
        if (fm[1].out == 5 || fm[1].out > 5)
            fm[1].out = 0;
        if (fm[0].out > 5 || (fm[0].out == 5 && ! fm[1].on))
            fm[0].out = 0;
        plan.serial = fm[0].on && fm[1].on && fm[0].out == 5;
    }

    // Sub oscillator
    const auto subOn = ParamRead::on (params.subOn);
    const auto subActive = subOn && (targets[srcSub] > 0.0f || levelMemory[srcSub] > 0.0f || keyWarpOut[0]);
    if (! keyEnabled[0] && ! keyWarpOut[0])
        subOutput = 0.0f;
    double subIncrement = 0.0;
    PanGains subPan;
    if (subActive)
    {
        // Its pitch and pan as the last sub-block made them, while nothing they come from moved.
        auto& r = subReads;
        if (! setupKept (subReadsSerial))
        {
            const auto ctl = ctlTargets[0];
            const auto pitch = modulatedValue (params.subCoarse) + 12.0f * (float) juce::roundToInt (modulatedValue (params.subOct))
                               + (ctl ? ctlPitch : 0.0f) + keyTranspose[0];
            r.increment = juce::jmin (pitchToFrequency (pitch, subPitchMemo) / sr, 0.45);
            const auto pan = pannedBy (juce::jlimit (-1.0f, 1.0f, modulatedValue (params.subPan) + (ctl ? ctlPan : 0.0f)), mixPanMemos[2]);
            r.panLeft = pan.left;
            r.panRight = pan.right;
        }
        subReadsSerial = setupSerial;
        subIncrement = r.increment;
        subPan = { r.panLeft, r.panRight };
    }
    else
    {
        subReadsSerial = 0;
    }

    // Noise and geiger, which keep their set-up while they are silent and the plan holds.
    {
        // What the set-up reads of this voice: the parameters through its modulation sums,
        // and its note's pitch.
        struct Reads final : VoiceNoise::VoiceReads
        {
            explicit Reads (const SynthVoice& v) noexcept : voice (v) {}
            float modulated (const ParamRef& ref) const noexcept override { return voice.modulatedValue (ref); }
            double keyFrequencyHz() const noexcept override { return voice.pitchToFrequency (voice.keyTranspose[4]); }
            const SynthVoice& voice;
        };
        VoiceNoise::SetupInputs in;
        in.serial = setupSerial;
        in.mixKept = planKept;
        in.levelTarget = targets[srcNoise];
        in.rememberedLevel = levelMemory[srcNoise];
        in.silenced = mix[srcNoise].silenced;
        in.keyEnabled = keyEnabled[4];
        in.keyWarpOut = keyWarpOut[4];
        in.sampleRate = sampleRate;
        noise.setup (in, Reads (*this));
    }
    if (! keyEnabled[4] && ! keyWarpOut[4])
        noiseOutput = 0.0f;
    const auto noisePan = noise.noiseActive()
                              ? pannedBy (modulatedValue (params.noisePan) + (ctlTargets[4] ? ctlPan : 0.0f), mixPanMemos[3])
                              : PanGains {};

    // Ring: A x B
    const auto ringActive = oscActive[0] && oscActive[1] && (targets[srcRing] > 0.0f || levelMemory[srcRing] > 0.0f);
    const auto ringPan = ringActive ? pannedBy (modulatedValue (params.ringPan), mixPanMemos[4]) : PanGains {};

    // Global filter
    if (! planKept)
    {
        plan.fltOn = ParamRead::on (params.fltOn);
        plan.globalCutoff = juce::jlimit (20.0f, 22000.0f, reads.fltCutoff * ctlCutoff);
        plan.resonance = juce::jlimit (0.0f, 1.0f, reads.fltReso);
        const auto drive = reads.fltDrive;
        plan.envAmount = reads.fltEnvAmt;
        plan.keyOffset = reads.fltKeyTrack * (float) (note - 60) / 12.0f;
        plan.driveGain = 1.0f + 8.0f * drive;
        plan.driveMakeUp = 1.0f - 0.45f * drive;
        plan.useDrive = drive > 0.001f && plan.fltOn;
        plan.fltType = ParamRead::index (params.fltType);
        plan.globalTarget = plan.fltOn ? 1.0f : 0.0f;
    }
    float globalStart = 0.0f, globalStep = 0.0f;
    ramp (fltCutoffMemory, plan.globalCutoff, globalStart, globalStep, rampsPrimed);
    const auto useDrive = plan.useDrive;
    const auto globalTarget = plan.globalTarget;

    // Level ramps that had reached their targets stay at them while the plan holds: each
    // would start at its target again with no step. A ramp not yet primed starts at its
    // target.
    if (! (planKept && levelRampsSettledSerial == setupSerial))
    {
        auto settled = true;
        for (size_t s = 0; s < mix.size(); ++s)
        {
            settled = settled && (levelMemory[s] == targets[s] || (! rampsPrimed && targets[s] == targets[s]));
            ramp (levelMemory[s], targets[s], mix[s].start, mix[s].step, rampsPrimed);
        }
        levelRampsSettledSerial = settled ? setupSerial : 0u;
    }
    rampsPrimed = true;

    // Output
    const auto outChannels = output.getNumChannels();
    auto* outL = output.getWritePointer (0);
    auto* outR = outChannels > 1 ? output.getWritePointer (1) : nullptr;

    const auto dt = 1.0 / sr;
    const auto fades = envelopes.fades (sr);
    const auto tailAtStart = tailCounter;

    // With no FM between the oscillators and no warp reading another source, the
    // oscillators render the whole sub-block ahead of the mix, each in one pass.
    struct OscBlock
    {
        Lane left, right, mono;
    };
    std::array<OscBlock, 3> oscBlock;
    if (! planKept)
    {
        // The plain path renders every oscillator sample by sample.
        plan.oscBlocks = ! (oscActive[1] && fmAB > 0.0f) && ! (oscActive[0] && fmAmount > 0.0f) && ! VoicePath::plain;
        for (size_t k = 0; k < oscSettings.size(); ++k)
            plan.oscBlocks = plan.oscBlocks && (! oscActive[k] || oscBank.oscillatorRendersAsBlock ((int) k, oscSettings[k]));
    }
    const auto oscBlocks = plan.oscBlocks;
    if (oscBlocks)
        for (size_t k : { (size_t) 1, (size_t) 0, (size_t) 2 })
            if (oscActive[k])
                oscBank.renderOscillatorBlock ((int) k, oscSettings[k], n, oscBlock[k].left.data(), oscBlock[k].right.data(),
                                       oscBlock[k].mono.data());

    // The mix runs stage by stage over a span of samples: the amplitude envelope, each
    // source onto its buses, the voice filters, the global filter and the output. Every
    // bus sums its parts in the same order as one sample at a time would. An oscillator that
    // renders sample by sample may have a warp that reads the sub, the noise or a filter
    // output of the sample before: the spans are then one sample long.
    if (! planKept)
    {
        plan.wideSpans = ! VoicePath::plain;
        for (size_t k = 0; k < oscSettings.size(); ++k)
        {
            const auto readsMix = [] (int mode)
            {
                const auto source = WarpModes::info (mode).source;
                return source >= 2 && source <= 5;  // noise, sub, filter 1, filter 2
            };
            if (! oscBlocks && oscActive[k] && (readsMix (oscSettings[k].warp1Mode) || readsMix (oscSettings[k].warp2Mode)))
                plan.wideSpans = false;
        }
    }
    const auto wideSpans = plan.wideSpans;

    // The common voice of one oscillator straight onto an output bus (the main one, or the
    // global filter's with that filter off and settled) with nothing else sounding: its
    // sub-block goes from the oscillator to the output in one pass (soleOut). -1 otherwise.
    // What of that the plan decides (the oscillators, their strips, the filters' switches)
    // is kept with it; the sub, the ring, the noise and the global filter's smoother are not.
    if (! planKept)
    {
        plan.soleOsc = -1;
        if (! fm[0].on && ! fm[1].on && ! useDrive && globalTarget == 0.0f
            && (int) oscActive[0] + (int) oscActive[1] + (int) oscActive[2] == 1)
        {
            const auto k = oscActive[0] ? 0 : (oscActive[1] ? 1 : 2);
            const auto& m = mix[(size_t) (k == 0 ? srcA : (k == 1 ? srcB : srcC))];
            const auto blocked = k < (int) fmDcBlockers.size() && fmDcBlockers[(size_t) k].on;
            if (! blocked && ! oscSettings[(size_t) k].zoneEnvOn && ! (m.send1 > 0.0f || m.send2 > 0.0f)
                && (m.bus == busMain || m.bus == busGlobalFilter))
                plan.soleOsc = k;
        }
    }
    auto sole = -1;
    if (plan.soleOsc >= 0 && ! VoicePath::plain && outR != nullptr && ! subActive && ! ringActive && (globalOnSmoother < 0.0f ? globalTarget : globalOnSmoother) == 0.0f
        && ! (noise.noiseActive() || noise.clicksSound()))
        sole = plan.soleOsc;

    std::array<StereoLane, numBuses> bus;
    std::array<bool, numBuses> live {};
    Lane w, sigL, sigR, clickL, clickR, gain, env;

    // The voice's output into the scope's ring, from the lanes at first..end; only counted
    // while no read-out copies the ring.
    auto toScope = [this] (const float* mainL, const float* mainR, int first, int end)
    {
        if (! scopeWanted)
        {
            passScopeOver (end - first);
            return;
        }
        for (int i = first; i < end;)
        {
            const auto at = (size_t) (scopeWrite & 1023u);
            const auto run = juce::jmin (end - i, 1024 - (int) at);
            // Plain loops, not library copies: a span is at most a sub-block long.
            for (int k = 0; k < run; ++k)
            {
                scope[at + (size_t) k] = mainL[i + k];
                scope[1024 + at + (size_t) k] = mainR[i + k];
            }
            scopeWrite += (uint32_t) run;
            i += run;
        }
    };

    // The amplitude envelope over first..end, with the kill fade-out and the note-start
    // fade-in, into w.
    auto ampStage = [&] (const int first, const int end) { envelopes.ampLane (w.data(), first, end, dt, fadeOutCounter, fades); };

    auto stepFilterEnvelope = [&] (const int first, const int end, bool fill) { stepFilterEnvelopeLane (env.data(), first, end, fill); };

    // The sole oscillator straight to the output over the whole sub-block, when its gain
    // stands still: one pass, and none of the staged mix's set-up.
    auto soleWhole = sole >= 0 && wideSpans && oscBlocks && ! (oscActive[0] && amBA > 0.0f) && tailAtStart < 0;
    if (soleWhole)
    {
        if (exprGainSmoothed < 0.0f)
            exprGainSmoothed = exprGain;
        soleWhole = exprGainSmoothed + (exprGain - exprGainSmoothed) * 0.004f == exprGainSmoothed;
    }

    if (soleWhole)
    {
        const auto k = (size_t) sole;
        renderSoleWhole (sole, oscBlock[k].left.data(), oscBlock[k].right.data(), outL + startSample, outR + startSample, n);
        if (globalOnSmoother < 0.0f)
            globalOnSmoother = globalTarget;
        soleKeptSerial = setupSerial;
    }
    else
    {
        soleKeptSerial = 0;

        // What only the staged mix reads.
        const auto serial = plan.serial;
        const auto subShape = ParamRead::index (params.subShape);
        const auto resonance = plan.resonance;
        const auto envAmount = plan.envAmount;
        const auto keyOffset = plan.keyOffset;
        const auto driveGain = plan.driveGain;
        const auto driveMakeUp = plan.driveMakeUp;
        const auto fltType = plan.fltType;
        float* busOut[3][2] = { { engine.bus1Left, engine.bus1Right },
                                { engine.bus2Left, engine.bus2Right },
                                { engine.directLeft, engine.directRight } };

        auto renderSpan = [&] (const int first, const int end)
        {
            live.fill (false);
            auto touch = [&] (int b) -> StereoLane&
            {
                auto& lane = bus[(size_t) b];
                if (! live[(size_t) b])
                {
                    std::fill (lane.l.begin() + first, lane.l.begin() + end, 0.0f);
                    std::fill (lane.r.begin() + first, lane.r.begin() + end, 0.0f);
                    live[(size_t) b] = true;
                }
                return lane;
            };
            // A bus's first part is written, not added to zeros; the sums come out the same.
            auto add = [&] (int b, float g, const Lane& l, const Lane& r)
            {
                auto& lane = bus[(size_t) b];
                if (! live[(size_t) b])
                {
                    startLane (lane.l.data(), g, l.data(), first, end);
                    startLane (lane.r.data(), g, r.data(), first, end);
                    live[(size_t) b] = true;
                    return;
                }
                addLane (lane.l.data(), g, l.data(), first, end);
                addLane (lane.r.data(), g, r.data(), first, end);
            };
            // The bus a source's signal alone goes to, at unity, when that bus is still empty:
            // no voice filter takes the source and it has no sends. -1 otherwise.
            auto soleEmptyBus = [&] (int source)
            {
                for (size_t k = 0; k < 2; ++k)
                    if (fm[k].on && (fm[k].inputs & (1 << source)) != 0)
                        return -1;
                const auto& m = mix[(size_t) source];
                return m.send1 > 0.0f || m.send2 > 0.0f || live[(size_t) m.bus] || VoicePath::plain ? -1 : m.bus;
            };
            auto place = [&] (int source, int peakIndex, const Lane& l, const Lane& r)
            {
                auto& peak = sourcePeaks[(size_t) peakIndex];
                peak = peakOf (peak, l.data(), r.data(), first, end);

                bool fed = false;
                for (size_t k = 0; k < 2; ++k)
                {
                    if (fm[k].on && (fm[k].inputs & (1 << source)) != 0)
                    {
                        add (k == 0 ? busFilter1 : busFilter2, 1.0f, l, r);
                        fed = true;
                    }
                }

                const auto& m = mix[(size_t) source];
                if (m.send1 > 0.0f)
                    add (bus1, m.send1, l, r);
                if (m.send2 > 0.0f)
                    add (bus2, m.send2, l, r);
                if (! fed)
                    add (m.bus, 1.0f, l, r);
            };
            // The level of a source: its ramp, under the amplitude envelope when it follows it.
            auto sourceGain = [&] (int source, int i)
            {
                const auto& m = mix[(size_t) source];
                return (m.followsEnv ? w[(size_t) i] : 1.0f) * (m.start + (float) (i + 1) * m.step);
            };

            ampStage (first, end);

            // Oscillators B, A and C sample by sample: B takes A's previous sample as FM, A takes
            // B's current one.
            if (! oscBlocks)
            {
                for (int i = first; i < end; ++i)
                {
                    const auto at = (size_t) i;
                    if (oscActive[1])
                        oscBank.renderOscillatorSample (1, oscSettings[1], fmAB > 0.0f ? 2.0f * fmAB * oscBank.lastOutput (0) : 0.0f,
                                                oscBlock[1].left[at], oscBlock[1].right[at]);
                    if (oscActive[0])
                        oscBank.renderOscillatorSample (0, oscSettings[0], fmAmount > 0.0f ? 2.0f * fmAmount * oscBank.lastOutput (1) : 0.0f,
                                                oscBlock[0].left[at], oscBlock[0].right[at]);
                    if (oscActive[2])
                        oscBank.renderOscillatorSample (2, oscSettings[2], 0.0f, oscBlock[2].left[at], oscBlock[2].right[at]);
                    oscBlock[1].mono[at] = oscBank.lastOutput (1);
                }
            }

            auto& a = oscBlock[0];
            const auto& b = oscBlock[1];
            if (oscActive[0] && amBA > 0.0f)
            {
                const auto bFromBlock = ! oscBlocks || oscActive[1];
                for (int i = first; i < end; ++i)
                {
                    const auto bOut = bFromBlock ? b.mono[(size_t) i] : oscBank.lastOutput (1);
                    const auto am = (1.0f - amBA) + amBA * (0.5f + 0.5f * bOut);
                    a.left[(size_t) i] *= am;
                    a.right[(size_t) i] *= am;
                }
            }

            // Oscillators A, B and C; a multisample zone envelope gates its oscillator in place
            // of Env 1.
            constexpr std::array<int, 3> oscSource { srcA, srcB, srcC };
            constexpr std::array<int, 3> oscPeak { 0, 1, 5 };
            for (size_t k = 0; k < oscBlock.size(); ++k)
            {
                if (! oscActive[k])
                    continue;

                const auto source = oscSource[k];
                const auto& m = mix[(size_t) source];
                const auto blocked = k < fmDcBlockers.size() && fmDcBlockers[k].on;
                if (const auto direct = blocked || oscSettings[k].zoneEnvOn ? -1 : soleEmptyBus (source); direct >= 0)
                {
                    // The common case of one oscillator straight onto its bus: levelled into the
                    // bus in one pass, with the same sums as the stages below make.
                    auto& lane = bus[(size_t) direct];
                    startLevelledPair (lane.l.data(), lane.r.data(), m, w.data(), oscBlock[k].left.data(), oscBlock[k].right.data(),
                                       first, end);
                    live[(size_t) direct] = true;
                    auto& peak = sourcePeaks[(size_t) oscPeak[k]];
                    peak = peakOf (peak, lane.l.data(), lane.r.data(), first, end);
                    continue;
                }

                if (oscSettings[k].zoneEnvOn)
                    for (int i = first; i < end; ++i)
                        gain[(size_t) i] = oscBank.stepZoneEnvelope ((int) k, oscSettings[k]) * (m.start + (float) (i + 1) * m.step);
                else
                    levelLane (gain.data(), m, w.data(), first, end);

                scaleLane (sigL.data(), gain.data(), oscBlock[k].left.data(), first, end);
                scaleLane (sigR.data(), gain.data(), oscBlock[k].right.data(), first, end);
                if (blocked)
                {
                    auto& blocker = fmDcBlockers[k];
                    blockDc (sigL.data(), first, end, fmDcPole, blocker.inLeft, blocker.outLeft);
                    blockDc (sigR.data(), first, end, fmDcPole, blocker.inRight, blocker.outRight);
                }
                place (source, oscPeak[k], sigL, sigR);
            }

            // The ring multiplies the raw outputs of A and B, before their own gains.
            if (ringActive)
            {
                for (int i = first; i < end; ++i)
                {
                    const auto g = sourceGain (srcRing, i);
                    sigL[(size_t) i] = g * a.left[(size_t) i] * b.left[(size_t) i] * ringPan.left;
                    sigR[(size_t) i] = g * a.right[(size_t) i] * b.right[(size_t) i] * ringPan.right;
                }
                place (srcRing, 4, sigL, sigR);
            }

            if (subActive)
            {
                for (int i = first; i < end; ++i)
                {
                    const auto p = subPhase;
                    float x;
                    switch (subShape)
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

                    const auto g = sourceGain (srcSub, i);
                    sigL[(size_t) i] = x * g * subPan.left;
                    sigR[(size_t) i] = x * g * subPan.right;
                }
                place (srcSub, 2, sigL, sigR);
            }

            // Noise and geiger, sample by sample together: both draw on the voice's random
            // numbers. The clicks take the noise strip's filter inputs, sends and route; their
            // level and pan are their own.
            if (noise.noiseActive() || noise.clicksSound())
            {
                auto clicks = false;
                for (int i = first; i < end; ++i)
                {
                    const auto at = (size_t) i;
                    if (noise.noiseActive())
                    {
                        const auto s = noise.renderNoise (random);
                        noiseOutput = 0.5f * (s.left + s.right);
                        const auto g = sourceGain (srcNoise, i);
                        sigL[at] = s.left * g * noisePan.left;
                        sigR[at] = s.right * g * noisePan.right;
                    }

                    clickL[at] = clickR[at] = 0.0f;
                    if (noise.clicksSound())
                    {
                        const auto click = noise.renderGeiger (w[at], xorshift);
                        clickL[at] = click.left;
                        clickR[at] = click.right;
                        clicks = true;
                    }
                }
                if (noise.noiseActive())
                    place (srcNoise, 3, sigL, sigR);
                if (clicks)
                    place (srcNoise, 3, clickL, clickR);
            }

            // Filters, f1 then f2
            for (size_t k = 0; k < fm.size(); ++k)
            {
                const auto& f = fm[k];
                if (! f.on)
                    continue;

                auto& lane = filters[k];
                const auto& in = touch (k == 0 ? busFilter1 : busFilter2);
                for (int i = first; i < end; ++i)
                {
                    const auto at = (size_t) i;
                    if (f.type == 115 && lane.drawVersion != engine.drawSvfVersion)
                    {
                        lane.filter.setDrawSvfNodes (engine.drawSvfNodes[k]);
                        lane.drawVersion = engine.drawSvfVersion;
                    }

                    if ((lane.counter & 7) == 0)
                        lane.filter.setParameters (f.type, f.cutoffStart + (float) (i + 1) * f.cutoffStep, f.resonance, f.drive, f.var);
                    ++lane.counter;

                    const auto yL = lane.filter.processSample (0, in.l[at]);
                    const auto yR = lane.filter.processSample (1, in.r[at]);
                    lane.filter.advance();

                    filterOutput[k] = 0.5f * (yL + yR);
                    lane.history[(size_t) (lane.historyWrite & 1023u)] = filterOutput[k];
                    ++lane.historyWrite;

                    auto oL = f.level * (in.l[at] + f.mix * (yL - in.l[at])) * f.pan.left;
                    auto oR = f.level * (in.r[at] + f.mix * (yR - in.r[at])) * f.pan.right;
                    if (! std::isfinite (oL) || ! std::isfinite (oR))
                    {
                        lane.filter.reset();
                        lane.drawVersion = -1;
                        oL = oR = 0.0f;
                    }

                    filterPeaks[k] = juce::jmax (filterPeaks[k], std::abs (oL), std::abs (oR));
                    sigL[at] = oL;
                    sigR[at] = oR;
                }

                if (f.send1 > 0.0f)
                    add (bus1, f.send1, sigL, sigR);
                if (f.send2 > 0.0f)
                    add (bus2, f.send2, sigL, sigR);
                add (k == 0 && serial ? busFilter2 : filterOutBus (f.out), 1.0f, sigL, sigR);
            }

            // Global filter
            auto& x = bus[(size_t) busGlobalFilter];
            if (useDrive)
            {
                touch (busGlobalFilter);
                for (int i = first; i < end; ++i)
                {
                    x.l[(size_t) i] = std::tanh (x.l[(size_t) i] * driveGain) * driveMakeUp;
                    x.r[(size_t) i] = std::tanh (x.r[(size_t) i] * driveGain) * driveMakeUp;
                }
            }

            stepFilterEnvelope (first, end, globalOnSmoother != 0.0f || globalTarget != 0.0f);

            if (globalOnSmoother < 0.0f)
                globalOnSmoother = globalTarget;

            // Off and settled, the filter passes its input as it is.
            if (globalOnSmoother != 0.0f || globalTarget != 0.0f)
            {
                touch (busGlobalFilter);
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
                    const auto exponent = env[(size_t) i] * envAmount * 7.0f + keyOffset;
                    if (base != globalCutoffBase || exponent != globalCutoffExponent || resonance != globalResonance || ! coefficientsKept)
                    {
                        globalFilter.setup (std::exp2 (exponent) * base, resonance, sr);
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

                    x.l[(size_t) i] = run (x.l[(size_t) i], 0);
                    x.r[(size_t) i] = run (x.r[(size_t) i], 1);
                }
            }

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

            // Output
            // The output: the global filter's bus and the main bus, summed and scaled. A bus that
            // nothing reached would hold zeros: the other one alone is added to zero.
            auto* mainL = sigL.data();
            auto* mainR = sigR.data();
            const auto both = live[(size_t) busGlobalFilter] && live[(size_t) busMain];
            const auto& firstBus = both || live[(size_t) busGlobalFilter] ? x : touch (busMain);
            const auto* second = both ? &bus[(size_t) busMain] : nullptr;
            auto peak = subBlockPeak;
            if (outR != nullptr)
            {
                // Main, then out += 1 x main: the sums sumScaleLane and addLane make.
                mixOut (mainL, mainR, gain.data(), firstBus.l.data(), firstBus.r.data(), second != nullptr ? second->l.data() : nullptr,
                        second != nullptr ? second->r.data() : nullptr, outL + startSample, outR + startSample, first, end);
                peak = peakOf (peak, mainL, mainR, first, end);
            }
            else
            {
                if (second != nullptr)
                {
                    sumScaleLane (mainL, gain.data(), firstBus.l.data(), second->l.data(), first, end);
                    sumScaleLane (mainR, gain.data(), firstBus.r.data(), second->r.data(), first, end);
                }
                else
                {
                    scaleFromZeroLane (mainL, gain.data(), firstBus.l.data(), first, end);
                    scaleFromZeroLane (mainR, gain.data(), firstBus.r.data(), first, end);
                }
                peak = peakOf (peak, mainL, mainR, first, end);
                for (int i = first; i < end; ++i)
                    outL[startSample + i] += 0.5f * (mainL[i] + mainR[i]);
            }

            toScope (mainL, mainR, first, end);

            for (int k = 0; k < 3; ++k)
            {
                const auto busIndex = k == 0 ? bus1 : (k == 1 ? bus2 : busDirect);
                if (! live[(size_t) busIndex] || busOut[k][0] == nullptr || busOut[k][1] == nullptr)
                    continue;

                const auto& frame = bus[(size_t) busIndex];
                for (int i = first; i < end; ++i)
                {
                    const auto at = (size_t) i;
                    if (frame.l[at] != 0.0f || frame.r[at] != 0.0f)
                    {
                        const auto l = gain[at] * frame.l[at];
                        const auto r = gain[at] * frame.r[at];
                        busOut[k][0][startSample + i] += l;
                        busOut[k][1][startSample + i] += r;
                        peak = juce::jmax (peak, std::abs (l), std::abs (r));
                    }
                }
            }
            subBlockPeak = peak;
        };

        if (wideSpans)
        {
            renderSpan (0, n);
        }
        else
        {
            for (int i = 0; i < n; ++i)
                renderSpan (i, i + 1);
        }
    }

    finishSubBlock (output, n);
}

void SynthVoice::finishSubBlock (juce::AudioBuffer<float>& output, int n) noexcept
{
    const auto sr = sampleRate;
    output.setNotClear();

    // End of the voice
    bool running = envelopes.ampRunning();
    running = running || oscBank.zoneEnvelopesRun();

    if (! running)
    {
        if (tailCounter < 0)
        {
            tailCounter = 0;
            quietSamples = 0;
        }
        tailCounter += n;
        quietSamples = subBlockPeak < 0.00002f ? quietSamples + n : 0;

        if (quietSamples >= (int) (0.02 * sr) || tailCounter >= (int) (1.06 * sr))
            endVoice();
    }
}

void SynthVoice::endVoice() noexcept
{
    tailCounter = -1;
    clearCurrentNote();
}

#undef TAVRIN_LANE_CLONES
#undef TAVRIN_NO_SLP
#undef TAVRIN_CORE_SSE
