/*
 * Turns a type index and four controls into per-sample stereo filtering. `setParameters` does the
 * costly maths at control rate and leaves coefficients in members; `processSample` applies the
 * common drive stage and hands the sample to the algorithm of the type's family. Both channels
 * share the write positions, oscillator phases and hold timer, which is why only `advance` moves
 * them, once per frame. The delay lines live in one block carved up by `prepare`, and two bit
 * masks track them: `linesWritten` tells `reset` what to clear, `linesCommitted` tells
 * `commitLines` what is already done.
 */
#include "engine/filter/MultiFilter.h"

#include "engine/CachePrefetch.h"

#include <algorithm>
#include <cmath>

using FilterSaturators::softClip;

namespace
{
constexpr float twoPi = 6.28318530717959f;
constexpr float pi = 3.14159265358979f;

/** The smallest power of two strictly greater than n. */
int powerOfTwoAbove (int n) noexcept
{
    // Strictly greater, so 4096 gives 8192. The power of two lets `advance` and `readDelay` wrap
    // positions with a bit mask instead of a modulo.
    int size = 1;
    while (size <= n)
        size <<= 1;
    return size;
}
} // namespace

// The drawn bands start from the flat defaults, so they are valid even if `setDrawSvfNodes` is
// never called. The delay lines stay null until `prepare`.
MultiFilter::MultiFilter()
{
    resetDrawSvfNodes (drawSnapshots);
}

//==============================================================================
void MultiFilter::prepare (double sampleRateHz)
{
    jassert (sampleRateHz > 0.0);
    // Where the assertion is compiled out, a zero, negative or NaN rate falls back to 44100,
    // because every coefficient divides by it.
    sampleRate = sampleRateHz > 0.0 ? sampleRateHz : 44100.0;

    const auto fs = sampleRate;
    // At 44100 Hz: 2450 + 7 rounds up to 4096, 2205 + 7 to 4096 and 5733 + 7 to 8192. The comb
    // line thus holds a whole period of the lowest cutoff, 20 Hz or 2205 samples.
    combSize = powerOfTwoAbove (7 + (int) (fs / 18.0));
    diffuseSize = powerOfTwoAbove (7 + (int) (0.05 * fs));
    longSize = powerOfTwoAbove (7 + (int) (0.13 * fs));

    // Per channel: one comb line, ten diffusion-length lines (sets A and B, two reverb
    // all-passes) and four long lines, all in one block.
    const auto perChannel = (size_t) combSize + 10 * (size_t) diffuseSize + 4 * (size_t) longSize;
    lineMemory.allocate (2 * perChannel * sizeof (float));
    // The new block has no committed lines yet, so the old record must go or `commitLines` would
    // skip them.
    linesCommitted = 0;

    for (size_t c = 0; c < 2; ++c)
    {
        // `p` walks through the channel's share in the order comb, A, B, reverb all-passes, long
        // combs. The number of lines taken here must match the factors 1, 10 and 4 in
        // `perChannel`, or channel 1 would run past the block.
        auto* p = lineMemory.as<float>() + c * perChannel;
        auto& l = lines[c];
        l.comb = p;
        p += combSize;

        for (int j = 0; j < 4; ++j, p += diffuseSize)
            l.diffuseA[j] = p;
        for (int j = 0; j < 4; ++j, p += diffuseSize)
            l.diffuseB[j] = p;
        for (int j = 0; j < 2; ++j, p += diffuseSize)
            l.reverbAllpass[j] = p;
        for (int j = 0; j < 4; ++j, p += longSize)
            l.longComb[j] = p;
    }

    // One-pole coefficients of the form 1 - exp(-2 pi f / fs); 157.07964 is 2 pi x 25 Hz. They
    // depend on the rate alone, so they are set here and not in `setParameters`.
    bassCoef = 1.0f - std::exp (-691.1504f / (float) fs);
    rumbleCoef = 1.0f - std::exp (-157.07964f / (float) fs);
    // Zeroed before `reset` so that it skips clearing: the block is new, and `linesRun` still
    // counts frames of the old one.
    linesWritten = 0;
    // -1 lies outside 0..1, so the next `setParameters` recomputes the cached terms, some of which
    // depend on the sample rate.
    cachedVar = cachedResonance = -1.0f;
    reset();
}

uint8_t MultiFilter::linesOfType (int typeIndex) noexcept
{
    // The diffusion family's types each write their own lines (MultiFilterDiffusionTypes.cpp);
    // the comb and phase family writes the comb line.
    switch (typeIndex)
    {
        case 29:  return diffuseALines;                  // "Diffusor"
        case 110: return diffuseALines | diffuseBLines;  // "Diffusor II"
        case 30:  return longLines | allpassLines;       // "Reverb"
        case 94:  return longLines;                      // "Combs"
        case 95:  return diffuseALines;                  // "Allpasses"
        default:  break;
    }
    // A diffusion type without a case above counts as writing every line, which costs extra
    // clearing but leaves no old samples behind. Types of families without lines also get
    // `combLines` here, so callers test the family first.
    return FilterTypes::info (typeIndex).family == FilterFamily::diffusion ? allLines : combLines;
}

void MultiFilter::commitLines (int typeIndex, LazyZeroMemory::Populate populate) noexcept
{
    // The range test has to come first, because `info` clamps: index 200 would otherwise commit
    // the lines of type 118.
    if (typeIndex < 0 || typeIndex >= FilterTypes::count || lineMemory.data() == nullptr)
        return;
    const auto typeFamily = FilterTypes::info (typeIndex).family;
    if (typeFamily != FilterFamily::combAndPhase && typeFamily != FilterFamily::diffusion)
        return;

    // Only the missing lines remain: after type 29 has committed set A (2), type 110 (2 | 4) asks
    // just for set B (4).
    const auto wanted = (uint8_t) (linesOfType (typeIndex) & ~linesCommitted);
    if (wanted == 0)
        return;
    // Recorded only once every line is committed: a later call tries again.
    auto committed = true;
    const auto commitLine = [this, populate, &committed] (const float* line, int length)
    {
        // The commit call stands left of the `&&`, so one failed line does not keep the remaining
        // lines from being tried.
        committed = lineMemory.commit ((size_t) (line - lineMemory.as<float>()) * sizeof (float),
                                       (size_t) length * sizeof (float), populate)
                    && committed;
    };
    for (const auto& l : lines)
    {
        if ((wanted & combLines) != 0)
            commitLine (l.comb, combSize);
        if ((wanted & diffuseALines) != 0)
            for (const auto* line : l.diffuseA)
                commitLine (line, diffuseSize);
        if ((wanted & diffuseBLines) != 0)
            for (const auto* line : l.diffuseB)
                commitLine (line, diffuseSize);
        if ((wanted & allpassLines) != 0)
            for (const auto* line : l.reverbAllpass)
                commitLine (line, diffuseSize);
        if ((wanted & longLines) != 0)
            for (const auto* line : l.longComb)
                commitLine (line, longSize);
    }
    if (committed)
        linesCommitted |= wanted;
}

void MultiFilter::reset() noexcept
{
    // Only delay-based types write the lines, each family its own, and each from the start
    // of the line on as the frames advance: a note start clears only what the last note's
    // types wrote, not most of a megabyte (nor its pages that were never written).
    if (linesWritten != 0)
    {
        // The + 1 covers the current frame, which may be written but not yet advanced: after 100
        // calls of `advance`, positions 0 to 100 are cleared. Once the run exceeds a line's length
        // the line has wrapped, and all of it is cleared.
        const auto clear = [run = linesRun + 1] (float* line, int length) { std::fill_n (line, std::min (run, length), 0.0f); };
        for (auto& l : lines)
        {
            if ((linesWritten & combLines) != 0)
                clear (l.comb, combSize);
            if ((linesWritten & diffuseALines) != 0)
                for (auto* line : l.diffuseA)
                    clear (line, diffuseSize);
            if ((linesWritten & diffuseBLines) != 0)
                for (auto* line : l.diffuseB)
                    clear (line, diffuseSize);
            if ((linesWritten & allpassLines) != 0)
                for (auto* line : l.reverbAllpass)
                    clear (line, diffuseSize);
            if ((linesWritten & longLines) != 0)
                for (auto* line : l.longComb)
                    clear (line, longSize);
        }
    }

    // Until its next setParameters, the filter runs the type it has: its lines count as
    // written from the start.
    const auto delayType = typeInRange && (family == FilterFamily::combAndPhase || family == FilterFamily::diffusion);
    linesWritten = delayType ? linesOfType (type) : 0;
    linesRun = 0;

    for (auto* svf : { &svfMain, &svfSecond, &svfExp, &svfFormant1, &svfFormant2, &svfFormant3 })
        svf->reset();

    channels = {};
    // The positions must restart together with `linesRun`, since the partial clearing above relies
    // on writes beginning at index 0.
    combPos = diffusePos = longPos = 0;
    ringPhase1 = ringPhase2 = 0.0;
    holdCountdown = 0.0;
    holdTrigger = true;
    drawSettingsKey = -1.0f;
}

void MultiFilter::prefetchNoteStart() const noexcept
{
    // The spans run from one member to another, so they depend on the declaration order in the
    // header. Moving or inserting members changes what gets prefetched.
    CachePrefetch::span (this, &diffusorDelay);
    CachePrefetch::span (&svfMain, &lineMemory);
    CachePrefetch::span (&linesWritten, &drawSnapshots);
    CachePrefetch::object (drawSettingsKey);
}

//==============================================================================
void MultiFilter::setParameters (int typeIndex, float cutoffHz, float resonance01, float driveAmount, float var01) noexcept
{
    const auto fs = (float) sampleRate;

    type = typeIndex;
    // A NaN cutoff fails both comparisons and comes through as NaN, as do NaN values in the two
    // clamps below; the checks further down replace them.
    cutoff = cutoffHz < 20.0f ? 20.0f : std::min (cutoffHz, 0.45f * fs);
    resonance = std::clamp (resonance01, 0.0f, 1.0f);
    var = std::clamp (var01, 0.0f, 1.0f);
    drive = driveAmount;
    // Drive counts in units of 24 dB: 1 gives 10^1.2, a gain of about 15.8. A NaN drive fails the
    // comparison and gives 0.
    driveGain = 24.0f * drive > -100.0f ? std::pow (10.0f, 24.0f * drive / 20.0f) : 0.0f;
    driveOn = drive > 0.001f;

    // NaN controls would poison every state; treat them as the bottom of their range.
    if (std::isnan (cutoffHz))
        cutoff = 20.0f;
    if (std::isnan (resonance01))
        resonance = 0.0f;
    if (std::isnan (var01))
        var = 0.0f;
    // A drive above about 32 overflows the float gain to infinity; zero makes `driveOutScale` zero
    // too.
    if (! std::isfinite (driveGain))
        driveGain = 0.0f;

    // `info` clamps the index, so an invalid type still gets a valid row and family. This flag is
    // what keeps that family from running.
    typeInRange = type >= 0 && type < FilterTypes::count;
    const auto& info = FilterTypes::info (type);
    family = info.family;
    driveStageOn = driveOn && ! (typeInRange && info.drivesInternally);
    // Make-up level after the saturator: 1.2 at unity gain, falling to 0.4 at a gain of 3 and
    // staying there. The test avoids a division by zero.
    driveOutScale = driveGain > 0.0f ? 1.2f / std::min (driveGain, 3.0f) : 0.0f;

    // The order matters: `setupStateVariables` reads the spread and damping values that the two
    // calls before it refresh.
    updateVarTerms();
    updateResonanceTerms();
    setupStateVariables();

    // The bilinear prewarp of the cutoff. At 1000 Hz and 44100 Hz, t is about 0.0714, which gives
    // a `ladderGain` of 0.0666 and an `allpassCoef` of -0.867.
    const auto t = std::tan (pi * std::min (cutoff, 0.45f * fs) / fs);
    onePoleCoef = 1.0f - std::exp (-twoPi * cutoff / fs);
    ladderGain = t / (1.0f + t);
    allpassCoef = (t - 1.0f) / (t + 1.0f);
    cutoffDelay = clampDelay (fs / cutoff, combSize);

    if (typeInRange && (family == FilterFamily::combAndPhase || family == FilterFamily::diffusion))
    {
        setupDelayTimes();
        // Added to the mask, not assigned: after a type change within a note, the earlier type's
        // lines still hold samples that the next `reset` has to clear.
        linesWritten |= linesOfType (type);
    }

    if (type == FilterTypes::drawSvfType)
    {
        // With a cutoff of at least 20 the key is 140 or more, so the -1 set by `reset` and
        // `setDrawSvfNodes` always forces a rebuild.
        const auto key = 7.0f * cutoff + 1000.0f * var + 13.0f * resonance;

        if (std::abs (key - drawSettingsKey) >= 0.001f)
        {
            drawSettingsKey = key;
            rebuildDrawnBiquads();
        }
    }
}

void MultiFilter::updateVarTerms() noexcept
{
    if (var == cachedVar)
        return;

    cachedVar = var;
    const auto fs = (float) sampleRate;
    // From var 0 to 1 the low-pass corner falls from 18000 to 450 Hz and the high-pass corner
    // below rises from 20 to 1200 Hz, both exponentially. The gain runs from -24 to +24 dB, with
    // unity at 0.5.
    varLowCoef = 1.0f - std::exp (-twoPi * std::pow (0.025f, var) * 18000.0f / fs);
    varHighCoef = 1.0f - std::exp (-twoPi * 20.0f * std::pow (60.0f, var) / fs);
    const auto varGainDb = 48.0f * var - 24.0f;
    varGain = varGainDb > -100.0f ? std::pow (10.0f, varGainDb / 20.0f) : 0.0f;
    spreadFactor = std::exp2 (2.5f * var + 0.5f);
    // Halves round to the even neighbour: 5 x 0.1 gives 0 and 5 x 0.3 gives 2.
    phaserStages = 2 * (int) std::nearbyint (5.0f * var) + 2;
    // Runs from 65536 at var 0 down to 4 at var 1.
    holdSteps = std::exp2 (14.0f * (1.0f - var) + 2.0f);
}

void MultiFilter::updateResonanceTerms() noexcept
{
    if (resonance == cachedResonance)
        return;

    cachedResonance = resonance;
    resonancePow = std::pow (resonance, 0.85f);
    svfDamping = FilterSvf::dampingFor (resonance);
    eqDamping = FilterSvf::dampingFor (0.55f * resonance);
    morphDamping = FilterSvf::dampingFor (0.6f * resonance);
    expDamping = svfDamping;
}

void MultiFilter::setupStateVariables() noexcept
{
    const auto fs = sampleRate;
    const auto u = spreadFactor;

    switch (type)
    {
        // The two stages sit symmetrically around the cutoff in pitch: at 1000 Hz and var 0 the
        // spread is 1.414, giving 707 and 1414 Hz.
        case 16: case 17: case 20: case 48: case 50:
            svfMain.setupDamped (cutoff / u, svfDamping, fs);
            svfSecond.setupDamped (cutoff * u, svfDamping, fs);
            break;

        // Here, and in the next case, the main stage stays at the cutoff and only the second
        // moves, upwards here and downwards there.
        case 18:
            svfMain.setupDamped (cutoff, svfDamping, fs);
            svfSecond.setupDamped (cutoff * u, svfDamping, fs);
            break;

        case 19:
            svfMain.setupDamped (cutoff, svfDamping, fs);
            svfSecond.setupDamped (cutoff / u, svfDamping, fs);
            break;

        case 26: case 99: case 100:
            setupFormants();
            break;

        case 101:
        {
            // The spread runs from about 1.15 to 4.59, separate from `spreadFactor`. The resonance
            // control has no part in this set-up.
            const auto w = std::exp2 (2.0f * var + 0.2f);
            svfMain.setup (cutoff / w, 0.0f, fs);
            svfSecond.setup (cutoff * w, 0.0f, fs);
            break;
        }

        case 109:
            setupDjMixer();
            break;

        default:
        {
            // The shelves and the band equaliser use a tamer main stage, and the second
            // stage of the 24 dB three-way morphs rings less than the first. Both stages
            // share one cutoff here, so one tan serves both.
            const auto isEq = type == 88 || type == 89 || type == 91;
            const auto isMorph24 = type == 52 || type == 54 || type == 56 || type == 58;
            svfMain.setupDamped (cutoff, isEq ? eqDamping : svfDamping, fs);
            // Reuses `svfMain.g`, so the main stage must be set up first.
            svfSecond.setCoefficients (svfMain.g, isMorph24 ? morphDamping : svfDamping);
            break;
        }
    }
}

float MultiFilter::clampDelay (float delaySamples, int length) noexcept
{
    // The margin of 4 leaves room for the interpolated read, which also takes the sample after the
    // one it lands on; 4096 allows up to 4092.
    return std::clamp (delaySamples, 1.0f, (float) (length - 4));
}

//==============================================================================
float MultiFilter::processSample (int channel, float input) noexcept
{
    jassert (channel == 0 || channel == 1);
    // Keeps the index inside the two-channel arrays even where the assertion is compiled out.
    const auto c = channel & 1;
    auto x = FilterSaturators::flushTiny (input);

    if (driveStageOn)
        x = softClip (driveGain * x) * driveOutScale;

    auto y = x;

    if (typeInRange)
    {
        switch (family)
        {
            case FilterFamily::ladder:        y = processLadderFamily (c, x); break;
            case FilterFamily::stateVariable: y = processStateVariableFamily (c, x); break;
            case FilterFamily::shaped:        y = processShapedFamily (c, x); break;
            // Without line memory, as before `prepare`, the two delay families pass the driven
            // input through instead of writing to null pointers.
            case FilterFamily::combAndPhase:  y = linesReady() ? processCombFamily (c, x) : x; break;
            case FilterFamily::diffusion:     y = linesReady() ? processDiffusionFamily (c, x) : x; break;
            case FilterFamily::modulation:    y = processModulationFamily (c, x); break;
            case FilterFamily::drawn:         y = processDrawnFamily (c, x); break;
        }
    }

    channels[(size_t) c].lastOutput = y;
    return y;
}

void MultiFilter::advance() noexcept
{
    // Stops at the longest line, since by then every line has wrapped and counting on would only
    // risk overflow.
    linesRun += linesRun < longSize ? 1 : 0;
    combPos = (combPos + 1) & (combSize - 1);
    diffusePos = (diffusePos + 1) & (diffuseSize - 1);
    longPos = (longPos + 1) & (longSize - 1);

    ringPhase1 += (double) cutoff / sampleRate;
    if (ringPhase1 >= 1.0)
        ringPhase1 -= 1.0;

    // The second oscillator runs at 1.5 to 6 times the cutoff: at 1000 Hz and var 0.5 it is 3750
    // Hz.
    ringPhase2 += (double) cutoff * 1.5 * (1.0 + 3.0 * (double) var) / sampleRate;
    if (ringPhase2 >= 1.0)
        ringPhase2 -= 1.0;

    holdCountdown -= 1.0;
    holdTrigger = holdCountdown <= 0.0;

    // The period is added to the remainder rather than assigned, so fractions carry over: at 1000
    // Hz and 44100 Hz it is 22.05 samples, giving holds of 22 with an occasional 23.
    if (holdTrigger)
        holdCountdown += std::max (sampleRate / (2.0 * (double) cutoff), 1.0);
}

void MultiFilter::tick (float& sample0, float& sample1) noexcept
{
    sample0 = processSample (0, sample0);
    sample1 = processSample (1, sample1);
    advance();
}

void MultiFilter::setDrawSvfNodes (const DrawSvfNode* nodes) noexcept
{
    jassert (nodes != nullptr);

    // Copies `nodeCount` nodes, so the caller's array must hold that many but need not outlive the
    // call.
    if (nodes != nullptr)
        std::copy (nodes, nodes + DrawSvfNode::nodeCount, drawSnapshots.begin());
    else
        resetDrawSvfNodes (drawSnapshots);

    // The running biquads stay as they are until the next `setParameters` with the drawn type sees
    // the changed key.
    drawSettingsKey = -1.0f;
}
