#pragma once

#include "engine/EngineState.h"
#include "engine/VoiceParamRefs.h"
#include "engine/tables/Wavetable.h"
#include "engine/tables/WavetableNames.h"
#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceMatrix.h"
#include "engine/voice/VoiceOscBank.h"

#include <array>
#include <cmath>
#include <deque>
#include <memory>

/*  A voice on parameter values the test owns, for the oscillator set-up and render tests:
    every oscillator parameter at its layout default, an engine state at 48 kHz and 440 Hz,
    and one-frame user tables (a saw and a sine) instead of the factory set.
*/
namespace OscTest
{
    constexpr double rate = 48000.0;

    /** A one-frame table of f(phase) for phase 0..1. */
    template <typename Fn>
    std::unique_ptr<Wavetable> makeTable (const char* name, Fn&& fn)
    {
        std::vector<float> frame (Wavetable::frameSize);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = fn ((double) i / (double) Wavetable::frameSize);
        return std::make_unique<Wavetable> (name, std::vector<std::vector<float>> { frame }, false);
    }

    /** A two-frame table, a saw then a sine, so that a position between them cross-fades as
        most factory tables do. */
    inline std::unique_ptr<Wavetable> makeSawToSineTable()
    {
        std::vector<float> a (Wavetable::frameSize), b (Wavetable::frameSize);
        for (size_t i = 0; i < a.size(); ++i)
        {
            const auto p = (double) i / (double) a.size();
            a[i] = (float) (1.0 - 2.0 * p);
            b[i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * p);
        }
        return std::make_unique<Wavetable> ("two", std::vector<std::vector<float>> { a, b }, false);
    }

    struct Rig
    {
        std::deque<std::atomic<float>> values;
        VoiceParamRefs refs;
        EngineState engine;
        std::unique_ptr<Wavetable> saw = makeTable ("saw", [] (double p) { return (float) (1.0 - 2.0 * p); });
        std::unique_ptr<Wavetable> sine = makeTable ("sine", [] (double p) { return (float) std::sin (2.0 * juce::MathConstants<double>::pi * p); });
        std::unique_ptr<SynthVoice> voice;

        Rig()
        {
            for (size_t i = 0; i < refs.osc.size(); ++i)
            {
                auto& o = refs.osc[i];
                const auto first = i == 0;

                o.on = make (first ? 1.0f : 0.0f);
                o.table = make ((float) numFactoryWavetables); // the user table
                for (auto* v : { &o.type, &o.warp1Mode, &o.warp2Mode, &o.warp1FM, &o.warp2FM, &o.uniMode, &o.uniStack,
                                 &o.smpRelLoop, &o.smpLinkLoop, &o.smpExitLoop, &o.smpManual, &o.grLoopGrains,
                                 &o.grWinShape, &o.zoneOn, &o.velTrkOn })
                    *v = make (0.0f);
                o.smpLoopMode = make (1.0f);

                const std::pair<ParamRef*, float> defaults[] = {
                    { &o.oct, 0.0f }, { &o.semi, 0.0f }, { &o.coarse, 0.0f }, { &o.fine, 0.0f },
                    { &o.level, first ? 0.8f : 0.0f }, { &o.pan, 0.0f }, { &o.phase, 0.5f }, { &o.rand, first ? 0.0f : 1.0f },
                    { &o.pos, first ? 0.6667f : 0.0f }, { &o.uniVoices, 1.0f }, { &o.uniDetune, 0.25f }, { &o.uniBlend, 0.75f },
                    { &o.uniWidth, 1.0f }, { &o.uniRange, 1.0f }, { &o.uniWTPos, 0.0f }, { &o.uniWarp1, 0.0f },
                    { &o.uniWarp2, 0.0f }, { &o.uniStart, 0.0f }, { &o.uniSpan, 0.0f }, { &o.warp1Amt, 0.0f },
                    { &o.warp2Amt, 0.0f }, { &o.smpStart, 0.0f }, { &o.smpScan, 1.0f }, { &o.smpLoopStart, 0.25f },
                    { &o.smpLoopEnd, 0.9f }, { &o.smpXFade, 0.0f }, { &o.velTrk, 1.0f }, { &o.zoneDelay, 0.001f },
                    { &o.zoneA, 0.001f }, { &o.zoneH, 0.001f }, { &o.zoneD, 0.6f }, { &o.zoneS, 1.0f },
                    { &o.zoneR, 0.15f }, { &o.grPos, 0.3f }, { &o.grSize, 0.08f }, { &o.grDensity, 30.0f },
                    { &o.grSpray, 0.1f }, { &o.grPitch, 0.0f }, { &o.grScan, 0.0f }, { &o.grWinAmt, 1.0f },
                    { &o.grWinAmtRand, 0.0f }, { &o.grWinSkew, 0.0f }, { &o.grWinSkewRand, 0.0f }, { &o.spPos, 0.2f },
                    { &o.spSpeed, 1.0f }, { &o.spLowCut, 20.0f }, { &o.spHighCut, 20000.0f }, { &o.spTilt, 0.0f },
                    { &o.spShift, 0.0f }, { &o.spStretch, 1.0f }, { &o.spCut, 0.5f }, { &o.spMix, 1.0f },
                };
                for (const auto& [ref, value] : defaults)
                    ref->value = make (value);
            }

            engine.a4Hz = 440.0;
            engine.oversampling = 1;
            engine.userTables = { saw.get(), saw.get(), saw.get() };

            voice = std::make_unique<SynthVoice> (refs, engine);
            voice->prepare (rate);
            voice->sampleRate = rate;
        }

        std::atomic<float>* make (float v) { return &values.emplace_back (v); }

        VoiceParamRefs::Osc& osc (int i = 0) { return refs.osc[(size_t) i]; }

        /** The oscillator's settings for the current parameters. */
        const OscRenderSettings& setup (int i = 0, float fmAmount = 0.0f)
        {
            auto& s = voice->oscBank.settings()[(size_t) i];
            voice->oscBank.setupOscillator (voice->oscInputs(), i, s, fmAmount);
            return s;
        }

        /** Starts oscillator i afresh at phase 0 for every unison voice, as a note start on an
            idle voice would, with its smoothers at their targets. */
        void restart (int i = 0)
        {
            auto& o = voice->oscBank.oscillator ((size_t) i);
            o.phase.fill (0.0);
            o.resetWarps();
            o.reset = true;
            o.lastOutput = 0.0f;
            for (auto* sm : { &o.position, &o.warp1Amount, &o.warp2Amount })
                sm->jumpTo (sm->target);
        }

        /** n samples of oscillator i (left, right interleaved per call to sink). */
        template <typename Sink>
        void render (int n, Sink&& sink, int i = 0)
        {
            const auto& s = voice->oscBank.settings()[(size_t) i];
            for (int k = 0; k < n; ++k)
            {
                if (k % SynthVoice::maxSubBlock == 0)
                    setup (i);
                float l = 0.0f, r = 0.0f;
                voice->oscBank.renderOscillatorSample (i, s, 0.0f, l, r);
                sink (k, l, r);
            }
        }
    };

    /** A bank of its own on a rig's parameters and engine state, driven without a voice: no
        modulation sums written, its own generator and warp sources. Large: make it on the
        heap. */
    struct BankRig
    {
        Rig params;  ///< the parameters and the engine state; its voice stays unused
        VoiceMatrix matrix;
        juce::Random random { 1 };
        float noise = 0.0f, sub = 0.0f;
        std::array<float, 2> filters {};
        VoiceOscBank bank { params.refs, params.engine, matrix, random, { noise, sub, filters } };

        BankRig() { bank.prepare (rate); }

        VoiceParamRefs::Osc& osc (int i = 0) { return params.osc (i); }

        /** A sub-block's inputs in the call of `serial` (odd inside a call): note 69 at full
            velocity, every key map slot on, no bend, tuning or voice control. */
        static VoiceOscBank::SetupInputs inputs (uint32_t serial, bool modulationKept = true)
        {
            VoiceOscBank::SetupInputs in;
            in.serial = serial;
            in.modulationKept = modulationKept;
            in.sampleRate = rate;
            in.note = 69;
            in.velocity = in.curvedVelocity = 1.0f;
            in.glidePitch = 69.0f;
            in.keyEnabled.fill (true);
            return in;
        }
    };

    inline void set (ParamValue p, float v) { p->store (v); }
    inline void set (const ParamRef& p, float v) { p.value->store (v); }
}
