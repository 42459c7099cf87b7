/*
 * Turns a voice's mixer parameters into a per-sub-block plan and holds the sample loops that carry
 * it out. Per block, updateStripRouting reads the switches; per sub-block, readMixValues fetches
 * modulated values, planStrips combines both into level targets, and setupSub derives the sub's
 * increment and pan from them, so each step relies on the one before. The lane loops then apply
 * level ramps and output gain, while soleOut does the work of several of them in one pass. Vector
 * and scalar versions perform the same arithmetic in the same order, so the processor's width must
 * not change the result.
 */
#include "engine/voice/VoiceMix.h"

#include "engine/CachePrefetch.h"
#include "engine/EngineState.h"
#include "engine/VoiceParamRefs.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__) || defined (_M_X64)
 #include <immintrin.h>
 #define TAVRIN_CORE_SSE 1
#else
 #define TAVRIN_CORE_SSE 0
#endif

// The lane loops vectorise eight wide where the processor has AVX, four wide elsewhere.
// ThreadSanitizer builds keep one version: their instrumented clone resolvers would run
// before the sanitizer's runtime.
#if TAVRIN_CORE_SSE && defined (__GNUC__) && defined (__x86_64__) && ! defined (__SANITIZE_THREAD__)
 #define TAVRIN_LANE_CLONES __attribute__ ((target_clones ("avx", "default")))
#else
 #define TAVRIN_LANE_CLONES
#endif

namespace VoiceMixLanes
{
    // The ramp uses i + 1, so sample 0 is already one step along and the last sample lands on the
    // target: start 0.2, step 0.2, four samples give 0.4, 0.6, 0.8, 1.0. i counts from the
    // sub-block's start, not from first, so a sub-block split into spans continues one ramp.
    TAVRIN_LANE_CLONES void levelLane (float* __restrict out, const VoiceMixPlan::SourceMix& m, const float* __restrict w, int first,
                                       int end) noexcept
    {
        // The switch is tested once outside the loops, which leaves each loop free of branches.
        if (m.followsEnv)
            for (int i = first; i < end; ++i)
                out[i] = w[i] * (m.start + (float) (i + 1) * m.step);
        else
            for (int i = first; i < end; ++i)
                out[i] = m.start + (float) (i + 1) * m.step;
    }

    TAVRIN_LANE_CLONES void scaleLane (float* __restrict out, const float* __restrict g, const float* __restrict in, int first, int end) noexcept
    {
        for (int i = first; i < end; ++i)
            out[i] = g[i] * in[i];
    }

    TAVRIN_LANE_CLONES void sumScaleLane (float* __restrict out, const float* __restrict g, const float* __restrict a,
                                          const float* __restrict b, int first, int end) noexcept
    {
        for (int i = first; i < end; ++i)
            out[i] = g[i] * (a[i] + b[i]);
    }

    TAVRIN_LANE_CLONES void startLane (float* __restrict out, float g, const float* __restrict in, int first, int end) noexcept
    {
        // Adding to 0.0f turns a product of -0 into +0, as adding it to a zeroed lane would;
        // without it the two routes could differ in the sign of a zero.
        for (int i = first; i < end; ++i)
            out[i] = 0.0f + g * in[i];
    }

    TAVRIN_LANE_CLONES void startLevelledPair (float* __restrict outL, float* __restrict outR, const VoiceMixPlan::SourceMix& m,
                                               const float* __restrict w, const float* __restrict inL,
                                               const float* __restrict inR, int first, int end) noexcept
    {
        const auto start = m.start, step = m.step;
        if (m.followsEnv)
            for (int i = first; i < end; ++i)
            {
                // The envelope multiplies the finished ramp value, the order levelLane followed by
                // scaleLane uses; regrouping the factors could round differently.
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

    TAVRIN_LANE_CLONES void scaleFromZeroLane (float* __restrict out, const float* __restrict g, const float* __restrict a, int first, int end) noexcept
    {
        for (int i = first; i < end; ++i)
            out[i] = g[i] * (0.0f + a[i]);
    }

    TAVRIN_LANE_CLONES void mixOut (float* __restrict mainL, float* __restrict mainR, const float* __restrict g,
                                    const float* __restrict aL, const float* __restrict aR, const float* __restrict bL,
                                    const float* __restrict bR, float* __restrict outL, float* __restrict outR, int first, int end) noexcept
    {
        // Only bL is tested, so bL and bR must be both null or both set. The main and out lanes
        // are all restrict pointers and must not overlap.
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

    // Reads sum before writing it, so the lane must already hold values for first..end, either
    // zeroed or written by startLane.
    TAVRIN_LANE_CLONES void addLane (float* __restrict sum, float g, const float* __restrict in, int first, int end) noexcept
    {
        for (int i = first; i < end; ++i)
            sum[i] += g * in[i];
    }

   #if TAVRIN_CORE_SSE && defined (__GNUC__) && defined (__x86_64__)
    // _mm256_max_ps keeps the running maximum where a sample is not a number, as the
    // four-wide maxima do, and a maximum is exact in any order.
    __attribute__ ((target ("avx"))) int peakEight (float& peak, const float* l, const float* r, int first, int end) noexcept
    {
        auto i = first;
        // Clearing the sign bit of each lane gives the magnitude without a branch.
        const auto magnitude = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7fffffff));
        auto m = _mm256_set1_ps (peak);
        for (; i + 8 <= end; i += 8)
        {
            // The operand order matters: the instruction returns its second operand when either is
            // not a number, so m has to stand second. The loads are unaligned because first may
            // lie anywhere in the lane.
            m = _mm256_max_ps (_mm256_and_ps (_mm256_loadu_ps (l + i), magnitude), m);
            m = _mm256_max_ps (_mm256_and_ps (_mm256_loadu_ps (r + i), magnitude), m);
        }
        // Folds the upper four lanes onto the lower four, then the scalar maxima below reduce
        // those to one value.
        const auto four = _mm_max_ps (_mm256_castps256_ps128 (m), _mm256_extractf128_ps (m, 1));
        alignas (16) std::array<float, 4> lanes;
        _mm_store_ps (lanes.data(), four);
        peak = juce::jmax (juce::jmax (lanes[0], lanes[1]), juce::jmax (lanes[2], lanes[3]));
        return i;
    }
   #else
    // Consumes nothing: returning first leaves the whole span to the caller's narrower loops.
    int peakEight (float&, const float*, const float*, int first, int) noexcept { return first; }
   #endif

    // Each stage hands its index to the next. With AVX and a span of 0..31, the eight-wide loop
    // stops at 24, the four-wide one at 28, and the scalar loop takes 28, 29 and 30.
    float peakOf (float peak, const float* l, const float* r, int first, int end) noexcept
    {
        auto i = first;
       #if TAVRIN_CORE_SSE && defined (__GNUC__) && defined (__x86_64__)
        if (CpuFeatures::hasAvx && end - first >= 8)
            i = peakEight (peak, l, r, first, end);
       #endif
       #if TAVRIN_CORE_SSE
        // Tests the whole span, not what remains after the eight-wide loop. With fewer than four
        // samples left the loop below does not run, and folding four copies of peak gives peak
        // back.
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
        // The running peak stands first in jmax: a comparison with a value that is not a number is
        // false, so such a sample leaves the peak as it was.
        for (; i < end; ++i)
            peak = juce::jmax (peak, std::abs (l[i]), std::abs (r[i]));
        return peak;
    }
}

namespace
{
    /** Source routes: Global Flt, Main, Bus 1, Bus 2, Direct (and anything above). */
    int routeBus (int route) noexcept
    {
        switch (route)
        {
            case 0: return VoiceMix::busGlobalFilter;
            case 1: return VoiceMix::busMain;
            case 2: return VoiceMix::bus1;
            case 3: return VoiceMix::bus2;
            // Negative route values land here too.
            default: return VoiceMix::busDirect;
        }
    }

    using SoleOut = VoiceMix::SoleOut;

    /** One sample of soleOut; the peaks as peakOf takes them. */
    inline void soleSample (const SoleOut& a, int i, float& sourcePeak, float& voicePeak) noexcept
    {
        // firstIndex places the span within the sub-block's ramp, since the pointers start at the
        // span while the ramp counts from the sub-block.
        const auto level = a.start + (float) (a.firstIndex + i + 1) * a.step;
        const auto g = a.w != nullptr ? a.w[i] * level : level;
        const auto bl = 0.0f + g * a.inL[i], br = 0.0f + g * a.inR[i];
        // The source's peak is taken after its level but before the output gain; the voice's peak
        // below is taken after both.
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
        // Every lane starts from the peak so far, so the folded result cannot fall below it, and a
        // count under eight returns both peaks unchanged.
        auto ms = _mm256_set1_ps (sourcePeak), mv = _mm256_set1_ps (voicePeak);
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            // Multiply and add stay separate instructions; a fused one would round once instead of
            // twice and part from soleSample.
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
            // With firstIndex 0 the lanes go from 1..8 to 9..16, matching the i + 1 of the scalar
            // ramp.
            index = _mm256_add_ps (index, eight);
        }
        sourcePeak = largestOfEight (ms);
        voicePeak = largestOfEight (mv);
        return i;
    }
   #endif

}

void VoiceMix::updateStripRouting (const VoiceParamRefs& params) noexcept
{
    // Solo has to be known over all strips before any strip can be judged, hence the separate
    // first pass.
    bool anySolo = false;
    for (const auto& strip : params.strips)
        anySolo = anySolo || ParamRead::on (strip.solo);

    for (size_t s = 0; s < routing.size(); ++s)
    {
        const auto& strip = params.strips[s];
        auto& r = routing[s];
        // Mute wins over the strip's own solo, yet a muted strip's solo still silences the others:
        // with one strip both muted and soloed and no other solo, all six are silent.
        r.silenced = ParamRead::on (strip.mute) || (anySolo && ! ParamRead::on (strip.solo));
        r.bus = routeBus (ParamRead::index (strip.route));
        r.followsEnv = ParamRead::on (strip.env);
    }
}

// Reads through the matrix's current sums, so the modulation step must have run first. Oscillator
// levels are not read here; they reach planStrips as an argument.
void VoiceMix::readMixValues (const Inputs& in) noexcept
{
    const auto& params = in.params;
    reads.fmAmount = in.modulated (params.fmAmount);
    reads.fmAB = in.modulated (params.fmAB);
    reads.amBA = in.modulated (params.amBA);
    reads.subLevel = in.modulated (params.subLevel);
    reads.noiseLevel = in.modulated (params.noiseLevel);
    reads.ringLevel = in.modulated (params.ringLevel);
    for (size_t s = 0; s < reads.sends.size(); ++s)
        reads.sends[s] = { in.modulated (params.strips[s].send1), in.modulated (params.strips[s].send2) };
}

void VoiceMix::planStrips (const std::array<float, 3>& oscLevel, const std::array<bool, 5>& keyEnabled, bool ringOn) noexcept
{
    // The two index orders differ: keyEnabled runs Sub, A, B, C, Noise while targets follow strip
    // order, so the subscripts are crossed on purpose. The ring has no key map entry and depends
    // on its switch alone.
    auto& targets = plan.targets;
    targets[srcA] = keyEnabled[1] ? oscLevel[0] : 0.0f;
    targets[srcB] = keyEnabled[2] ? oscLevel[1] : 0.0f;
    targets[srcC] = keyEnabled[3] ? oscLevel[2] : 0.0f;
    targets[srcSub] = keyEnabled[0] ? reads.subLevel : 0.0f;
    targets[srcNoise] = keyEnabled[4] ? reads.noiseLevel : 0.0f;
    targets[srcRing] = ringOn ? reads.ringLevel : 0.0f;

    for (size_t s = 0; s < plan.mix.size(); ++s)
    {
        const auto& r = routing[s];
        auto& m = plan.mix[s];
        m.silenced = r.silenced;
        // Zeroes the target but not the remembered level, so a strip muted mid-note fades over the
        // next ramp instead of cutting: from 0.8 over 32 samples the step is -0.025.
        if (m.silenced)
            targets[s] = 0.0f;
        m.bus = r.bus;
        m.followsEnv = r.followsEnv;
        m.send1 = reads.sends[s][0];
        m.send2 = reads.sends[s][1];
    }
}

void VoiceMix::setupSub (const Inputs& in, const SubInputs& sub, const VoiceReads& voice) noexcept
{
    const auto& params = in.params;
    const auto subOn = ParamRead::on (params.subOn);
    // levelMemory still holds the end of the previous ramp, because rampLevels runs later. A level
    // dropping from 0.5 to 0 therefore keeps the sub sounding for one more sub-block to fade out,
    // and it falls silent in the next.
    subSounds = subOn && (plan.targets[srcSub] > 0.0f || levelMemory[srcSub] > 0.0f || sub.keyWarpOut);
    // subOutput outlives the sub-block and is read by the warps, so a stale last sample would go
    // on feeding them as a constant.
    if (! sub.keyEnabled && ! sub.keyWarpOut)
        subOutput = 0.0f;
    subIncrementNow = 0.0;
    subPanNow = {};
    if (subSounds)
    {
        // Its pitch and pan as the last sub-block made them, while nothing they come from moved.
        auto& r = subReads;
        if (! in.holds (subReadsSerial))
        {
            const auto ctl = sub.ctlTargeted;
            // The octave is rounded to whole steps after modulation: coarse 7 with octave -1.2
            // gives 7 - 12 = -5 semitones before the control and the transpose are added.
            const auto pitch = in.modulated (params.subCoarse) + 12.0f * (float) juce::roundToInt (in.modulated (params.subOct))
                               + (ctl ? sub.ctlPitch : 0.0f) + sub.keyTranspose;
            // Converts Hz to cycles per sample, capped at 0.45. Below half a cycle, polyBlep's two
            // edge regions (t < dt and t > 1 - dt) cannot overlap, and renderSub's single
            // subtraction is enough to wrap the phase.
            r.increment = juce::jmin (voice.pitchToFrequency (pitch, subPitchMemo) / sub.sampleRate, 0.45);
            const auto pan = pannedBy (juce::jlimit (-1.0f, 1.0f, in.modulated (params.subPan) + (ctl ? sub.ctlPan : 0.0f)), pans[0]);
            r.panLeft = pan.left;
            r.panRight = pan.right;
        }
        subReadsSerial = in.serial;
        subIncrementNow = r.increment;
        subPanNow = { r.panLeft, r.panRight };
    }
    else
    {
        // holds refuses an even serial, so 0 forces a fresh read when the sub sounds again. It is
        // needed because modulationKept speaks for the last step only, and earlier changes may
        // have passed unread during the silence.
        subReadsSerial = 0;
    }
}

void VoiceMix::soleOut (const SoleOut& a, int count, float& sourcePeak, float& voicePeak) noexcept
{
    auto i = 0;
   #if TAVRIN_CORE_SSE && defined (__GNUC__) && defined (__x86_64__)
    if (CpuFeatures::hasAvx)
        i = soleEight (a, count, sourcePeak, voicePeak);
   #endif
    // Takes up where the vector loop stopped, with the same i for pointers and ramp: of 30
    // samples, 24 go eight wide and 6 go here.
    for (; i < count; ++i)
        soleSample (a, i, sourcePeak, voicePeak);
}

void VoiceMix::prefetchNoteStart() const noexcept
{
    // The smoother, the ramps' flag, the sub's phase and output and the DC blockers.
    CachePrefetch::object (rampsPrimed);
    CachePrefetch::object (exprGainSmoothed);
    // Spans the members declared from subPhase up to pans, so it depends on their order in the
    // class.
    CachePrefetch::span (&subPhase, &pans);
    CachePrefetch::object (subOutput);
}

void VoiceMix::prefetchFirstRender() const noexcept
{
    constexpr size_t scopeBlock = 64;
    // Reaches from the object's start to the scope ring, which covers the other members because
    // scope is declared last.
    CachePrefetch::span (this, &scope);
    if (scopeWanted)
        for (size_t ch = 0; ch < 2; ++ch)
            CachePrefetch::bytes (scope.data() + ch * scopeLength + (scopeWrite & (scopeLength - 1)), scopeBlock * sizeof (float));
}

#undef TAVRIN_LANE_CLONES
#undef TAVRIN_CORE_SSE
