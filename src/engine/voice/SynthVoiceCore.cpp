#include "engine/voice/SynthVoice.h"

#include "engine/EngineState.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/filter/SvfCoefficients.h"
#include "engine/tables/WarpModes.h"

#include <algorithm>
#include <cmath>

// The render core: one sub-block of one voice. Everything that needs a transcendental
// function is computed once per sub-block; the mix then runs in stages over the samples:
// the sources onto the seven voice buses, the filters, and the output.

namespace
{
    using PanGains = VoiceMixPlan::PanGains;
    using SourceMix = VoiceMixPlan::SourceMix;

    /** One value per sample of a sub-block. */
    using Lane = VoiceMix::Lane;

    /** A stereo pair of lanes. */
    using StereoLane = VoiceMix::StereoLane;

    // The seven buses of a voice, by the names the mix below uses.
    constexpr int busGlobalFilter = VoiceMix::busGlobalFilter;
    constexpr int busMain = VoiceMix::busMain;
    constexpr int bus1 = VoiceMix::bus1;
    constexpr int bus2 = VoiceMix::bus2;
    constexpr int busDirect = VoiceMix::busDirect;
    constexpr int busFilter1 = VoiceMix::busFilter1;
    constexpr int busFilter2 = VoiceMix::busFilter2;
    constexpr int numBuses = VoiceMix::numBuses;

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
}

void SynthVoice::renderSoleWhole (int sole, const float* oscL, const float* oscR, float* outL, float* outR, int n) noexcept
{
    const auto sr = sampleRate;
    const auto fades = envelopes.fades (sr);
    Lane w;

    envelopes.ampLane (w.data(), 0, n, 1.0 / sr, fadeOutCounter, fades);

    mixer.soleOutput (sole, w.data(), oscL, oscR, outL, outR, n);

    Lane env;
    filters.stepEnvelope (env.data(), 0, n, false, setupSerial);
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

    mixer.subBlockPeak = 0.0f;

    applyVoiceCtl();
    updateEnvelopeSettings();

    // A sub-block like the last, one oscillator straight to the output with all of its
    // set-up kept: only the oscillator, the envelopes and the output pass run.
    // The set-up of the last sub-block, which went from its one oscillator straight to the
    // output, holds: made in this call, with nothing it comes from moved since, its level
    // ramps at their targets, and the voice neither in its tail nor under a moving
    // expression gain.
    const auto callSerial = setupSerial;
    const VoiceMix::Inputs mixIn { params, engine, matrix, setupSerial, modulation.kept() };
    if (mixer.soleKept (mixIn) && oscBank.allSetUpAt (callSerial) && tailCounter < 0 && mixer.outputGainStill())
    {
        const auto k = (size_t) mixer.stripPlan().soleOsc;
        Lane left, right, mono;
        oscBank.renderOscillatorBlock ((int) k, oscBank.settings()[k], n, left.data(), right.data(), mono.data());
        renderSoleWhole ((int) k, left.data(), right.data(), output.getWritePointer (0) + startSample,
                         output.getWritePointer (1) + startSample, n);
        finishSubBlock (output, n);
        return;
    }

    // The mixer's modulated values, read again only when the modulation step moved them.
    const auto& reads = mixer.readMix (mixIn);


    const auto fmAmount = reads.fmAmount;
    const auto fmAB = reads.fmAB;
    const auto amBA = reads.amBA;

    // Oscillators; the FM depth each one receives widens its band-limiting.
    const auto oscSetUp = oscBank.setupDue (setupSerial, modulation.kept()) && oscBank.setup (oscInputs ({ fmAmount, fmAB, 0.0f }));
    const auto& oscSettings = oscBank.settings();
    std::array<bool, 3> oscActive {};
    std::array<float, 3> oscLevel {};
    for (size_t k = 0; k < oscSettings.size(); ++k)
    {
        oscActive[k] = oscSettings[k].active;
        oscLevel[k] = oscActive[k] ? oscSettings[k].level : 0.0f;
    }

    // Mixer: sources in the order Osc A, Osc B, sub, noise, ring, Osc C.
    enum { srcA = 0, srcB, srcSub, srcNoise, srcRing, srcC, numMixSources };
    static_assert (numMixSources == VoiceMix::numSources);
    static_assert ((int) srcA == VoiceFilters::sourceA && (int) srcB == VoiceFilters::sourceB && (int) srcSub == VoiceFilters::sourceSub
                   && (int) srcNoise == VoiceFilters::sourceNoise && (int) srcRing == VoiceFilters::sourceRing
                   && (int) srcC == VoiceFilters::sourceC);

    // The mix set-up below stays as the last sub-block made it while nothing it comes from
    // moved: the same call, a modulation step that changed nothing, no oscillator set up
    // again (the oscillators' levels and switches are as before). Only the ramps move.
    // The mixer's part: a carrier under FM from the other oscillator passes its DC blocker
    // from now on; the strips; the sub oscillator; the ring, A x B.
    auto& strips = mixer.stripPlan();
    auto planKept = false;
    {
        // What the sub's set-up reads of this voice: its note's pitch.
        struct Reads final : VoiceMix::VoiceReads
        {
            explicit Reads (const SynthVoice& v) noexcept : voice (v) {}
            double pitchToFrequency (float offset, VoiceMix::PitchMemo& memo) const noexcept override
            {
                return voice.pitchToFrequency (offset, memo);
            }
            const SynthVoice& voice;
        };
        VoiceMix::StripInputs in;
        in.oscLevel = oscLevel;
        in.bothActive = oscActive[0] && oscActive[1];
        in.oscSetUp = oscSetUp;
        const auto& ctl = modulation.ctlOffsets();
        in.keyEnabled = keyMap.enabled;
        in.sub.keyEnabled = keyMap.enabled[0];
        in.sub.keyWarpOut = keyMap.warpOut[0];
        in.sub.ctlTargeted = ctl.targets[0];
        in.sub.ctlPitch = ctl.pitch;
        in.sub.ctlPan = ctl.pan;
        in.sub.keyTranspose = keyMap.transpose[0];
        in.sub.sampleRate = sr;
        planKept = mixer.setupStrips (mixIn, in, Reads (*this));
    }
    const auto& mix = strips.mix;
    const auto& targets = strips.targets;
    auto& fmDcBlockers = mixer.dcBlockers();
    const auto rampsPrimed = mixer.rampsArePrimed();
    const auto subActive = mixer.subActive();
    const auto ringActive = mixer.ringActive();

    // Filters f1 and f2 and the global filter: what they read stays as the last sub-block
    // read it while nothing it comes from moved, and their settings while the plan holds.
    {
        // What the set-up reads of this voice besides the parameters: the key pitch.
        struct Reads final : VoiceFilters::VoiceReads
        {
            explicit Reads (const SynthVoice& v) noexcept : voice (v) {}
            float keyPitch() const noexcept override
            {
                const auto glidePitch = voice.modulation.glidePitch();
                return glidePitch + voice.currentPitchOffset()
                       + (voice.engine.retuneAtNoteOnOnly ? voice.played.keyCurveValue : voice.keyCurve (glidePitch));
            }
            const SynthVoice& voice;
        };
        const VoiceFilters::SetupInputs in { matrix, setupSerial, modulation.kept(), planKept, rampsPrimed, modulation.ctlOffsets().cutoff, played.note, inverseN };
        filters.setup (in, Reads (*this));
    }
    const auto& fm = filters.settings();

    // Noise and geiger, which keep their set-up while they are silent and the plan holds.
    {
        // What the set-up reads of this voice: the parameters through its modulation sums,
        // and its note's pitch.
        struct Reads final : VoiceNoise::VoiceReads
        {
            explicit Reads (const SynthVoice& v) noexcept : voice (v) {}
            float modulated (const ParamRef& ref) const noexcept override { return voice.modulatedValue (ref); }
            double keyFrequencyHz() const noexcept override { return voice.pitchToFrequency (voice.keyMap.transpose[4]); }
            const SynthVoice& voice;
        };
        VoiceNoise::SetupInputs in;
        in.serial = setupSerial;
        in.mixKept = planKept;
        in.levelTarget = targets[srcNoise];
        in.rememberedLevel = mixer.rememberedLevel (srcNoise);
        in.silenced = mix[srcNoise].silenced;
        in.keyEnabled = keyMap.enabled[4];
        in.keyWarpOut = keyMap.warpOut[4];
        in.sampleRate = sampleRate;
        noise.setup (in, Reads (*this));
    }
    if (! keyMap.enabled[4] && ! keyMap.warpOut[4])
        noiseOutput = 0.0f;
    const auto noisePan = noise.noiseActive()
                              ? mixer.noisePan (modulatedValue (params.noisePan) + (modulation.ctlOffsets().targets[4] ? modulation.ctlOffsets().pan : 0.0f))
                              : PanGains {};

    // Global filter
    const auto useDrive = filters.global().useDrive;
    const auto globalTarget = filters.global().target;

    // Level ramps that had reached their targets stay at them while the plan holds: each
    // would start at its target again with no step. A ramp not yet primed starts at its
    // target.
    mixer.rampLevels (planKept, setupSerial, n);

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
        strips.oscBlocks = ! (oscActive[1] && fmAB > 0.0f) && ! (oscActive[0] && fmAmount > 0.0f) && ! VoicePath::plain;
        for (size_t k = 0; k < oscSettings.size(); ++k)
            strips.oscBlocks = strips.oscBlocks && (! oscActive[k] || oscBank.oscillatorRendersAsBlock ((int) k, oscSettings[k]));
    }
    const auto oscBlocks = strips.oscBlocks;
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
        strips.wideSpans = ! VoicePath::plain;
        for (size_t k = 0; k < oscSettings.size(); ++k)
        {
            const auto readsMix = [] (int mode)
            {
                const auto source = WarpModes::info (mode).source;
                return source >= 2 && source <= 5;  // noise, sub, filter 1, filter 2
            };
            if (! oscBlocks && oscActive[k] && (readsMix (oscSettings[k].warp1Mode) || readsMix (oscSettings[k].warp2Mode)))
                strips.wideSpans = false;
        }
    }
    const auto wideSpans = strips.wideSpans;

    // The common voice of one oscillator straight onto an output bus (the main one, or the
    // global filter's with that filter off and settled) with nothing else sounding: its
    // sub-block goes from the oscillator to the output in one pass (soleOut). -1 otherwise.
    // What of that the plan decides (the oscillators, their strips, the filters' switches)
    // is kept with it; the sub, the ring, the noise and the global filter's smoother are not.
    if (! planKept)
    {
        strips.soleOsc = -1;
        if (! fm[0].on && ! fm[1].on && ! useDrive && globalTarget == 0.0f
            && (int) oscActive[0] + (int) oscActive[1] + (int) oscActive[2] == 1)
        {
            const auto k = oscActive[0] ? 0 : (oscActive[1] ? 1 : 2);
            const auto& m = mix[(size_t) (k == 0 ? srcA : (k == 1 ? srcB : srcC))];
            const auto blocked = k < (int) fmDcBlockers.size() && fmDcBlockers[(size_t) k].on;
            if (! blocked && ! oscSettings[(size_t) k].zoneEnvOn && ! (m.send1 > 0.0f || m.send2 > 0.0f)
                && (m.bus == busMain || m.bus == busGlobalFilter))
                strips.soleOsc = k;
        }
    }
    auto sole = -1;
    if (strips.soleOsc >= 0 && ! VoicePath::plain && outR != nullptr && ! subActive && ! ringActive && filters.globalOnLevel() == 0.0f
        && ! (noise.noiseActive() || noise.clicksSound()))
        sole = strips.soleOsc;

    std::array<StereoLane, numBuses> bus;
    std::array<bool, numBuses> live {};
    Lane w, sigL, sigR, clickL, clickR, gain, env;

    // The amplitude envelope over first..end, with the kill fade-out and the note-start
    // fade-in, into w.
    auto ampStage = [&] (const int first, const int end) { envelopes.ampLane (w.data(), first, end, dt, fadeOutCounter, fades); };

    auto stepFilterEnvelope = [&] (const int first, const int end, bool fill) { filters.stepEnvelope (env.data(), first, end, fill, setupSerial); };

    // The sole oscillator straight to the output over the whole sub-block, when its gain
    // stands still: one pass, and none of the staged mix's set-up.
    auto soleWhole = sole >= 0 && wideSpans && oscBlocks && ! (oscActive[0] && amBA > 0.0f) && tailAtStart < 0;
    if (soleWhole)
        soleWhole = mixer.settleOutputGain();

    if (soleWhole)
    {
        const auto k = (size_t) sole;
        renderSoleWhole (sole, oscBlock[k].left.data(), oscBlock[k].right.data(), outL + startSample, outR + startSample, n);
        filters.primeGlobalOn();
        mixer.setSoleKept (setupSerial);
    }
    else
    {
        mixer.setSoleKept (0);

        // What only the staged mix reads.
        const auto serial = filters.serial();
        const auto subShape = ParamRead::index (params.subShape);
        const VoiceMix::OutputTargets outputs { outL,
                                                outR,
                                                { { engine.bus1Left, engine.bus1Right },
                                                  { engine.bus2Left, engine.bus2Right },
                                                  { engine.directLeft, engine.directRight } },
                                                startSample };
        // The sources each running voice filter takes, one bit each.
        const std::array<int, 2> filterFeeds { fm[0].on ? fm[0].inputs : 0, fm[1].on ? fm[1].inputs : 0 };

        auto renderSpan = [&] (const int first, const int end)
        {
            live.fill (false);
            // The mixer's bus bookkeeping over the span.
            auto touch = [&] (int b) -> StereoLane& { return VoiceMix::touch (bus, live, b, first, end); };
            auto add = [&] (int b, float g, const Lane& l, const Lane& r) { VoiceMix::add (bus, live, b, g, l, r, first, end); };
            auto soleEmptyBus = [&] (int source) { return mixer.soleEmptyBus (live, filterFeeds, source); };
            auto place = [&] (int source, int peakIndex, const Lane& l, const Lane& r)
            {
                mixer.place (bus, live, filterFeeds, source, peakIndex, l, r, first, end);
            };
            auto sourceGain = [&] (int source, int i) { return mixer.sourceGain (w, source, i); };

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
                    VoiceMixLanes::startLevelledPair (lane.l.data(), lane.r.data(), m, w.data(), oscBlock[k].left.data(),
                                                      oscBlock[k].right.data(), first, end);
                    live[(size_t) direct] = true;
                    auto& peak = mixer.sourcePeaks[(size_t) oscPeak[k]];
                    peak = VoiceMixLanes::peakOf (peak, lane.l.data(), lane.r.data(), first, end);
                    continue;
                }

                if (oscSettings[k].zoneEnvOn)
                    for (int i = first; i < end; ++i)
                        gain[(size_t) i] = oscBank.stepZoneEnvelope ((int) k, oscSettings[k]) * (m.start + (float) (i + 1) * m.step);
                else
                    VoiceMixLanes::levelLane (gain.data(), m, w.data(), first, end);

                VoiceMixLanes::scaleLane (sigL.data(), gain.data(), oscBlock[k].left.data(), first, end);
                VoiceMixLanes::scaleLane (sigR.data(), gain.data(), oscBlock[k].right.data(), first, end);
                if (blocked)
                {
                    auto& blocker = fmDcBlockers[k];
                    VoiceMixLanes::blockDc (sigL.data(), first, end, mixer.dcPole(), blocker.inLeft, blocker.outLeft);
                    VoiceMixLanes::blockDc (sigR.data(), first, end, mixer.dcPole(), blocker.inRight, blocker.outRight);
                }
                place (source, oscPeak[k], sigL, sigR);
            }

            // The ring multiplies the raw outputs of A and B, before their own gains.
            if (ringActive)
            {
                mixer.renderRing (w, a.left, a.right, b.left, b.right, sigL, sigR, first, end);
                place (srcRing, 4, sigL, sigR);
            }

            if (subActive)
            {
                mixer.renderSub (subShape, w, sigL, sigR, first, end);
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

                const auto& in = touch (k == 0 ? busFilter1 : busFilter2);
                filters.processLane (k, in.l.data(), in.r.data(), sigL.data(), sigR.data(), first, end, readOut.filterPeaks[k]);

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
                filters.driveGlobal (x.l.data(), x.r.data(), first, end);
            }

            stepFilterEnvelope (first, end, filters.globalRuns());

            filters.primeGlobalOn();

            // Off and settled, the filter passes its input as it is.
            if (filters.globalRuns())
            {
                touch (busGlobalFilter);
                filters.processGlobal (x.l.data(), x.r.data(), env.data(), first, end, sr);
            }

            // Output gain, output and the outer buses
            mixer.outputSpan (bus, live, gain, sigL.data(), sigR.data(), outputs, tailAtStart, sr, first, end);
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
        quietSamples = mixer.subBlockPeak < 0.00002f ? quietSamples + n : 0;

        if (quietSamples >= (int) (0.02 * sr) || tailCounter >= (int) (1.06 * sr))
            endVoice();
    }
}

void SynthVoice::endVoice() noexcept
{
    tailCounter = -1;
    clearCurrentNote();
}

#undef TAVRIN_NO_SLP
