#include "engine/voice/VoiceOscBank.h"
#include "engine/voice/PhaseGrid.h"

#include "engine/EngineState.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/tables/BuiltinTables.h"
#include "engine/tables/MultiData.h"
#include "engine/tables/SampleData.h"
#include "engine/tables/WarpModes.h"
#include "engine/tables/WarpParams.h"
#include "engine/tables/WavetableNames.h"

#include <cmath>
#include <cstring>

// The once-per-sub-block set-up of an oscillator: pitch, unison detune, pans and gains,
// band-limited levels and the sample loop, so that the per-sample render only reads.

namespace
{
    /** The root note assumed until the source's own is known. */
    constexpr int sampleRootNote = 60;

    /** std::lround to an int, without the library call for the values a setting takes:
        below 2^23 the truncation and the fraction it leaves are exact. Anything else (a
        value that is not a number, or a huge one) goes to std::lround itself. */
    int voiceOscBankSetupRoundHalfAway (float x) noexcept
    {
        if (! (std::abs (x) < 8388608.0f))
            return (int) std::lround (x);

        const auto whole = (float) (int) x;
        const auto fraction = x - whole;
        return (int) whole + (fraction >= 0.5f ? 1 : (fraction <= -0.5f ? -1 : 0));
    }

    /** The detune shape of unison mode m at spread position d (-1..1) for voice k. */
    float detuneShape (int mode, float d, int k) noexcept
    {
        const auto a = std::abs (d);
        const auto sign = d < 0.0f ? -1.0f : 1.0f;

        switch (mode)
        {
            case 1: return sign * (0.65f * a * a * a + 0.35f * a);                                  // Super
            case 2: return sign * (std::exp (3.0f * a) - 1.0f) / (std::exp (3.0f) - 1.0f);         // Exp
            case 3: return sign * std::sqrt (a);                                                     // Inv
            case 4:                                                                                  // Random
            {
                if (k == 0)
                    return 0.0f;

                auto x = (uint32_t) k * 2654435761u;
                x = x ^ ((x ^ 1540483477u) >> 13) ^ 1540483477u;
                x = x * 2246822507u;
                const auto h = x ^ (x >> 16);
                return sign * (0.15f + 0.85f * (float) (h & 1023u) / 1023.0f);
            }
            default: return d;                                                                       // Linear
        }
    }

    /** The stack offset in semitones of voice k for stack choice K. */
    float stackOffset (int stack, int k) noexcept
    {
        const auto odd = (k % 2) == 1;
        switch (stack)
        {
            case 1: return odd ? 12.0f : 0.0f;
            case 2: return 12.0f * (float) (k % 3);
            case 3: return odd ? -12.0f : 0.0f;
            case 4: return -12.0f * (float) (k % 3);
            case 5: { constexpr float steps[] = { 0.0f, 12.0f, 19.0f }; return steps[k % 3]; }
            default: return 0.0f;
        }
    }
}

const SampleData* VoiceOscBank::multisampleZoneSample (const SetupInputs& in, int oscIndex) noexcept
{
    auto& o = osc[(size_t) oscIndex];
    const auto* multi = engine.multis[(size_t) oscIndex];
    if (multi == nullptr || multi->zones.empty())
        return nullptr;

    // The zone is chosen once per note and per multisample, not per sub-block.
    if (o.zoneSource != multi)
    {
        o.zoneSource = multi;
        o.zoneIndex = multi->findZone (in.note, (int) std::nearbyint (in.velocity * 127.0f));
    }

    if (o.zoneIndex < 0 || o.zoneIndex >= (int) multi->zones.size())
        return nullptr;
    return multi->zones[(size_t) o.zoneIndex].sample.get();
}

void VoiceOscBank::setupOscillator (const SetupInputs& in, int oscIndex, OscRenderSettings& s, float fmAmount) noexcept
{
    takeInputs (in);
    const auto i = (size_t) oscIndex;
    const auto& p = params.osc[i];
    auto& o = osc[i];
    const auto keySlot = i + 1; // the key map lists Sub, A, B, C, Noise

    // What the render may keep of the voice's own settings: an oscillator that is off (its
    // switch and key map hold still over a call), or a wavetable one until its inputs move.
    // The sample-based types keep state of their own and read on.
    const auto own = &s == &oscSettings[i];
    oscSetupSerial[i] = 0;

    if (! ParamRead::on (p.on) || (! in.keyEnabled[keySlot] && ! in.keyWarpOut[keySlot]))
    {
        s.active = false;
        o.lastOutput = 0.0f;
        oscSetupSerial[i] = own ? in.serial : 0;
        oscSetupIdle[i] = true;
        return;
    }

    s.active = true;
    s.type = juce::jlimit (0, 4, ParamRead::index (p.type));
    s.oscIndex = oscIndex;

    // A table index past the factory catalogue selects the oscillator's own table, and
    // plays the last factory table when there is none. A factory table the process has not
    // built yet is silent: the processor builds all of them when it prepares.
    const auto tableIndex = ParamRead::index (p.table);
    s.wavetable = nullptr;
    s.lastingTable = false;
    if (tableIndex >= numFactoryWavetables && engine.userTables[i] != nullptr)
        s.wavetable = engine.userTables[i];
    else if (const auto* tables = engine.builtinTables; tables != nullptr && tables->size() > 0)
    {
        s.wavetable = tables->findTable (juce::jlimit (0, tables->size() - 1, tableIndex));
        s.lastingTable = s.wavetable != nullptr;
    }

    s.level = modulated (p.level);
    if (ParamRead::on (p.velTrkOn))
        s.level *= 1.0f - modulated (p.velTrk) * (1.0f - in.curvedVelocity);

    const auto ctl = in.ctlTargets[keySlot];
    s.pan = juce::jlimit (-1.0f, 1.0f, modulated (p.pan) + (ctl ? in.ctlPan : 0.0f));

    s.warp1Mode = ParamRead::index (p.warp1Mode);
    s.warp2Mode = ParamRead::index (p.warp2Mode);
    s.warp1Fm = ParamRead::index (p.warp1FM);
    s.warp2Fm = ParamRead::index (p.warp2FM);

    // Table position and warp amounts glide to their new values over 20 ms.
    auto glideTo = [this] (VoiceOscillator::Smoother& sm, float target)
    {
        if (engine.noSmoothing || sm.rampLength <= 0)
        {
            sm.jumpTo (target);
            return;
        }
        if (target == sm.target)
            return;

        sm.target = target;
        sm.remaining = sm.rampLength;
        sm.step = (target - sm.current) / (float) sm.rampLength;
    };
    glideTo (o.position, modulated (p.pos));
    glideTo (o.warp1Amount, modulated (p.warp1Amt));
    glideTo (o.warp2Amount, modulated (p.warp2Amt));

    // Unison
    s.voices = juce::jlimit (1, OscRenderSettings::maxUnison, voiceOscBankSetupRoundHalfAway (modulated (p.uniVoices)));
    // A single voice sits at the centre of its stack, where the detune and its shape, the
    // stack offsets, the width, the blend and the spreads leave it as it is: they are read
    // only for several voices, and a single voice's stack is made (and remembered) with them
    // at 0. The grains and the spectral scan take the width and the span themselves.
    const auto several = s.voices >= 2;
    const auto ownSpread = s.type == OscRenderSettings::typeGranular || s.type == OscRenderSettings::typeSpectral;
    const auto width = several || ownSpread ? modulated (p.uniWidth) : 0.0f;
    s.width = width;
    s.span = ownSpread ? modulated (p.uniSpan) : 0.0f;
    auto detune = 0.0f, blend = 0.0f, range = 0.0f, posSpread = 0.0f, warp1Spread = 0.0f, warp2Spread = 0.0f;
    auto mode = 0, stack = 0;
    if (several)
    {
        detune = modulated (p.uniDetune);
        blend = modulated (p.uniBlend);
        range = modulated (p.uniRange);
        posSpread = modulated (p.uniWTPos);
        warp1Spread = modulated (p.uniWarp1);
        warp2Spread = modulated (p.uniWarp2);
        mode = ParamRead::index (p.uniMode);
        stack = ParamRead::index (p.uniStack);
    }

    s.spreadPos = several && posSpread > 0.0005f;
    s.spreadWarp1 = several && warp1Spread > 0.0005f && s.warp1Mode != 0;
    s.spreadWarp2 = several && warp2Spread > 0.0005f && s.warp2Mode != 0;

    const auto semitones = modulated (p.coarse) + 12.0f * (float) voiceOscBankSetupRoundHalfAway (modulated (p.oct))
                           + (float) voiceOscBankSetupRoundHalfAway (modulated (p.semi)) + modulated (p.fine) / 100.0f
                           + (ctl ? in.ctlPitch : 0.0f) + in.keyTranspose[keySlot];
    s.baseFrequency = noteFrequencyHz (in, semitones, oscPitchMemos[i]);

    // The stack's ratios, spreads, offsets and gains follow from these inputs alone. A
    // held note meets the same ones sub-block after sub-block: the voice's own settings
    // then still hold what the last set-up made of them.
    auto& memo = unisonMemos[i];
    const UnisonMemo::Inputs inputs { s.voices, mode, stack, detune, range, width, blend, s.pan, posSpread, warp1Spread, warp2Spread };
    const auto stackKept = own && ! VoicePath::plain && memo.valid && std::memcmp (&inputs, &memo.inputs, sizeof (inputs)) == 0;
    if (! stackKept)
        makeUnisonStack (s, memo, inputs, unisonPanMemos[i]);
    memo.inputs = inputs;
    memo.valid = own;
    memo.levelsValid = memo.levelsValid && stackKept;
    const auto weightSquares = memo.weightSquares;
    const auto centreWeight = memo.centreWeight;

    // Unison bass filter: below 2.3 times the pitch only the centre voice speaks, lifted to
    // make up for the side voices it replaces.
    s.bassFilter = s.voices > 1 && stack == 0 && s.type != OscRenderSettings::typeGranular
                   && s.type != OscRenderSettings::typeSpectral;
    if (s.bassFilter)
    {
        const auto cutoff = juce::jlimit (10.0, 0.45 * sampleRate, 2.3 * s.baseFrequency);
        const auto g = bassTanMemos[i] (juce::MathConstants<double>::pi * cutoff / sampleRate, [] (double x) { return std::tan (x); });
        const auto root2 = juce::MathConstants<double>::sqrt2;
        const auto a1 = 1.0 / ((g + root2) * g + 1.0);
        s.bassK = (float) root2;
        s.bassA1 = (float) a1;
        s.bassA2 = (float) (g * a1);
        s.bassA3 = (float) (g * g * a1);
        s.bassBoost = std::sqrt (weightSquares) / juce::jmax (centreWeight, 0.001f) - 1.0f;
    }

    s.zoneEnvOn = false;

    if (s.type == OscRenderSettings::typeWavetable)
    {
        // The widest warp amount of the stack decides how far the warps raise the harmonics;
        // a warp that is off raises none (a factor of 1, without the call).
        const auto beta1 = s.warp1Mode == WarpMode::off ? 1.0
                                                        : warpBandwidthFactor (s.warp1Mode, juce::jmin ((s.spreadWarp1 ? 0.5f * warp1Spread : 0.0f) + o.warp1Amount.target, 1.0f));
        const auto beta2 = s.warp2Mode == WarpMode::off ? 1.0
                                                        : warpBandwidthFactor (s.warp2Mode, juce::jmin ((s.spreadWarp2 ? 0.5f * warp2Spread : 0.0f) + o.warp2Amount.target, 1.0f));
        s.oversampling = oscOversampling (s);
        const auto widening = beta1 * beta2 * (1.0 + 8.0 * (double) fmAmount) / (double) s.oversampling;

        // The increments and table levels of a kept stack stay as they were for the same
        // pitch, rate and widening.
        const UnisonMemo::LevelInputs levelInputs { s.baseFrequency, sampleRate, widening };
        oscSetupSerial[i] = own ? in.serial : 0;
        oscSetupIdle[i] = false;
        if (memo.levelsValid && ! VoicePath::plain && std::memcmp (&levelInputs, &memo.levelInputs, sizeof (levelInputs)) == 0)
            return;

        for (size_t k = 0; k < (size_t) s.voices; ++k)
        {
            s.increment[k] = PhaseGrid::increment (juce::jmin (s.ratio[k] * s.baseFrequency / sampleRate, 0.49));
            s.mipLevel[k] = Wavetable::selectMipLevel (s.increment[k] * widening);
        }
        memo.levelInputs = levelInputs;
        memo.levelsValid = own;
        return;
    }

    memo.levelsValid = false;
    setupSampleSource (in, oscIndex, s);
}

void VoiceOscBank::makeUnisonStack (OscRenderSettings& s, UnisonMemo& memo, const UnisonMemo::Inputs& in, PanMemos& panMemos) noexcept
{
    const auto mode = in.mode, stack = in.stack;
    const auto detune = in.detune, range = in.range, width = in.width, blend = in.blend;
    const auto posSpread = in.posSpread, warp1Spread = in.warp1Spread, warp2Spread = in.warp2Spread;

    std::array<float, OscRenderSettings::maxUnison> weight {}, voicePan {};
    float weightSquares = 0.0f;
    for (int k = 0; k < s.voices; ++k)
    {
        const auto kk = (size_t) k;
        const auto d = unisonSpreadPosition (k, s.voices);
        const auto shape = detuneShape (mode, d, k);

        // The centre voice of an unstacked stack sits at the pitch itself: 2^0 without the call.
        const auto semitoneOffset = (double) (shape * detune * range * 0.5f + stackOffset (stack, k));
        s.ratio[kk] = semitoneOffset == 0.0 ? 1.0 : std::exp2 (semitoneOffset / 12.0);
        s.spread[kk] = d;
        s.posOffset[kk] = 0.5f * d * posSpread;
        s.warp1Offset[kk] = 0.5f * d * warp1Spread;
        s.warp2Offset[kk] = 0.5f * d * warp2Spread;

        voicePan[kk] = d * width + s.pan;
        const auto g = 1.0f - 0.9f * std::abs (d);
        weight[kk] = g + blend * (1.0f - g);
        weightSquares += weight[kk] * weight[kk];
    }

    // Constant power over the whole stack. The oscillator's own pan law reuses the cosine
    // and sine of a voice at its angle, as the centre voice of a narrow stack is.
    const auto panTheta = (s.pan + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
    auto panCos = 0.0f, panSin = 0.0f;
    auto panKnown = false;
    const auto norm = 1.0f / std::sqrt (juce::jmax (weightSquares, 0.000001f));
    for (size_t k = 0; k < (size_t) s.voices; ++k)
    {
        s.gainMono[k] = norm * weight[k];
        const auto theta = (juce::jlimit (-1.0f, 1.0f, voicePan[k]) + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
        const auto [c, sn] = panMemos[k] (theta, [] (float x) { return CosSin { std::cos (x), std::sin (x) }; });
        s.gainLeft[k] = juce::MathConstants<float>::sqrt2 * c * s.gainMono[k];
        s.gainRight[k] = juce::MathConstants<float>::sqrt2 * sn * s.gainMono[k];
        if (! panKnown && theta == panTheta)
        {
            panCos = c;
            panSin = sn;
            panKnown = true;
        }
    }

    if (! panKnown)
    {
        panCos = std::cos (panTheta);
        panSin = std::sin (panTheta);
    }
    s.panLeft = juce::MathConstants<float>::sqrt2 * panCos;
    s.panRight = juce::MathConstants<float>::sqrt2 * panSin;

    memo.weightSquares = weightSquares;
    memo.centreWeight = weight[0];
}

void VoiceOscBank::setupSampleSource (const SetupInputs& in, int oscIndex, OscRenderSettings& s) noexcept
{
    const auto i = (size_t) oscIndex;
    const auto& p = params.osc[i];
    auto& o = osc[i];
    const auto type = s.type;
    const auto multisample = type == OscRenderSettings::typeMultisample;

    const SampleData* source = nullptr;
    int rootNote = sampleRootNote;
    if (multisample)
    {
        source = multisampleZoneSample (in, oscIndex);
        if (source != nullptr)
            rootNote = engine.multis[i]->zones[(size_t) o.zoneIndex].rootKey;
    }
    else if (! o.outsideSlices)
    {
        source = engine.samples[i];
        if (source != nullptr)
            rootNote = source->rootNote;
    }

    if (source == nullptr || source->left.size() < 4)
    {
        s.sample = nullptr;
        return;
    }
    s.sample = source;

    // A slice plays at its original pitch.
    const auto slice = ! multisample && o.sliceIndex >= 0;
    const auto root = slice ? (double) in.glidePitch : (double) rootNote;
    const auto rootHz = engine.a4Hz * rootPitchMemos[i] ((root - 69.0) / 12.0, [] (double x) { return std::exp2 (x); });
    const auto rateRatio = source->sampleRate / sampleRate;
    s.rootRate = s.baseFrequency / rootHz * rateRatio;
    for (size_t k = 0; k < (size_t) s.voices; ++k)
        s.increment[k] = s.ratio[k] * s.baseFrequency / rootHz * rateRatio;

    const auto length = (double) source->left.size();

    s.loopMode = type == OscRenderSettings::typeSample && slice ? 0 : ParamRead::index (p.smpLoopMode);
    if (in.released && ParamRead::on (p.smpExitLoop) && s.loopMode != 0)
    {
        s.loopMode = 0;
        o.unisonState.fill (1);
    }

    s.manual = (type == OscRenderSettings::typeGranular || type == OscRenderSettings::typeSpectral)
               && ParamRead::on (p.smpManual) && ! slice;
    s.loopGrains = type == OscRenderSettings::typeGranular && ParamRead::on (p.grLoopGrains);
    s.endLimit = type == OscRenderSettings::typeSample && slice && engine.slices[i].playMode == 1 ? length * o.sliceEnd
                                                                                                : length - 2.0;
    s.scanSpeed = type == OscRenderSettings::typeSample ? (double) modulated (p.smpScan) : 1.0;

    // Loop bounds; a linked loop keeps its length while its start moves, a relative loop
    // moves with the modulation of the start position.
    auto start = modulated (p.smpLoopStart);
    auto end = ParamRead::on (p.smpLinkLoop) ? p.smpLoopEnd.raw() - p.smpLoopStart.raw() + start
                                             : modulated (p.smpLoopEnd);
    if (ParamRead::on (p.smpRelLoop))
    {
        const auto& startParam = type == OscRenderSettings::typeGranular ? p.grPos
                               : (type == OscRenderSettings::typeSpectral ? p.spPos : p.smpStart);
        const auto moved = modulated (startParam) - startParam.raw();
        start += moved;
        end += moved;
    }
    if (s.loopMode == 4)
    {
        start = 0.5f;
        end = 1.0f;
    }

    const auto endSamples = (double) juce::jlimit (0.0f, 1.0f, end) * length;
    s.loopStart = juce::jlimit (0.0, length - 3.0, (double) juce::jlimit (0.0f, 1.0f, start) * length);
    s.loopEnd = s.loopStart + 2.0 > endSamples ? s.loopStart + 2.0 : juce::jmin (length - 2.0, endSamples);
    if (s.loopEnd - s.loopStart < 64.0)
        s.loopStart = juce::jmax (s.loopEnd - 64.0, 0.0);

    s.crossfadeAmount = modulated (p.smpXFade);
    s.crossfadeLength = juce::jmin (0.5 * (double) s.crossfadeAmount * (s.loopEnd - s.loopStart), s.loopStart);
    s.loopStartFraction = (float) (s.loopStart / length);
    s.loopEndFraction = (float) (s.loopEnd / length);

    if (multisample && ParamRead::on (p.zoneOn))
    {
        s.zoneEnvOn = true;
        s.zoneDelay = modulated (p.zoneDelay);
        s.zoneAttack = modulated (p.zoneA);
        s.zoneHold = modulated (p.zoneH);
        s.zoneDecay = modulated (p.zoneD);
        s.zoneSustain = modulated (p.zoneS);
        s.zoneRelease = modulated (p.zoneR);
    }

    if (type == OscRenderSettings::typeGranular)
    {
        s.grainPosition = slice ? (float) o.sliceStart : modulated (p.grPos);
        s.grainSize = modulated (p.grSize);
        s.grainDensity = modulated (p.grDensity);
        s.grainSpray = modulated (p.grSpray);
        s.grainPitchRand = modulated (p.grPitch);
        s.grainScan = modulated (p.grScan);
        s.grainWindowAmount = modulated (p.grWinAmt);
        s.grainWindowAmountRand = modulated (p.grWinAmtRand);
        s.grainSkew = modulated (p.grWinSkew);
        s.grainSkewRand = modulated (p.grWinSkewRand);
        s.grainWindow = juce::jlimit (0, 5, ParamRead::index (p.grWinShape));
        s.grainNorm = 1.0f / std::sqrt (juce::jmax (s.grainDensity * s.grainSize, 1.0f));
    }
    else if (type == OscRenderSettings::typeSpectral)
    {
        s.spectralPosition = slice ? (float) o.sliceStart : modulated (p.spPos);
        s.spectralSpeed = modulated (p.spSpeed);
        s.spectralLowCut = modulated (p.spLowCut);
        s.spectralHighCut = modulated (p.spHighCut);
        s.spectralTilt = modulated (p.spTilt);
        s.spectralShift = modulated (p.spShift);
        s.spectralStretch = modulated (p.spStretch);
        s.spectralCut = modulated (p.spCut);
        s.spectralMix = modulated (p.spMix);
        s.spectralCurve = engine.spectralFilters[i];
    }
}
