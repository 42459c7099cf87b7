#pragma once

#include "engine/EngineState.h"
#include "engine/VoiceParamRefs.h"
#include "engine/voice/VoiceNoise.h"

#include <atomic>
#include <deque>
#include <utility>
#include <vector>

/*  A noise and geiger source on parameter values the test owns, without a voice: every
    noise and geiger parameter at its layout default (noise on, geiger off), an engine state
    with no noise sample, and the random numbers a voice seeded with 1234 would hand it.
*/
namespace NoiseTest
{
    constexpr double rate = 48000.0;
    constexpr juce::int64 seed = 1234;
    constexpr uint32_t seededXorshift = 0x9E3779B9u;  ///< a seeded voice's xorshift state

    /** The parameters as they are, with no modulation; the note is middle C. */
    struct PlainReads final : VoiceNoise::VoiceReads
    {
        float modulated (const ParamRef& ref) const noexcept override { return ref.raw(); }
        double keyFrequencyHz() const noexcept override { return 261.6256; }
    };

    struct Rig
    {
        std::deque<std::atomic<float>> values;
        VoiceParamRefs refs;
        EngineState engine;
        VoiceNoise noise { refs, engine };
        juce::Random random { seed };
        uint32_t xorshift = seededXorshift;
        PlainReads reads;
        std::vector<float> sample;

        Rig()
        {
            refs.noiseOn = make (1.0f);
            refs.noiseType = make (0.0f);
            refs.noiseKey = make (0.0f);
            refs.noiseOneShot = make (0.0f);
            refs.geigerOn = make (0.0f);
            const std::pair<ParamRef*, float> defaults[] = {
                { &refs.noiseStart, 0.0f },   { &refs.noiseRand, 0.0f },       { &refs.noiseStereo, 1.0f },
                { &refs.noisePitch, 0.5f },   { &refs.noiseFine, 0.0f },       { &refs.noiseCutoff, 20000.0f },
                { &refs.noiseColor, 1.0f },   { &refs.noiseLevel, 0.3f },      { &refs.noisePan, 0.0f },
                { &refs.geigerCount, 12.0f }, { &refs.geigerLevel, 0.5f },     { &refs.geigerPan, 0.0f },
                { &refs.geigerStereo, 0.5f },
            };
            for (const auto& [ref, value] : defaults)
                ref->value = make (value);
        }

        std::atomic<float>* make (float v) { return &values.emplace_back (v); }

        /** Gives the source a noise sample: a ramp from -0.5 up over `length` samples. */
        void loadRamp (int length, double sampleRate)
        {
            sample.resize ((size_t) length);
            for (size_t i = 0; i < sample.size(); ++i)
                sample[i] = (float) i / (float) length - 0.5f;
            engine.noiseSamples = sample.data();
            engine.noiseLength = length;
            engine.noiseSampleRate = sampleRate;
            engine.noiseIsCycle = false;
        }

        /** What a voice hands the set-up of a sub-block of serial `serial` with the noise
            strip at full level and nothing muted. */
        static VoiceNoise::SetupInputs inputs (uint32_t serial = 1, bool mixKept = false)
        {
            VoiceNoise::SetupInputs in;
            in.serial = serial;
            in.mixKept = mixKept;
            in.levelTarget = 1.0f;
            in.rememberedLevel = 1.0f;
            in.sampleRate = rate;
            return in;
        }

        void setup (const VoiceNoise::SetupInputs& in = inputs()) { noise.setup (in, reads); }
    };

    inline void set (ParamValue p, float v) { p->store (v); }
    inline void set (const ParamRef& p, float v) { p.value->store (v); }
}
