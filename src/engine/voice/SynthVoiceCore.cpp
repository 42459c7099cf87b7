#include "engine/voice/SynthVoice.h"

#include "engine/EngineState.h"
#include "engine/VoicePath.h"
#include "engine/VoiceParamRefs.h"
#include "engine/filter/SvfCoefficients.h"

#include <algorithm>
#include <cmath>

// The render core: one sub-block of one voice. Everything that needs a transcendental
// function is computed once per sub-block; the mix then runs in stages over the samples:
// the sources onto the seven voice buses, the filters, and the output.

namespace
{
    using PanGains = VoiceMixPlan::PanGains;

    /** One value per sample of a sub-block. */
    using Lane = VoiceMix::Lane;

    /** A stereo pair of lanes. */
    using StereoLane = VoiceMix::StereoLane;

    // The mixer's sources, by the names the mix below uses, are the bits of the filters' inputs.
    static_assert ((int) VoiceMix::srcA == VoiceFilters::sourceA && (int) VoiceMix::srcB == VoiceFilters::sourceB
                   && (int) VoiceMix::srcSub == VoiceFilters::sourceSub && (int) VoiceMix::srcNoise == VoiceFilters::sourceNoise
                   && (int) VoiceMix::srcRing == VoiceFilters::sourceRing && (int) VoiceMix::srcC == VoiceFilters::sourceC);
}

void SynthVoice::renderSoleWhole (int sole, const float* oscL, const float* oscR, float* outL, float* outR, int n) noexcept
{
    const auto sr = sampleRate;
    Lane w;

    envelopes.ampLane (w.data(), 0, n, 1.0 / sr, fadeOutCounter, sr);

    mixer.soleOutput (sole, w.data(), oscL, oscR, outL, outR, n);

    Lane env;
    filters.stepEnvelope (env.data(), 0, n, false, setupSerial);
}

inline bool SynthVoice::setupStrips (const VoiceMix::Inputs& mixIn, bool oscSetUp) noexcept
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
    const auto& oscSettings = oscBank.settings();
    VoiceMix::StripInputs in;
    for (size_t k = 0; k < oscSettings.size(); ++k)
        in.oscLevel[k] = oscSettings[k].active ? oscSettings[k].level : 0.0f;
    in.bothActive = oscSettings[0].active && oscSettings[1].active;
    in.oscSetUp = oscSetUp;
    const auto& ctl = modulation.ctlOffsets();
    in.keyEnabled = keyMap.enabled;
    in.sub.keyEnabled = keyMap.enabled[0];
    in.sub.keyWarpOut = keyMap.warpOut[0];
    in.sub.ctlTargeted = ctl.targets[0];
    in.sub.ctlPitch = ctl.pitch;
    in.sub.ctlPan = ctl.pan;
    in.sub.keyTranspose = keyMap.transpose[0];
    in.sub.sampleRate = sampleRate;
    return mixer.setupStrips (mixIn, in, Reads (*this));
}

inline void SynthVoice::setupFilters (bool planKept, float inverseN) noexcept
{
    // What the set-up reads of this voice besides the parameters: the key pitch.
    struct Reads final : VoiceFilters::VoiceReads
    {
        explicit Reads (const SynthVoice& v) noexcept : voice (v) {}
        float keyPitch() const noexcept override { return voice.keyPitch(); }
        const SynthVoice& voice;
    };
    const VoiceFilters::SetupInputs in { matrix, setupSerial, modulation.kept(), planKept, mixer.rampsArePrimed(),
                                         modulation.ctlOffsets().cutoff, played.note, inverseN };
    filters.setup (in, Reads (*this));
}

inline VoiceMixPlan::PanGains SynthVoice::setupNoise (bool planKept) noexcept
{
    // What the set-up reads of this voice: the parameters through its modulation sums, and
    // its note's pitch.
    struct Reads final : VoiceNoise::VoiceReads
    {
        explicit Reads (const SynthVoice& v) noexcept : voice (v) {}
        float modulated (const ParamRef& ref) const noexcept override { return voice.modulatedValue (ref); }
        double keyFrequencyHz() const noexcept override { return voice.pitchToFrequency (voice.keyMap.transpose[4]); }
        const SynthVoice& voice;
    };
    const auto& strips = mixer.stripPlan();
    VoiceNoise::SetupInputs in;
    in.serial = setupSerial;
    in.mixKept = planKept;
    in.levelTarget = strips.targets[VoiceMix::srcNoise];
    in.rememberedLevel = mixer.rememberedLevel (VoiceMix::srcNoise);
    in.silenced = strips.mix[VoiceMix::srcNoise].silenced;
    in.keyEnabled = keyMap.enabled[4];
    in.keyWarpOut = keyMap.warpOut[4];
    in.sampleRate = sampleRate;
    noise.setup (in, Reads (*this));

    if (! keyMap.enabled[4] && ! keyMap.warpOut[4])
        noiseOutput = 0.0f;
    if (! noise.noiseActive())
        return {};
    const auto& ctl = modulation.ctlOffsets();
    return mixer.noisePan (modulatedValue (params.noisePan) + (ctl.targets[4] ? ctl.pan : 0.0f));
}

inline bool SynthVoice::renderKeptSole (const VoiceMix::Inputs& mixIn, juce::AudioBuffer<float>& output, int startSample, int n) noexcept
{
    // The set-up of the last sub-block, which went from its one oscillator straight to the
    // output, holds: made in this call, with nothing it comes from moved since, its level
    // ramps at their targets, and the voice neither in its tail nor under a moving
    // expression gain.
    const auto callSerial = setupSerial;
    if (! (mixer.soleKept (mixIn) && oscBank.allSetUpAt (callSerial) && tailCounter < 0 && mixer.outputGainStill()))
        return false;

    const auto k = (size_t) mixer.stripPlan().soleOsc;
    Lane left, right, mono;
    oscBank.renderOscillatorBlock ((int) k, oscBank.settings()[k], n, left.data(), right.data(), mono.data());
    renderSoleWhole ((int) k, left.data(), right.data(), output.getWritePointer (0) + startSample,
                     output.getWritePointer (1) + startSample, n);
    return true;
}

inline VoiceMix::SpanInputs SynthVoice::planSpans (bool planKept, const VoiceOscBank::CrossMod& crossMod) noexcept
{
    // With no FM between the oscillators and no warp reading another source, the oscillators
    // render the whole sub-block ahead of the mix, each in one pass; an oscillator rendered
    // sample by sample whose warp reads the sub, the noise or a filter output of the sample
    // before makes the spans one sample long.
    const auto& oscSettings = oscBank.settings();
    VoiceMix::SpanInputs in;
    for (size_t k = 0; k < oscSettings.size(); ++k)
    {
        // Only an active oscillator's zone envelope is read: an inactive one's settings past
        // `active` are not in the cache after a note start.
        in.oscActive[k] = oscSettings[k].active;
        in.zoneEnvOn[k] = oscSettings[k].active && oscSettings[k].zoneEnvOn;
    }
    if (! planKept)
    {
        const auto needs = oscBank.spanNeeds (crossMod.fmAmount, crossMod.fmAB);
        const auto& fm = filters.settings();
        in.oscBlocks = needs.blocks;
        in.warpsReadMix = needs.warpsReadMix;
        in.filtersOn = fm[0].on || fm[1].on;
        in.globalShapes = filters.global().useDrive || ! (filters.global().target == 0.0f);
        mixer.planSpans (in);
    }
    return in;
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
    const VoiceMix::Inputs mixIn { params, engine, matrix, setupSerial, modulation.kept() };
    if (renderKeptSole (mixIn, output, startSample, n))
    {
        finishSubBlock (output, n);
        return;
    }

    // The mixer's modulated values, read again only when the modulation step moved them.
    const auto& reads = mixer.readMix (mixIn);
    const VoiceOscBank::CrossMod crossMod { reads.fmAmount, reads.fmAB, reads.amBA };

    // Oscillators; the FM depth each one receives widens its band-limiting.
    const auto oscSetUp = oscBank.setupDue (setupSerial, modulation.kept())
                          && oscBank.setup (oscInputs ({ crossMod.fmAmount, crossMod.fmAB, 0.0f }));

    // The mix set-up below stays as the last sub-block made it while nothing it comes from
    // moved: the same call, a modulation step that changed nothing, no oscillator set up
    // again. Only the ramps move. The mixer's strips, the sub and the ring; the filters; the
    // noise and the geiger, which keep their set-up while they are silent and the plan holds.
    const auto planKept = setupStrips (mixIn, oscSetUp);
    setupFilters (planKept, inverseN);
    const auto noisePan = setupNoise (planKept);

    // Level ramps that had reached their targets stay at them while the plan holds.
    mixer.rampLevels (planKept, setupSerial, n);

    // The way the samples run, kept with the plan: the oscillators ahead of the mix or in
    // it, spans of the whole sub-block or of one sample, and the one oscillator that may go
    // straight to the output.
    const auto spanIn = planSpans (planKept, crossMod);
    const auto oscBlocks = mixer.stripPlan().oscBlocks, wideSpans = mixer.stripPlan().wideSpans;

    // Output
    auto* outL = output.getWritePointer (0);
    auto* outR = output.getNumChannels() > 1 ? output.getWritePointer (1) : nullptr;

    const auto dt = 1.0 / sr;
    const auto tailAtStart = tailCounter;

    VoiceOscBank::BankLanes oscBlock;
    if (oscBlocks)
        oscBank.renderBlocks (n, oscBlock);

    // The sole oscillator straight to the output over the whole sub-block, when its gain
    // stands still: one pass, and none of the staged mix's set-up.
    if (const auto sole = mixer.soleWholeOsc (outR != nullptr, filters.globalOnLevel(), noise.noiseActive() || noise.clicksSound(),
                                              spanIn.oscActive[0], tailAtStart);
        sole >= 0)
    {
        const auto k = (size_t) sole;
        renderSoleWhole (sole, oscBlock[k].left.data(), oscBlock[k].right.data(), outL + startSample, outR + startSample, n);
        filters.primeGlobalOn();
        mixer.setSoleKept (setupSerial);
        finishSubBlock (output, n);
        return;
    }
    mixer.setSoleKept (0);

    // What only the staged mix reads.
    const auto subShape = ParamRead::index (params.subShape);
    const auto subActive = mixer.subActive();
    const auto ringActive = mixer.ringActive();
    const VoiceMix::OutputTargets outputs {
        outL, outR, { { engine.bus1Left, engine.bus1Right }, { engine.bus2Left, engine.bus2Right }, { engine.directLeft, engine.directRight } },
        startSample
    };
    const auto filterFeeds = filters.feeds();

    VoiceMix::BusLanes bus;
    VoiceMix::BusLive live {};
    Lane w, sigL, sigR, clickL, clickR, gain, env;

    // The mix runs stage by stage over a span of samples: the amplitude envelope, each
    // source onto its buses, the voice filters, the global filter and the output. Every
    // bus sums its parts in the same order as one sample at a time would.
    auto renderSpan = [&] (const int first, const int end)
    {
        live.fill (false);
        auto place = [&] (int source, int peakIndex, const Lane& l, const Lane& r)
        {
            mixer.place (bus, live, filterFeeds, source, peakIndex, l, r, first, end);
        };

        // The amplitude envelope with the kill fade-out and the note-start fade-in.
        envelopes.ampLane (w.data(), first, end, dt, fadeOutCounter, sr);

        // Oscillators A, B and C; a multisample zone envelope gates its oscillator in place
        // of Env 1.
        oscBank.renderSpan (crossMod, oscBlocks, oscBlock, first, end);
        mixer.placeOscillators (
            bus, live, filterFeeds, oscBlock, spanIn.oscActive, spanIn.zoneEnvOn,
            [&] (int k) { return oscBank.stepZoneEnvelope (k, oscBank.settings()[(size_t) k]); }, w, gain, sigL, sigR, first, end);

        // The ring multiplies the raw outputs of A and B, before their own gains.
        if (ringActive)
        {
            mixer.renderRing (w, oscBlock[0].left, oscBlock[0].right, oscBlock[1].left, oscBlock[1].right, sigL, sigR, first, end);
            place (VoiceMix::srcRing, 4, sigL, sigR);
        }

        if (subActive)
        {
            mixer.renderSub (subShape, w, sigL, sigR, first, end);
            place (VoiceMix::srcSub, 2, sigL, sigR);
        }

        // Noise and geiger. The clicks take the noise strip's filter inputs, sends and route;
        // their level and pan are their own.
        const auto noiseMade = noise.renderSpan (
            random, xorshift, [&] (int i) { return mixer.sourceGain (w, VoiceMix::srcNoise, i); }, noisePan.left, noisePan.right,
            w.data(), sigL.data(), sigR.data(), clickL.data(), clickR.data(), noiseOutput, first, end);
        if (noiseMade.noise)
            place (VoiceMix::srcNoise, 3, sigL, sigR);
        if (noiseMade.clicks)
            place (VoiceMix::srcNoise, 3, clickL, clickR);

        // Filters, f1 then f2, and the global filter
        filters.renderLanes (bus, live, sigL, sigR, readOut.filterPeaks, first, end);
        filters.renderGlobal (bus, live, env.data(), first, end, setupSerial, sr);

        // Output gain, output and the outer buses
        mixer.outputSpan (bus, live, gain, sigL.data(), sigR.data(), outputs, tailAtStart, sr, first, end);
    };

    // An oscillator that renders sample by sample may have a warp that reads the sub, the
    // noise or a filter output of the sample before: the spans are then one sample long.
    if (wideSpans)
        renderSpan (0, n);
    else
        for (int i = 0; i < n; ++i)
            renderSpan (i, i + 1);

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
