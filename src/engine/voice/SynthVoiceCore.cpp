#include "engine/voice/SynthVoice.h"

#include "engine/EngineState.h"
#include "engine/VoiceParamRefs.h"
#include "engine/filter/SvfCoefficients.h"

#include <cmath>

// The render core: one sub-block of one voice. Everything that needs a transcendental
// function is computed once per sub-block; the per-sample loop mixes the sources onto the
// seven voice buses, runs the filters and writes the output.

namespace
{
    struct PanGains
    {
        float left = 1.0f, right = 1.0f;
    };

    PanGains equalPowerPan (float pan) noexcept
    {
        const auto theta = (juce::jlimit (-1.0f, 1.0f, pan) + 1.0f) * juce::MathConstants<float>::pi * 0.25f;
        return { juce::MathConstants<float>::sqrt2 * std::cos (theta), juce::MathConstants<float>::sqrt2 * std::sin (theta) };
    }

    /** A stereo pair of samples. */
    struct Frame
    {
        float l = 0.0f, r = 0.0f;
        void add (float gain, float inL, float inR) noexcept { l += gain * inL; r += gain * inR; }
    };

    /** The seven buses of one sample of a voice. */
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

    /** The mixer settings of one source for a sub-block. */
    struct SourceMix
    {
        bool silenced = false;
        bool followsEnv = true;
        int bus = busGlobalFilter;
        float send1 = 0.0f, send2 = 0.0f;
        float start = 0.0f, step = 0.0f; ///< the level ramp
    };

    /** The settings of one voice filter for a sub-block. */
    struct FilterMix
    {
        bool on = false;
        bool inSub = false, inA = false, inB = false, inC = false, inN = false, inRing = false;
        int out = 0;
        float mix = 1.0f, level = 1.0f, send1 = 0.0f, send2 = 0.0f;
        PanGains pan;
        float cutoffStart = 1000.0f, cutoffStep = 0.0f;
        float resonance = 0.0f, drive = 0.0f, var = 0.0f;
        int type = 0;
    };
}

void SynthVoice::renderSubBlock (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept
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
    updateKeyMap();

    const auto fmAmount = modulatedValue (params.fmAmount);
    const auto fmAB = modulatedValue (params.fmAB);
    const auto amBA = modulatedValue (params.amBA);

    // Oscillators; the FM depth each one receives widens its band-limiting.
    setupOscillator (0, oscSettings[0], fmAmount);
    setupOscillator (1, oscSettings[1], fmAB);
    setupOscillator (2, oscSettings[2], 0.0f);
    std::array<bool, 3> oscActive {};
    std::array<float, 3> oscLevel {};
    for (size_t k = 0; k < oscSettings.size(); ++k)
    {
        oscActive[k] = oscSettings[k].active;
        oscLevel[k] = oscActive[k] ? oscSettings[k].level : 0.0f;
        osc[k].zoneEnvOn = oscActive[k] && oscSettings[k].zoneEnvOn;
    }

    // Mixer: sources in the order Osc A, Osc B, sub, noise, ring, Osc C.
    enum { srcA = 0, srcB, srcSub, srcNoise, srcRing, srcC, numMixSources };
    bool anySolo = false;
    for (const auto& strip : params.strips)
        anySolo = anySolo || ParamRead::on (strip.solo);

    std::array<SourceMix, numMixSources> mix;
    std::array<float, numMixSources> targets {};
    targets[srcA] = keyEnabled[1] ? oscLevel[0] : 0.0f;
    targets[srcB] = keyEnabled[2] ? oscLevel[1] : 0.0f;
    targets[srcC] = keyEnabled[3] ? oscLevel[2] : 0.0f;
    targets[srcSub] = keyEnabled[0] ? modulatedValue (params.subLevel) : 0.0f;
    targets[srcNoise] = keyEnabled[4] ? modulatedValue (params.noiseLevel) : 0.0f;
    targets[srcRing] = ParamRead::on (params.ringOn) ? modulatedValue (params.ringLevel) : 0.0f;

    for (size_t s = 0; s < mix.size(); ++s)
    {
        const auto& strip = params.strips[s];
        auto& m = mix[s];
        m.silenced = ParamRead::on (strip.mute) || (anySolo && ! ParamRead::on (strip.solo));
        if (m.silenced)
            targets[s] = 0.0f;
        m.bus = routeBus (ParamRead::index (strip.route));
        m.followsEnv = ParamRead::on (strip.env);
        m.send1 = modulatedValue (strip.send1);
        m.send2 = modulatedValue (strip.send2);
    }

    // Filters f1 and f2
    std::array<FilterMix, 2> fm;
    const auto keyPitch = glidePitch + currentPitchOffset() + (engine.retuneAtNoteOnOnly ? keyCurveValue : keyCurve (glidePitch));
    for (size_t k = 0; k < fm.size(); ++k)
    {
        const auto& p = params.filter[k];
        auto& f = fm[k];
        f.on = ParamRead::on (p.on);
        if (! f.on)
            continue;

        f.inA = ParamRead::on (p.inA);
        f.inB = ParamRead::on (p.inB);
        f.inC = ParamRead::on (p.inC);
        f.inSub = ParamRead::on (p.inSub);
        f.inN = ParamRead::on (p.inN);
        f.inRing = f.inA && f.inB;
        f.out = ParamRead::index (p.out);
        f.mix = modulatedValue (p.mix);
        f.level = modulatedValue (p.level);
        f.send1 = modulatedValue (p.send1);
        f.send2 = modulatedValue (p.send2);
        f.pan = equalPowerPan (modulatedValue (p.pan));
        filters[k].counter = 0;

        auto cutoff = modulatedValue (p.cutoff) * ctlCutoff;
        if (ParamRead::on (p.key))
            cutoff *= std::exp2 ((keyPitch - 60.0f) / 12.0f);
        cutoff = juce::jlimit (20.0f, 22000.0f, cutoff);
        ramp (filters[k].cutoffMemory, cutoff, f.cutoffStart, f.cutoffStep, cutoffRampsPrimed);

        f.resonance = modulatedValue (p.res);
        f.drive = modulatedValue (p.drive);
        f.var = modulatedValue (p.var);
        f.type = ParamRead::index (p.type);
    }
    cutoffRampsPrimed = true;

    // f2 has no serial output; f1 into f2 only when f2 runs.
    if (fm[1].out == 5 || fm[1].out > 5)
        fm[1].out = 0;
    if (fm[0].out > 5 || (fm[0].out == 5 && ! fm[1].on))
        fm[0].out = 0;
    const auto anyFilter = fm[0].on || fm[1].on;
    const auto serial = fm[0].on && fm[1].on && fm[0].out == 5;

    // Sub oscillator
    const auto subOn = ParamRead::on (params.subOn);
    const auto subActive = subOn && (targets[srcSub] > 0.0f || levelMemory[srcSub] > 0.0f || keyWarpOut[0]);
    if (! keyEnabled[0] && ! keyWarpOut[0])
        subOutput = 0.0f;
    double subIncrement = 0.0;
    PanGains subPan;
    const auto subShape = ParamRead::index (params.subShape);
    if (subActive)
    {
        const auto ctl = ctlTargets[0];
        const auto pitch = modulatedValue (params.subCoarse) + 12.0f * (float) juce::roundToInt (modulatedValue (params.subOct))
                           + (ctl ? ctlPitch : 0.0f) + keyTranspose[0];
        subIncrement = juce::jmin (pitchToFrequency (pitch) / sr, 0.45);
        subPan = equalPowerPan (juce::jlimit (-1.0f, 1.0f, modulatedValue (params.subPan) + (ctl ? ctlPan : 0.0f)));
    }

    // Noise and geiger
    setupNoise (targets[srcNoise], levelMemory[srcNoise], mix[srcNoise].silenced);
    if (! keyEnabled[4] && ! keyWarpOut[4])
        noiseOutput = 0.0f;
    const auto noisePan = noiseSettings.active
                              ? equalPowerPan (modulatedValue (params.noisePan) + (ctlTargets[4] ? ctlPan : 0.0f))
                              : PanGains {};

    // Ring: A x B
    const auto ringActive = oscActive[0] && oscActive[1] && (targets[srcRing] > 0.0f || levelMemory[srcRing] > 0.0f);
    const auto ringPan = equalPowerPan (modulatedValue (params.ringPan));

    // Global filter
    const auto fltOn = ParamRead::on (params.fltOn);
    float globalStart = 0.0f, globalStep = 0.0f;
    ramp (fltCutoffMemory, juce::jlimit (20.0f, 22000.0f, modulatedValue (params.fltCutoff) * ctlCutoff),
          globalStart, globalStep, rampsPrimed);
    const auto resonance = juce::jlimit (0.0f, 1.0f, modulatedValue (params.fltReso));
    const auto drive = modulatedValue (params.fltDrive);
    const auto envAmount = modulatedValue (params.fltEnvAmt);
    const auto keyOffset = modulatedValue (params.fltKeyTrack) * (float) (note - 60) / 12.0f;
    const auto driveGain = 1.0f + 8.0f * drive;
    const auto driveMakeUp = 1.0f - 0.45f * drive;
    const auto useDrive = drive > 0.001f && fltOn;
    const auto fltType = ParamRead::index (params.fltType);
    const auto globalTarget = fltOn ? 1.0f : 0.0f;

    for (size_t s = 0; s < mix.size(); ++s)
        ramp (levelMemory[s], targets[s], mix[s].start, mix[s].step, rampsPrimed);
    rampsPrimed = true;

    // Output
    const auto outChannels = output.getNumChannels();
    auto* outL = output.getWritePointer (0);
    auto* outR = outChannels > 1 ? output.getWritePointer (1) : nullptr;
    float* busOut[3][2] = { { engine.bus1Left, engine.bus1Right },
                            { engine.bus2Left, engine.bus2Right },
                            { engine.directLeft, engine.directRight } };

    const auto dt = 1.0 / sr;
    const auto killLength = juce::jmax ((int) (0.003 * sr), 1);
    const auto fadeInLength = juce::jmax ((int) (0.0005 * sr), 1);
    const auto tailAtStart = tailCounter;

    // With no FM between the oscillators and no warp reading another source, the
    // oscillators render the whole sub-block ahead of the mix, each in one pass.
    struct OscBlock
    {
        std::array<float, maxSubBlock> left, right, mono;
    };
    std::array<OscBlock, 3> oscBlock;
    auto oscBlocks = ! (oscActive[1] && fmAB > 0.0f) && ! (oscActive[0] && fmAmount > 0.0f);
    for (size_t k = 0; k < oscSettings.size(); ++k)
        oscBlocks = oscBlocks && (! oscActive[k] || oscillatorRendersAsBlock ((int) k, oscSettings[k]));
    if (oscBlocks)
        for (size_t k : { (size_t) 1, (size_t) 0, (size_t) 2 })
            if (oscActive[k])
                renderOscillatorBlock ((int) k, oscSettings[k], n, oscBlock[k].left.data(), oscBlock[k].right.data(),
                                       oscBlock[k].mono.data());

    for (int i = 0; i < n; ++i)
    {
        const auto j = (float) (i + 1);

        auto w = stepEnvelope (ampEnv, dt, ampA, ampH, ampD, ampS, ampR, ampAC, ampDC, ampRC);

        if (fadeOutCounter >= 0)
        {
            if (fadeOutCounter < killLength)
            {
                w *= 0.5f + 0.5f * std::cos (juce::MathConstants<float>::pi * (float) fadeOutCounter / (float) killLength);
                ++fadeOutCounter;
            }
            else
            {
                ampEnv.cut();
                w = 0.0f;
            }
        }

        if (fadeInCounter < noFadeIn)
        {
            if (fadeInCounter < fadeInLength)
            {
                w *= 0.5f - 0.5f * std::cos (juce::MathConstants<float>::pi * (float) fadeInCounter / (float) fadeInLength);
                ++fadeInCounter;
            }
            else
            {
                fadeInCounter = noFadeIn;
            }
        }

        ampEnvValue = w;

        std::array<float, numMixSources> gain;
        for (size_t s = 0; s < mix.size(); ++s)
            gain[s] = (mix[s].followsEnv ? w : 1.0f) * (mix[s].start + j * mix[s].step);

        std::array<Frame, numBuses> bus {};
        auto place = [&] (int source, int peakIndex, float l, float r, bool viaA, bool viaB, bool viaC, bool viaSub, bool viaNoise, bool viaRing)
        {
            auto& peak = sourcePeaks[(size_t) peakIndex];
            peak = juce::jmax (peak, std::abs (l), std::abs (r));

            bool fed = false;
            if (anyFilter)
            {
                for (size_t k = 0; k < 2; ++k)
                {
                    const auto& f = fm[k];
                    const auto input = (viaA && f.inA) || (viaB && f.inB) || (viaC && f.inC)
                                       || (viaSub && f.inSub) || (viaNoise && f.inN) || (viaRing && f.inRing);
                    if (f.on && input)
                    {
                        bus[k == 0 ? busFilter1 : busFilter2].add (1.0f, l, r);
                        fed = true;
                    }
                }
            }

            const auto& m = mix[(size_t) source];
            if (m.send1 > 0.0f)
                bus[bus1].add (m.send1, l, r);
            if (m.send2 > 0.0f)
                bus[bus2].add (m.send2, l, r);
            if (! fed)
                bus[(size_t) m.bus].add (1.0f, l, r);
        };

        // Oscillators B, A and C: B takes A's previous sample as FM, A takes B's current one.
        float aL = 0.0f, aR = 0.0f, bL = 0.0f, bR = 0.0f, cL = 0.0f, cR = 0.0f;
        if (oscBlocks)
        {
            const auto at = [i] (const OscBlock& b, float& l, float& r) { l = b.left[(size_t) i]; r = b.right[(size_t) i]; };
            if (oscActive[1])
                at (oscBlock[1], bL, bR);
            if (oscActive[0])
                at (oscBlock[0], aL, aR);
            if (oscActive[2])
                at (oscBlock[2], cL, cR);
        }
        else
        {
            if (oscActive[1])
                renderOscillatorSample (1, oscSettings[1], fmAB > 0.0f ? 2.0f * fmAB * osc[0].lastOutput : 0.0f, bL, bR);
            if (oscActive[0])
                renderOscillatorSample (0, oscSettings[0], fmAmount > 0.0f ? 2.0f * fmAmount * osc[1].lastOutput : 0.0f, aL, aR);
            if (oscActive[2])
                renderOscillatorSample (2, oscSettings[2], 0.0f, cL, cR);
        }
        if (oscActive[0] && amBA > 0.0f)
        {
            const auto bOut = oscBlocks && oscActive[1] ? oscBlock[1].mono[(size_t) i] : osc[1].lastOutput;
            const auto am = (1.0f - amBA) + amBA * (0.5f + 0.5f * bOut);
            aL *= am;
            aR *= am;
        }

        // A multisample zone envelope gates its oscillator in place of Env 1.
        constexpr std::array<int, 3> oscSource { srcA, srcB, srcC };
        std::array<float, 3> oscGain { gain[srcA], gain[srcB], gain[srcC] };
        for (size_t k = 0; k < oscGain.size(); ++k)
        {
            if (oscActive[k] && oscSettings[k].zoneEnvOn)
            {
                const auto& m = mix[(size_t) oscSource[k]];
                oscGain[k] = stepZoneEnvelope ((int) k, oscSettings[k]) * (m.start + j * m.step);
            }
        }

        if (oscActive[0])
            place (srcA, 0, oscGain[0] * aL, oscGain[0] * aR, true, false, false, false, false, false);
        if (oscActive[1])
            place (srcB, 1, oscGain[1] * bL, oscGain[1] * bR, false, true, false, false, false, false);
        if (oscActive[2])
            place (srcC, 5, oscGain[2] * cL, oscGain[2] * cR, false, false, true, false, false, false);

        // The ring multiplies the raw outputs of A and B, before their own gains.
        if (ringActive)
            place (srcRing, 4, gain[srcRing] * aL * bL * ringPan.left, gain[srcRing] * aR * bR * ringPan.right,
                   false, false, false, false, false, true);

        if (subActive)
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

            place (srcSub, 2, x * gain[srcSub] * subPan.left, x * gain[srcSub] * subPan.right,
                   false, false, false, true, false, false);
        }

        if (noiseSettings.active)
        {
            const auto s = renderNoise();
            noiseOutput = 0.5f * (s.left + s.right);
            place (srcNoise, 3, s.left * gain[srcNoise] * noisePan.left, s.right * gain[srcNoise] * noisePan.right,
                   false, false, false, false, true, false);
        }

        // The geiger clicks take the noise strip's filter inputs, sends and route; their
        // level and pan are their own.
        if (noiseSettings.geigerLevel > 0.0f || geigerEnvelope > 0.0001f)
        {
            const auto click = renderGeiger (w);
            place (srcNoise, 3, click * geigerLeft, click * geigerRight, false, false, false, false, true, false);
        }

        // Filters, f1 then f2
        if (anyFilter)
        {
            for (size_t k = 0; k < 2; ++k)
            {
                const auto& f = fm[k];
                if (! f.on)
                    continue;

                auto& lane = filters[k];
                if (f.type == 115 && lane.drawVersion != engine.drawSvfVersion)
                {
                    lane.filter.setDrawSvfNodes (engine.drawSvfNodes[k]);
                    lane.drawVersion = engine.drawSvfVersion;
                }

                if ((lane.counter & 7) == 0)
                    lane.filter.setParameters (f.type, f.cutoffStart + j * f.cutoffStep, f.resonance, f.drive, f.var);
                ++lane.counter;

                const auto& in = bus[k == 0 ? busFilter1 : busFilter2];
                const auto yL = lane.filter.processSample (0, in.l);
                const auto yR = lane.filter.processSample (1, in.r);
                lane.filter.advance();

                filterOutput[k] = 0.5f * (yL + yR);
                lane.history[(size_t) lane.historyWrite] = filterOutput[k];
                lane.historyWrite = (lane.historyWrite + 1) & 1023;

                auto oL = f.level * (in.l + f.mix * (yL - in.l)) * f.pan.left;
                auto oR = f.level * (in.r + f.mix * (yR - in.r)) * f.pan.right;
                if (! std::isfinite (oL) || ! std::isfinite (oR))
                {
                    lane.filter.reset();
                    lane.drawVersion = -1;
                    oL = oR = 0.0f;
                }

                filterPeaks[k] = juce::jmax (filterPeaks[k], std::abs (oL), std::abs (oR));
                if (f.send1 > 0.0f)
                    bus[bus1].add (f.send1, oL, oR);
                if (f.send2 > 0.0f)
                    bus[bus2].add (f.send2, oL, oR);

                if (k == 0 && serial)
                    bus[busFilter2].add (1.0f, oL, oR);
                else
                    bus[(size_t) filterOutBus (f.out)].add (1.0f, oL, oR);
            }
        }

        // Global filter
        auto x = bus[busGlobalFilter];
        if (useDrive)
        {
            x.l = std::tanh (x.l * driveGain) * driveMakeUp;
            x.r = std::tanh (x.r * driveGain) * driveMakeUp;
        }

        const auto e = filterEnv.getNextSample();
        filterEnvValue = e;

        if (globalOnSmoother < 0.0f)
            globalOnSmoother = globalTarget;
        globalOnSmoother += (globalTarget - globalOnSmoother) * 0.004f;
        if (std::abs (globalOnSmoother - globalTarget) < 0.0001f)
            globalOnSmoother = globalTarget;

        if (globalOnSmoother > 0.0f)
        {
            // The envelope and the ramp often stand still (sustain, no parameter change): the
            // coefficients are then those of the last sample.
            const auto base = globalStart + j * globalStep;
            const auto exponent = e * envAmount * 7.0f + keyOffset;
            if (base != globalCutoffBase || exponent != globalCutoffExponent || resonance != globalResonance)
            {
                globalFilter.setup (std::exp2 (exponent) * base, resonance, sr);
                globalCutoffBase = base;
                globalCutoffExponent = exponent;
                globalResonance = resonance;
            }
            const auto& f = globalFilter;

            auto run = [&] (float in, size_t c)
            {
                auto& ic1 = globalFilter.ic1eq[c];
                auto& ic2 = globalFilter.ic2eq[c];
                const auto v3 = in - ic2;
                const auto v1 = f.a1 * ic1 + f.a2 * v3;
                const auto v2 = ic2 + f.a2 * ic1 + f.a3 * v3;
                ic1 = 2.0f * v1 - ic1;
                ic2 = 2.0f * v2 - ic2;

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

            x.l = run (x.l, 0);
            x.r = run (x.r, 1);
        }

        // Output
        if (exprGainSmoothed < 0.0f)
            exprGainSmoothed = exprGain;
        else
            exprGainSmoothed += (exprGain - exprGainSmoothed) * 0.004f;

        auto fade = 1.0f;
        if (tailAtStart >= 0)
        {
            const auto q = (double) (tailAtStart + i);
            const auto r = (q - sr) / (0.06 * sr);
            fade = r <= 0.0 ? 1.0f : (r >= 1.0 ? 0.0f : (float) (0.5 + 0.5 * std::cos (juce::MathConstants<double>::pi * r)));
        }
        const auto G = fade * exprGainSmoothed * 0.4f;

        const auto mainL = G * (x.l + bus[busMain].l);
        const auto mainR = G * (x.r + bus[busMain].r);
        auto peak = juce::jmax (std::abs (mainL), std::abs (mainR));

        const auto index = startSample + i;
        for (int b = 0; b < 3; ++b)
        {
            const auto& frame = bus[b == 0 ? bus1 : (b == 1 ? bus2 : busDirect)];
            if (busOut[b][0] != nullptr && busOut[b][1] != nullptr && (frame.l != 0.0f || frame.r != 0.0f))
            {
                const auto l = G * frame.l;
                const auto r = G * frame.r;
                busOut[b][0][index] += l;
                busOut[b][1][index] += r;
                peak = juce::jmax (peak, std::abs (l), std::abs (r));
            }
        }
        subBlockPeak = juce::jmax (subBlockPeak, peak);

        if (outR == nullptr)
        {
            outL[index] += 0.5f * (mainL + mainR);
        }
        else
        {
            outL[index] += mainL;
            outR[index] += mainR;
        }

        const auto scopeIndex = (size_t) (scopeWrite & 1023u);
        scope[scopeIndex] = mainL;
        scope[1024 + scopeIndex] = mainR;
        ++scopeWrite;
    }

    output.setNotClear();

    // End of the voice
    bool running = ampEnv.stage != envIdle;
    for (const auto& o : osc)
        running = running || (o.zoneEnvOn && o.zoneEnv.started && o.zoneEnv.stage != 0);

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
