/*
 * Resynthesises sound from a stored analysis of magnitudes and frequencies per bin. Every hop of
 * samples a frame is built: each unison voice scans to a position, gathers transposed partials
 * into bins, has the bins shaped by the spectral modes and adds them to shared half-spectra, which
 * an inverse transform overlaps into ring buffers. Between frames, samples are only read from the
 * rings and zeroed. A note start must come first, as it resets the scan positions, rings and
 * countdown and sets the seed for the phases.
 */
#include "engine/osc/SpectralOscillator.h"

#include "engine/VoicePath.h"
#include "engine/osc/BinResynthesis.h"
#include "engine/osc/SpectralPhaseDraws.h"
#include "engine/osc/SpectralWarp.h"
#include "engine/tables/SampleData.h"
#include "engine/tables/WarpModes.h"
#include "engine/voice/OscRenderSettings.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
    // Bin 0 (DC) and the last bin (Nyquist) carry nothing. inverseTransform relies on this: it
    // mirrors each bin k to fftSize - k and sets those two to zero.
    constexpr int firstBin = 1, lastBin = 1023;   ///< the bins that carry partials
    // Wrapping by mask works only while fftSize is a power of two.
    constexpr int ringMask = SpectralOscillator::fftSize - 1;
    constexpr float spectralOscillatorTwoPi = juce::MathConstants<float>::twoPi;

    /** The phase a partial of one bin's frequency gains over one hop: 2 pi x 512 / 2048. */
    constexpr float hopPhasePerBin = spectralOscillatorTwoPi * (float) SpectralOscillator::hop / (float) SpectralOscillator::fftSize;

    bool isMask (int mode) noexcept { return mode >= WarpMode::maskFirst && mode < WarpMode::vocFirst; }
    bool isVoc (int mode) noexcept { return mode >= WarpMode::vocFirst && mode < WarpMode::count; }
    bool readsSource (int mode) noexcept { return isMask (mode) || isVoc (mode); }

    // Frames lie back to back, so frame 3 starts at value 3 * bins. There is no range check here;
    // renderFrame compares the sizes before anything reads through this.
    const float* frameOf (const std::vector<float>& values, int frame) noexcept
    {
        return values.data() + (size_t) frame * (size_t) SpectralOscillator::bins;
    }
}

// One zeroed block holds nearly all the buffers. The envelope and sweep tables are separate
// vectors because they start at values other than zero.
SpectralOscillator::SpectralOscillator()
    : envelope ((size_t) bins, 0.000001f), sweep ((size_t) bins, 1.0f)
{
    const auto unisonBins = (size_t) (maxUnison * bins);
    // The three terms match the spans taken below: two with a row per unison voice, twelve of one
    // row of bins and four rings. A new span must be counted here as well.
    const auto floatCount = 2 * unisonBins + 12 * (size_t) bins + 4 * (size_t) fftSize;
    zeroBlock.allocate ((size_t) fftSize * sizeof (Complex) + floatCount * sizeof (float));

    sourceSpectrum = { zeroBlock.as<Complex>(), (size_t) fftSize };
    auto* next = zeroBlock.as<float> ((size_t) fftSize * sizeof (Complex));
    // Hands out the next n floats of the block and moves on, so spans never overlap.
    const auto take = [&next] (LazyZeroSpan<float>& span, size_t n)
    {
        span = { next, n };
        next += n;
    };

    take (phases, unisonBins);
    take (smearState, unisonBins);
    for (auto* span : { &amp, &ampFreq, &sideAmp, &sideAmpFreq, &sidePhase, &leftRe, &leftIm, &rightRe, &rightIm,
                        &sideRe, &sideIm, &sourceMag })
        take (*span, (size_t) bins);
    for (auto* span : { &outLeft, &outRight, &outSide, &sourceRing })
        take (*span, (size_t) fftSize);
    // Holds only if the spans taken use up exactly the floats counted above.
    jassert (next == zeroBlock.as<float>() + zeroBlock.size() / sizeof (float));
}

//==============================================================================
void SpectralOscillator::startNote (juce::Random& random, int voices, float uniStart, int frameCount) noexcept
{
    // Every unison voice's phases come from the generator in order, 1025 draws each. They
    // are drawn when a frame first resynthesises the voice (at the note's first sample when
    // there is an analysis to read): until then nothing reads them.
    noteSeed = phaseSeed = (uint64_t) random.getSeed();
    drawnVoices = 0;
    if (VoicePath::plain)
        drawPhases (maxUnison);
    // The generator skips the draws of all possible voices, however many are used. What it yields
    // after this therefore doesn't depend on the unison count or on when the phases are drawn.
    random.setSeed ((juce::int64) SpectralPhaseDraws::skip (noteSeed, (uint64_t) phases.size()));

    // A voice that played another note keeps nothing of it: its tail and its smeared
    // spectrum would otherwise sound in the new note. The rings hold only zeros until a
    // frame adds to them, and smear memory is written only by the unison voices a frame
    // smeared; the rest is still zero.
    if (ringsWritten || VoicePath::plain)
    {
        std::fill (outLeft.begin(), outLeft.end(), 0.0f);
        std::fill (outRight.begin(), outRight.end(), 0.0f);
        std::fill (outSide.begin(), outSide.end(), 0.0f);
        ringsWritten = false;
    }
    // smearedVoices is one more than the highest voice smeared, so the rows beyond it need no
    // clearing.
    const auto smeared = VoicePath::plain ? smearState.size() : (size_t) (smearedVoices * bins);
    std::fill (smearState.begin(), smearState.begin() + (long) smeared, 0.0f);
    smearedVoices = 0;
    readIndex = 0;
    // A countdown of zero makes the first renderSample call build a frame before it reads the
    // rings.
    frameCountdown = 0;

    for (int l = 0; l < maxUnison; ++l)
        specPosition[(size_t) l] = l < voices ? (double) unisonSpreadPosition (l, voices) * (double) uniStart * 0.25 * (double) frameCount
                                              : 0.0;
}

void SpectralOscillator::drawPhases (int voices) noexcept
{
    // Voices that already have phases must keep them, because the sounding partials continue from
    // there. Only voices added since the last draw get new ones.
    if (voices <= drawnVoices)
        return;
    // The returned seed carries on the sequence: drawing 2 voices and later 3 more gives the same
    // phases as drawing 5 at once.
    phaseSeed = SpectralPhaseDraws::draw (phaseSeed, phases.data() + (size_t) (drawnVoices * bins), (voices - drawnVoices) * bins);
    drawnVoices = voices;
}

// For a voice not drawn yet, the phase is computed from the note's untouched seed at the index it
// would be stored under, so the caller sees no difference.
float SpectralOscillator::binPhase (int u, int k) const noexcept
{
    if (u < drawnVoices)
        return phases[(size_t) (u * bins + k)];
    return SpectralPhaseDraws::phaseAt (noteSeed, (uint64_t) (u * bins + k));
}

SpectralOscillator::Output SpectralOscillator::renderSample (const OscRenderSettings& s, const SampleData& data, double sampleRate,
                                                             SpectralTransform& transform, float amount1, float amount2,
                                                             float source1, float source2) noexcept
{
    // The amounts change per sample but are used per frame: frameModes picks up the values stored
    // last.
    warpAmount1 = amount1;
    warpAmount2 = amount2;

    // There is one source ring for both slots. When both slots need a source, slot 1's is
    // recorded.
    if (readsSource (s.warp1Mode) || readsSource (s.warp2Mode))
    {
        sourceRing[(size_t) sourceWrite] = readsSource (s.warp1Mode) ? source1 : source2;
        sourceWrite = (sourceWrite + 1) & ringMask;
    }

    // The frame must be added before the read below, because its first value belongs to the
    // current read position.
    if (frameCountdown <= 0)
    {
        renderFrame (s, data, sampleRate, transform);
        frameCountdown = hop;
    }

    const auto i = (size_t) readIndex;
    const auto left = outLeft[i], right = outRight[i], side = outSide[i];
    // Each entry is zeroed once it is read, since frames add to the rings; a value left behind
    // would sound again one ring length later.
    outLeft[i] = outRight[i] = outSide[i] = 0.0f;
    readIndex = (readIndex + 1) & ringMask;
    --frameCountdown;

    // With several voices, the gains were already applied per voice when the frame was built.
    if (multiVoice)
        return { left, right };

    const auto gainLeft = s.gainLeft[0], gainRight = s.gainRight[0];
    if (stereo)
    {
        // The pan acts as a balance between the two channels.
        const auto g = std::max ({ gainLeft, gainRight, 0.001f });
        // Dividing by the larger gain leaves the louder channel at full level: gains 0.8 and 0.4
        // become 1 and 0.5. The floor of 0.001 avoids a division by zero when both are silent.
        return { left * gainLeft / g, side * gainRight / g };
    }
    return { left * gainLeft, left * gainRight };
}

//==============================================================================
SpectralOscillator::FrameModes SpectralOscillator::frameModes (const OscRenderSettings& s) const noexcept
{
    FrameModes m;
    // A mode outside the spectral range becomes 0, which the frame code treats as an empty slot.
    auto spectral = [] (int mode) { return mode >= WarpMode::spectralFirst && mode < WarpMode::count ? mode : 0; };
    m.mode1 = spectral (s.warp1Mode);
    m.mode2 = spectral (s.warp2Mode);
    m.amount1 = juce::jlimit (0.0f, 1.0f, warpAmount1);
    m.amount2 = juce::jlimit (0.0f, 1.0f, warpAmount2);

    // The frame-wide modes take their amount from the slot that holds them, slot 2 when both do.
    for (const auto& [mode, a] : { std::pair { m.mode1, m.amount1 }, std::pair { m.mode2, m.amount2 } })
    {
        if (mode == 66) m.smear = a;
        if (mode == 70) m.gate = a;
        if (mode == 71) m.robotize = a;
        if (mode == 85) m.phaseTwist = a;
        if (isMask (mode)) m.mask = a;
        if (isVoc (mode)) m.voc = a;
    }

    // The per-bin tables follow slot 1 when both slots hold the mode.
    m.sweep = m.mode1 == 79 ? m.amount1 : (m.mode2 == 79 ? m.amount2 : -1.0f);
    // Absence is marked by -1 because an amount of 0 still counts as the mode being on.
    m.formant = m.mode1 == 86 ? m.amount1 : (m.mode2 == 86 ? m.amount2 : -1.0f);
    return m;
}

// Measures the recorded source as magnitudes relative to its loudest bin. The spectrum buffer is
// scratch space that inverseTransform overwrites later in the same frame, so only sourceMag
// outlives this call.
void SpectralOscillator::makeSourceMagnitudes (SpectralTransform& transform) noexcept
{
    const auto* w = transform.window();
    // sourceWrite points at the oldest sample, so reading from there puts the ring in time order
    // under the window.
    for (int i = 0; i < fftSize; ++i)
        sourceSpectrum[(size_t) i] = Complex (sourceRing[(size_t) ((sourceWrite + i) & ringMask)] * w[i], 0.0f);

    transform.forward (sourceSpectrum.data());

    // The tiny starting peak keeps a silent source from dividing by zero; its magnitudes simply
    // stay 0.
    auto peak = 0.000000001f;
    for (int k = 0; k < bins; ++k)
    {
        sourceMag[(size_t) k] = std::abs (sourceSpectrum[(size_t) k]);
        peak = std::max (peak, sourceMag[(size_t) k]);
    }
    for (auto& v : sourceMag)
        v /= peak;
}

// Moves voice u's scan on by one frame and folds it through the loop mode. The offset itself is
// never folded, so each call derives the position afresh from the whole distance travelled. The
// result is false when a one-shot scan has left the analysis; p is then not written.
bool SpectralOscillator::scanPosition (const OscRenderSettings& s, int u, int frames, double rate, double& p, double& len) noexcept
{
    const auto last = (double) std::max (frames - 1, 1);
    auto& offset = specPosition[(size_t) u];
    // At speed 1, equal sample rates and no spread, a scan moves one analysis frame per rendered
    // frame. A spread of 1 with a span of 0.2 makes that 1.1.
    if (s.manual)
        offset = 0.0;
    else
        offset += ((double) s.spread[(size_t) u] * (double) s.span * 0.5 + 1.0) * (double) s.spectralSpeed * rate;

    auto pos = (double) s.spectralPosition * last + offset;

    const auto ls = (double) s.loopStartFraction * last;
    // A loop is at least one frame long, which keeps the fmod calls below away from a zero
    // divisor.
    const auto le = std::max (ls + 1.0, (double) s.loopEndFraction * last);
    len = le - ls;

    if (! s.manual)
    {
        switch (s.loopMode)
        {
            case 1:
            case 4:
                // In a loop from 10 to 30, position 33 becomes 13. Positions from 0 up to the loop
                // start are left alone, so the scan can play its way in.
                if (pos >= le)
                    pos = ls + std::fmod (pos - ls, len);
                else if (pos < 0.0)
                    pos = le - std::fmod (-pos, len);
                break;

            case 2:
                if (pos < ls || pos > le)
                {
                    // Folds over a full round trip of twice the length: in a loop from 10 to 30,
                    // position 35 gives r 25 and ends at 40 + 10 - 25 = 25. fmod keeps the sign of
                    // its argument, hence the correction for negative r.
                    auto r = std::fmod (pos - ls, 2.0 * len);
                    if (r < 0.0)
                        r += 2.0 * len;
                    pos = r <= len ? ls + r : 2.0 * len + ls - r;
                }
                break;

            case 3:
                // Forward up to the loop end, then backwards again and again: with the end at 30,
                // position 35 reads 25.
                if (pos >= le)
                    pos = le - std::fmod (pos - le, len);
                break;

            default:
                // A one-shot scan that left the analysis adds nothing more.
                if (pos < 0.0 || pos > last)
                    return false;
                break;
        }
    }

    // The loop end can lie past the last frame, as it is pushed at least one frame beyond the
    // start.
    p = juce::jlimit (0.0, last, pos);
    return true;
}

//==============================================================================
void SpectralOscillator::addPartial (const Collect& c, float a, float b, float* toAmp, float* toAmpFreq, bool display) noexcept
{
    // Written as a negation so that a NaN frequency is rejected too. With b below 1023, rounding
    // to the nearest bin can't pass lastBin.
    if (! (b >= (float) firstBin && b < (float) lastBin))
        return;

    const auto& s = *c.s;
    const auto hz = b * c.binHz;
    if (hz < s.spectralLowCut || hz > s.spectralHighCut)
        return;

    // The tilt turns around 1 kHz: at a tilt of 1, 2 kHz is doubled and 500 Hz halved.
    auto g = s.spectralTilt == 0.0f ? 1.0f : std::pow (hz / 1000.0f, s.spectralTilt);
    const auto* table = c.filterTable;
    // Without a filter or display the logarithm isn't needed, so the partial is stored right away.
    if (table == nullptr && ! display)
    {
        const auto j = (size_t) (int) (b + 0.5f);
        // The second array sums frequency times amplitude, so dividing it by the first gives the
        // bin's weighted mean. Amplitude 1 at 10.0 and 3 at 10.4 make 41.2 / 4 = 10.3.
        toAmp[j] += g * a;
        toAmpFreq[j] += b * a * g;
        return;
    }

    // 0 at 20 Hz, 1 at 20 kHz
    const auto lambda = std::log (std::max (hz, 20.0f) / 20.0f) * (1.0f / std::log (1000.0f));

    if (table != nullptr)
    {
        // A cut of 0.5 reads the curve in place and other values slide it: lambda 0.6 with cut 0.7
        // reads at 0.4, entry 102 of the 256. A mix of 0 leaves the gain alone.
        const auto y = juce::jlimit (0.0f, 1.0f, lambda - (s.spectralCut - 0.5f));
        const auto i = (int) (255.0f * y);
        const auto v = table[i] + (table[std::min (i + 1, 255)] - table[i]) * (255.0f * y - (float) i);
        g *= (v - 1.0f) * s.spectralMix + 1.0f;
    }

    if (display)
    {
        // One display array sums the levels before tilt and filter, the other after them. Partials
        // above 20 kHz fall into the last band.
        const auto d = (size_t) juce::jlimit (0, displayBands - 1, (int) (64.0f * lambda));
        displayA[d] += a;
        displayB[d] += g * a;
    }

    const auto j = (size_t) (int) (b + 0.5f);
    toAmp[j] += g * a;
    toAmpFreq[j] += b * a * g;
}

namespace
{
    /** The magnitude of bin k at the read position: between the two neighbouring frames,
        then cross-faded with the frame a loop length earlier near the loop's end. */
    struct BinReader
    {
        const float* mi;
        const float* mj;
        const float* mk;   ///< the cross-fade frame, or null
        float t, wk, wm;   ///< interpolation, and the cross-fade's equal-power weights

        float at (int k) const noexcept
        {
            const auto m = mi[k] + (mj[k] - mi[k]) * t;
            return mk != nullptr ? wk * mk[k] + wm * m : m;
        }
    };

    BinReader makeReader (const std::vector<float>& magnitudes, int fi, int fj, int fk, float t, float fade) noexcept
    {
        const auto crossfade = fk >= 0;
        // A negative fk means no cross-fade. The weights' squares add up to 1: a fade of 0.25
        // gives 0.5 and about 0.866.
        return { frameOf (magnitudes, fi), frameOf (magnitudes, fj), crossfade ? frameOf (magnitudes, fk) : nullptr,
                 t, crossfade ? std::sqrt (fade) : 0.0f, crossfade ? std::sqrt (1.0f - fade) : 1.0f };
    }

    float transposed (float frequency, float rho, float stretch, float pivot, float shiftBins) noexcept
    {
        auto f = rho * frequency;
        // Stretching leaves the pivot where it is: with pivot 4 and stretch 1.5, bin 8 moves to
        // about 11.3. Frequencies at or below zero skip it, as a negative base with a fractional
        // exponent gives NaN.
        if (stretch != 1.0f && f > 0.0f)
            f = std::pow (f / pivot, stretch) * pivot;
        return f + shiftBins;
    }
}

void SpectralOscillator::collectVoice (const Collect& c, const FrameModes& modes, const SpectralAnalysis& a,
                                       const FrameRead& r, bool warps, bool display) noexcept
{
    const auto& s = *c.s;
    const auto reader = makeReader (a.magnitudes, r.fi, r.fj, r.fk, r.t, r.fade);
    // Frequencies come from the earlier frame alone; only the magnitudes are interpolated between
    // frames.
    const auto* frequencies = frameOf (a.frequencies, r.fi);

    SpectralWarpContext context;
    context.f0 = c.f0;
    context.binHz = c.binHz;
    context.ratio = c.rho;
    // A null table tells the warps that no slot uses it, so stale contents from an earlier frame
    // aren't read.
    context.envelope = modes.formant >= 0.0f ? envelope.data() : nullptr;
    context.sweep = modes.sweep >= 0.0f ? sweep.data() : nullptr;
    const auto slot1 = prepareSpectralWarp (modes.mode1, modes.amount1, context);
    const auto slot2 = prepareSpectralWarp (modes.mode2, modes.amount2, context);

    // These conditions make every gain 1 and the stretch neutral, so the loop gives what
    // addPartial would without its calls. Voice 0 feeds the display and therefore never comes
    // through here.
    if (! warps && ! display && c.filterTable == nullptr && s.spectralTilt == 0.0f && s.spectralStretch == 1.0f)
    {
        // The common frame: one partial per bin at unit gain, straight into its bin.
        const auto lowCut = s.spectralLowCut, highCut = s.spectralHighCut;
        for (int k = firstBin; k <= lastBin; ++k)
        {
            const auto m = reader.at (k);
            const auto b = c.rho * frequencies[k] + c.shiftBins;
            if (m < 0.0001f || ! (b >= (float) firstBin && b < (float) lastBin))
                continue;

            const auto hz = b * c.binHz;
            if (hz < lowCut || hz > highCut)
                continue;

            const auto j = (size_t) (int) (b + 0.5f);
            amp[j] += m;
            ampFreq[j] += b * m;
        }
        return;
    }

    if (! warps)
    {
        // One partial per bin.
        for (int k = firstBin; k <= lastBin; ++k)
        {
            const auto m = reader.at (k);
            if (m >= 0.0001f)
                addPartial (c, m, transposed (frequencies[k], c.rho, s.spectralStretch, c.pivot, c.shiftBins),
                            amp.data(), ampFreq.data(), display);
        }
        return;
    }

    for (int k = firstBin; k <= lastBin; ++k)
    {
        const auto m = reader.at (k);
        if (m < 0.0001f)
            continue;

        BinPartials partials;
        partials.magnitudes[0] = m;
        partials.frequencies[0] = transposed (frequencies[k], c.rho, s.spectralStretch, c.pivot, c.shiftBins);

        context.bin = k;
        // Peaks are judged on the earlier frame, not on the interpolated value. The strict and the
        // loose comparison together mark only the first bin of a flat top.
        context.isPeak = reader.mi[k] > reader.mi[k - 1] && reader.mi[k] >= reader.mi[k + 1];
        if (modes.mode1 != 0)
            applySpectralWarp (slot1, context, partials);
        // Slot 2 receives the partials as slot 1 left them, so swapping the modes can change the
        // sound.
        if (modes.mode2 != 0)
            applySpectralWarp (slot2, context, partials);

        for (int q = 0; q < partials.count; ++q)
            addPartial (c, partials.magnitudes[(size_t) q], partials.frequencies[(size_t) q], amp.data(), ampFreq.data(), display);
    }
}

// Gathers the second channel with the same read position, transposition and filter as the first,
// but without the per-bin warps and without feeding the display.
void SpectralOscillator::collectSide (const Collect& c, const SpectralAnalysis& a, const FrameRead& r) noexcept
{
    const auto& s = *c.s;
    const auto reader = makeReader (a.magnitudes, r.fi, r.fj, r.fk, r.t, r.fade);
    const auto* frequencies = frameOf (a.frequencies, r.fi);

    for (int k = firstBin; k <= lastBin; ++k)
    {
        const auto m = reader.at (k);
        if (m >= 0.0001f)
            addPartial (c, m, transposed (frequencies[k], c.rho, s.spectralStretch, c.pivot, c.shiftBins),
                        sideAmp.data(), sideAmpFreq.data(), false);
    }
}

// Applies the frame-wide modes to the collected bins in a fixed order: smear, gate, mask, then
// voc. Each step keeps ampFreq equal to amplitude times frequency, because the resynthesis that
// follows takes both.
void SpectralOscillator::shapeFrame (const FrameModes& modes, int u) noexcept
{
    if (modes.smear >= 0.0f)
    {
        // An amount of 0.25 keeps about 0.49 of the remembered level per frame. The limit of 0.985
        // at full amount makes sure a smeared bin still dies away.
        const auto c = std::sqrt (modes.smear) * 0.985f;
        auto* memory = smearState.data() + (size_t) (u * bins);
        smearedVoices = std::max (smearedVoices, u + 1);
        for (size_t k = firstBin; k <= lastBin; ++k)
        {
            // The mean frequency has to be taken before amp is replaced. A bin that is empty now
            // but still ringing from memory uses its own centre.
            const auto centroid = amp[k] > 0.0f ? ampFreq[k] / amp[k] : (float) k;
            const auto sigma = c * memory[k] + (1.0f - c) * amp[k];
            memory[k] = sigma;
            amp[k] = sigma;
            ampFreq[k] = centroid * sigma;
        }
    }

    if (modes.gate > 0.0f)
        spectralGate (amp.data(), ampFreq.data(), modes.gate);

    if (modes.mask >= 0.0f)
    {
        for (size_t k = firstBin; k <= lastBin; ++k)
        {
            // Gains blend from 1 to the root of the source level: a level of 0.25 at full amount
            // gives 0.5. Scaling both arrays alike leaves the frequency unchanged.
            const auto g = std::sqrt (sourceMag[k]) * modes.mask + (1.0f - modes.mask);
            amp[k] *= g;
            ampFreq[k] *= g;
        }
    }

    if (modes.voc >= 0.0f)
    {
        // The frame's envelope over 17 bins, then the source's spectrum shaped by it.
        auto sum = 0.0f;
        // A running sum of bins k - 8 to k + 8, starting with the nine that exist at k = 0. The
        // divisor stays 17 at the edges, so missing neighbours count as zero.
        for (int k = 0; k <= 8; ++k)
            sum += amp[(size_t) k];
        for (int k = 0; k < bins; ++k)
        {
            // This reuses the table of the formant mode, which collectVoice has finished with;
            // renderFrame rebuilds it for the next voice.
            envelope[(size_t) k] = sum / 17.0f;
            if (k + 9 < bins)
                sum += amp[(size_t) (k + 9)];
            if (k - 8 >= 0)
                sum -= amp[(size_t) (k - 8)];
        }

        for (size_t k = firstBin; k <= lastBin; ++k)
        {
            const auto e = sourceMag[k] * envelope[k] * 4.0f * modes.voc;
            amp[k] = (1.0f - modes.voc) * amp[k] + e;
            // The source's share has no measured frequency, so it is placed at the bin's centre.
            ampFreq[k] = (1.0f - modes.voc) * ampFreq[k] + (float) k * e;
        }
    }
}

//==============================================================================
void SpectralOscillator::renderFrame (const OscRenderSettings& s, const SampleData& data, double sampleRate,
                                      SpectralTransform& transform) noexcept
{
    const auto& mid = data.mid;
    const auto frames = mid.frameCount;
    // With no complete analysis, nothing is added and the rings play out what earlier frames left
    // in them.
    if (frames < 1 || mid.magnitudes.size() < (size_t) frames * (size_t) bins
        || mid.frequencies.size() < (size_t) frames * (size_t) bins)
        return;

    const auto n = data.left.size();
    const auto voices = juce::jlimit (1, maxUnison, s.voices);
    multiVoice = voices > 1;
    // The unison count can grow during a note, so phases are topped up at every frame.
    drawPhases (voices);

    // One read position serves both channels, so the side analysis must match the mid one in
    // frames and size.
    const auto sideReady = data.side.frameCount == frames && data.side.magnitudes.size() == mid.magnitudes.size()
                           && data.side.frequencies.size() == mid.frequencies.size();
    const auto nowStereo = voices == 1 && data.right.size() == n && sideReady;
    // When the layout changes, the second ring and its phases belong to an earlier stretch of
    // sound and would leak into the new one.
    if (nowStereo != stereo)
    {
        std::fill (outSide.begin(), outSide.end(), 0.0f);
        std::fill (sidePhase.begin(), sidePhase.end(), 0.0f);
        stereo = nowStereo;
    }
    if (stereo)
    {
        std::fill (sideRe.begin(), sideRe.end(), 0.0f);
        std::fill (sideIm.begin(), sideIm.end(), 0.0f);
    }

    const auto modes = frameModes (s);
    // The source is measured once, ahead of the voices that share it.
    if (modes.mask >= 0.0f || modes.voc >= 0.0f)
        makeSourceMagnitudes (transform);

    std::fill (leftRe.begin(), leftRe.end(), 0.0f);
    std::fill (leftIm.begin(), leftIm.end(), 0.0f);
    if (multiVoice)
    {
        std::fill (rightRe.begin(), rightRe.end(), 0.0f);
        std::fill (rightIm.begin(), rightIm.end(), 0.0f);
    }

    const auto sr = (float) sampleRate;
    Collect c;
    c.s = &s;
    // Converts to bins: at 48 kHz, 440 Hz is 440 * 2048 / 48000, about 18.8.
    c.f0 = (float) s.baseFrequency * (float) fftSize / sr;
    c.binHz = sr / (float) fftSize;
    c.shiftBins = s.spectralShift * (float) fftSize / sr;
    c.pivot = 204800.0f / sr;   // 100 Hz in bins
    c.filterTable = s.spectralCurve;

    const auto rate = data.sampleRate / sampleRate;
    const auto warps = modes.mode1 != 0 || modes.mode2 != 0;
    bool wroteMain = false, wroteSide = false;

    for (int u = 0; u < voices; ++u)
    {
        double p = 0.0, len = 1.0;
        // A voice whose scan has ended is left out of this frame, and its phases stay as they are.
        if (! scanPosition (s, u, frames, rate, p, len))
            continue;

        FrameRead r;
        r.fi = juce::jlimit (0, frames - 1, (int) p);
        r.fj = std::min (r.fi + 1, frames - 1);
        r.t = (float) (p - (double) r.fi);
        if (u == 0)
            playhead0 = (double) n * p / (double) frames;

        const auto ls = (double) s.loopStartFraction * (double) std::max (frames - 1, 1);
        const auto le = ls + len;
        // The fade can't be longer than the stretch before the loop, because its second frame is
        // read one loop length earlier.
        const auto xf = (s.loopMode == 1 || s.loopMode == 4) ? std::min ((double) s.crossfadeAmount * 0.5 * len, ls) : 0.0;
        if (xf > 0.5 && p > le - xf)
        {
            // In a loop from 10 to 30 with a fade of 5 frames, position 29 gives a fade of 0.8 and
            // a second frame of 9.
            r.fade = (float) juce::jlimit (0.0, 1.0, (p - (le - xf)) / xf);
            r.fk = juce::jlimit (0, frames - 1, (int) (p - len));
        }

        std::fill (amp.begin(), amp.end(), 0.0f);
        std::fill (ampFreq.begin(), ampFreq.end(), 0.0f);
        if (u == 0)
        {
            displayA.fill (0.0f);
            displayB.fill (0.0f);
        }
        c.rho = (float) (s.ratio[(size_t) u] * s.rootRate);

        const auto* frame = frameOf (mid.magnitudes, r.fi);
        if (modes.formant >= 0.0f)
        {
            for (int k = 0; k < bins; ++k)
            {
                auto sum = 0.0f;
                for (int q = std::max (k - 6, 0); q <= std::min (k + 6, bins - 1); ++q)
                    sum += frame[q];
                // The divisor is 13 even at the edges, and the floor keeps the envelope above
                // zero.
                envelope[(size_t) k] = std::max (sum / 13.0f, 0.000001f);
            }
        }
        if (modes.sweep >= 0.0f)
            harmSweepRatios (frame, modes.sweep, sweep.data());

        // The formant and sweep tables must be ready by now, as the warps look them up for this
        // voice's frame.
        collectVoice (c, modes, mid, r, warps, u == 0);

        if (stereo && u == 0)
        {
            std::fill (sideAmp.begin(), sideAmp.end(), 0.0f);
            std::fill (sideAmpFreq.begin(), sideAmpFreq.end(), 0.0f);
            collectSide (c, data.side, r);

            // Of the frame-wide modes, the side channel gets gate, mask and robotize; smear, voc
            // and phase twist stay with the main one.
            if (modes.gate > 0.0f)
                spectralGate (sideAmp.data(), sideAmpFreq.data(), modes.gate);

            if (modes.mask >= 0.0f)
            {
                for (size_t k = firstBin; k <= lastBin; ++k)
                {
                    const auto g = std::sqrt (sourceMag[k]) * modes.mask + (1.0f - modes.mask);
                    sideAmp[k] *= g;
                    sideAmpFreq[k] *= g;
                }
            }

            BinResynthesis::Settings side;
            side.hopPhasePerBin = hopPhasePerBin;
            side.robotize = modes.robotize;
            // The call stands before the || so that it always runs; the other way round, an
            // earlier true would skip it.
            wroteSide = BinResynthesis::advance (side, sideAmp.data(), sideAmpFreq.data(), sidePhase.data(),
                                                 sideRe.data(), sideIm.data(), nullptr, nullptr)
                        || wroteSide;
        }

        shapeFrame (modes, u);

        BinResynthesis::Settings main;
        main.hopPhasePerBin = hopPhasePerBin;
        main.phaseTwist = modes.phaseTwist;
        main.robotize = modes.robotize;
        // A single voice is built at unit gain because renderSample applies its gains per sample.
        // With several voices they are mixed here and can't be separated later.
        main.gainA = voices < 2 ? 1.0f : s.gainLeft[(size_t) u];
        main.gainB = s.gainRight[(size_t) u];
        wroteMain = BinResynthesis::advance (main, amp.data(), ampFreq.data(), phases.data() + (size_t) (u * bins),
                                             leftRe.data(), leftIm.data(),
                                             multiVoice ? rightRe.data() : nullptr, multiVoice ? rightIm.data() : nullptr)
                    || wroteMain;
    }

    if (multiVoice)
    {
        // The transform is skipped when no voice wrote anything, since it would add only zeros.
        if (wroteMain)
            inverseTransform (transform, leftRe.data(), leftIm.data(), rightRe.data(), rightIm.data(), outLeft.data(), outRight.data());
    }
    else if (stereo)
    {
        if (wroteMain || wroteSide)
            inverseTransform (transform, leftRe.data(), leftIm.data(), sideRe.data(), sideIm.data(), outLeft.data(), outSide.data());
    }
    else if (wroteMain)
    {
        inverseTransform (transform, leftRe.data(), leftIm.data(), nullptr, nullptr, outLeft.data(), nullptr);
    }
}

void SpectralOscillator::inverseTransform (SpectralTransform& transform, const float* reA, const float* imA,
                                           const float* reB, const float* imB, float* ringA, float* ringB) noexcept
{
    // Both half-spectra become real signals; packed as a + i b they share one transform,
    // the first coming out in the real part and the second in the imaginary part.
    auto* z = sourceSpectrum.data();
    z[0] = z[bins - 1] = Complex();
    for (int k = firstBin; k <= lastBin; ++k)
    {
        const auto ar = reA[k], ai = imA[k];
        const auto br = reB != nullptr ? reB[k] : 0.0f, bi = imB != nullptr ? imB[k] : 0.0f;
        // This is A + iB for the bin. The next line stores conj(A) + i conj(B) at the mirrored
        // bin, the symmetry that makes each of the two signals real.
        z[k] = Complex (ar - bi, ai + br);
        z[fftSize - k] = Complex (ar + bi, br - ai);
    }

    const auto* out = transform.inverse (z);
    const auto* w = transform.window();
    const auto scale = transform.scale();

    // Tells the next startNote that the rings hold sound and have to be cleared.
    ringsWritten = true;

    // The ring from the read position on, in the two runs either side of its end.
    const auto firstRun = fftSize - readIndex;
    auto addRun = [&] (int from, int to, int ringStart)
    {
        auto* a = ringA + ringStart;
        // Adding instead of assigning overlaps the frames: each is 2048 samples long and a new one
        // starts every 512, so up to four sound together.
        for (int i = from; i < to; ++i)
            a[i - from] += out[i].real() * scale * w[i];
        if (ringB != nullptr)
        {
            auto* b = ringB + ringStart;
            for (int i = from; i < to; ++i)
                b[i - from] += out[i].imag() * scale * w[i];
        }
    };
    // With readIndex 1536, the first 512 values go to entries 1536 to 2047 and the other 1536 to
    // the ring's beginning.
    addRun (0, firstRun, readIndex);
    addRun (firstRun, fftSize, 0);
}
