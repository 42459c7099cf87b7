/*
 * Produces a voice's noise and random clicks. setup calls readSettings, which turns parameters
 * into ready coefficients once per sub-block; renderNoise then takes each sample from playSample
 * or noiseSample, and renderGeiger calls startClick when its countdown runs out. The two sides
 * keep their own filter state in channels but share windPhase and combWrite, which move once per
 * output sample. A set-up must follow start before anything renders, because start zeroes the
 * increment and leaves the settings alone.
 */
#include "engine/voice/VoiceNoise.h"

#include "engine/CachePrefetch.h"
#include "engine/EngineState.h"
#include "engine/VoiceParamRefs.h"

#include <cmath>

namespace
{
    constexpr float voiceNoiseTwoPi = juce::MathConstants<float>::twoPi;
    constexpr double middleCHz = 261.6256;

    /** A uniform draw in 0..1 (below 1) from the voice's 48-bit generator. */
    float unit (juce::Random& random) noexcept { return random.nextFloat(); }

    /** tan x for 0 <= x <= 0.45 pi, within 3e-5 of its value (a Pade approximant): the
        swept band-pass of "Wind" needs one per sample and channel. */
    float tanForCutoff (float x) noexcept
    {
        const auto x2 = x * x;
        // The denominator falls from 945 at x = 0 to about 165 at 0.45 pi and nears zero at pi/2,
        // so callers must keep to the stated range.
        return x * (945.0f - 105.0f * x2 + x2 * x2) / (945.0f - 420.0f * x2 + 15.0f * x2 * x2);
    }
}

void VoiceNoise::readSettings (const SetupInputs& in, const VoiceReads& voice) noexcept
{
    auto& s = settings;
    const auto sr = in.sampleRate;
    const auto noiseOn = ParamRead::on (params.noiseOn);
    const auto geigerOn = ParamRead::on (params.geigerOn);

    // A remembered level above zero keeps the source running while its ramp falls to a zero
    // target. When inactive, the other noise settings keep old values, so readers must check
    // active first.
    s.active = noiseOn && ! geigerOn && (in.levelTarget > 0.0f || in.rememberedLevel > 0.0f || in.keyWarpOut);
    if (s.active)
    {
        s.type = ParamRead::index (params.noiseType);
        s.stereo = juce::jlimit (0.0f, 1.0f, voice.modulated (params.noiseStereo));
        s.color = juce::jlimit (0.0f, 1.0f, voice.modulated (params.noiseColor));
        s.oneShot = ParamRead::on (params.noiseOneShot);
        s.cycle = engine.noiseIsCycle;

        // Pitch: +-2 octaves, fine in cents.
        const auto pitch = juce::jlimit (0.0f, 1.0f, voice.modulated (params.noisePitch));
        // Pitch 0.75 with no fine offset gives 2^1, so twice the frequency; 0.5 is neutral.
        const auto ratio = std::exp2 (voice.modulated (params.noiseFine) / 1200.0 + (pitch - 0.5) * 4.0);
        const auto colorHz = juce::jmin (100.0 * std::exp2 (7.6 * s.color) * ratio, 18000.0);
        // One-pole low-pass coefficient for the colour frequency: at 44.1 kHz, 100 Hz gives about
        // 0.014 and the 18 kHz cap about 0.92.
        s.colorCoefficient = (float) (1.0 - std::exp (-juce::MathConstants<double>::twoPi * colorHz / sr));
        // Hold steps per output sample for Digital; the cap of 1 means a new value every sample.
        s.colorRate = (float) juce::jmin (100.0 * std::exp2 (8.0 * s.color) * ratio / sr, 1.0);

        increment = 0.0;
        const auto length = engine.noiseLength;
        if (s.type == sampleType && engine.noiseSamples != nullptr && length >= 5)
        {
            if (s.cycle)
            {
                // One pass through the cycle per period of the note.
                increment = juce::jmin (voice.keyFrequencyHz() * ratio / sr, 0.45);
            }
            else
            {
                const auto keyRatio = ParamRead::on (params.noiseKey) ? voice.keyFrequencyHz() / middleCHz : 1.0;
                const auto sourceRate = engine.noiseSampleRate > 0.0 ? engine.noiseSampleRate : sr;
                // Position runs 0..1 over the whole sample, hence the division by length: 48000
                // frames at matching rates advance 1/48000 per output sample and last one second.
                increment = ratio * (sourceRate / sr) / (double) length * keyRatio;
            }
        }

        const auto cutoff = voice.modulated (params.noiseCutoff);
        s.lowPassOn = cutoff < 19500.0f;
        if (s.lowPassOn)
        {
            // Staying at or below 0.45 of the sample rate keeps the tangent below its pole at half
            // the rate.
            const auto fc = cutoff < 10.0f ? 10.0 : juce::jmin ((double) cutoff, 0.45 * sr);
            const auto g = std::tan (juce::MathConstants<double>::pi * fc / sr);
            // Damping of sqrt 2 gives a Butterworth response, with no resonant peak at the cutoff.
            const auto k = juce::MathConstants<double>::sqrt2;
            const auto a1 = 1.0 / (1.0 + g * (g + k));
            s.lowA1 = (float) a1;
            s.lowA2 = (float) (g * a1);
            s.lowA3 = (float) (g * g * a1);
        }
    }

    s.geigerLevel = noiseOn && geigerOn && ! in.silenced && in.keyEnabled ? voice.modulated (params.geigerLevel) : 0.0f;
    // A click already begun keeps these settings fresh until its envelope decays to 0.0001, the
    // threshold that setup and clicksSound also use.
    if (s.geigerLevel > 0.0f || geigerEnvelope > 0.0001f)
    {
        const auto count = juce::jmax (0.0f, voice.modulated (params.geigerCount));
        s.geigerCount = count;
        s.geigerPan = voice.modulated (params.geigerPan);
        s.geigerStereo = voice.modulated (params.geigerStereo);
        // Time constant of 0.35 ms: about 15 samples at 44.1 kHz, so a click falls to 0.0001 in
        // roughly 3.2 ms.
        s.geigerDecay = (float) std::exp (-1.0 / (sr * 0.00035));
        // The dead time is 0.4 ms up to 750 clicks per second, then shrinks with the rate: 3000
        // per second gives 0.1 ms.
        s.geigerDeadSamples = juce::jmin (0.3 / juce::jmax ((double) count, 1.0), 0.0004) * sr;
        s.geigerToneWeight = 0.2f / (1.0f + count / 400.0f);
        // Denser clicks get louder, by 2.5 at 3000 per second and approaching 4.
        s.geigerLoudness = (1.0f + 3.0f * count / (count + 3000.0f)) * s.geigerLevel;
        s.geigerFollowsEnv = ParamRead::on (params.strips[3].env);
    }
}

void VoiceNoise::start (double sampleStart01, double firstClickSamples) noexcept
{
    // The channels (8 kB with Metallic's comb) are only swept when the noise played since.
    if (touched)
        for (auto& c : channels)
            c = {};
    touched = false;
    combWrite = 0;
    windPhase = 0.0;
    position = sampleStart01;
    increment = 0.0;
    playedOut = false;

    geigerCountdown = firstClickSamples;
    geigerEnvelope = geigerAmplitude = 0.0f;
    geigerLeft = geigerRight = 0.0f;
    geigerPhase = geigerIncrement = 0.0f;
    geigerClicks = 0;
}

void VoiceNoise::prefetchNoteStart() const noexcept
{
    // Relies on declaration order: the members start always writes lie from touched to the end of
    // the object, after the large channels array.
    CachePrefetch::span (&touched, this + 1);
}

void VoiceNoise::prefetchFirstRender() const noexcept
{
    CachePrefetch::span (&settings, &channels);
    CachePrefetch::bytes (&channels, 1);
}

VoiceNoise::StereoSample VoiceNoise::playSample() noexcept
{
    const auto& s = settings;
    const auto* v = engine.noiseSamples;
    const auto n = engine.noiseLength;
    if (v == nullptr || n < 5 || playedOut)
        return {};

    const auto x = position * n;
    const auto k = (int) x;
    // The modulo covers a position of exactly 1, where k equals n; the next line's modulo blends
    // the last frame into the first.
    const auto a = v[k % n];
    const auto b = v[(k + 1) % n];
    const auto value = a + (b - a) * (float) (x - k);

    position += increment;
    if (position >= 1.0)
    {
        // A cycle loops even with the one-shot switch on.
        if (s.cycle || ! s.oneShot)
        {
            // Keeping the fraction preserves the pitch across the wrap, also when a step exceeds
            // one whole pass.
            position -= std::floor (position);
        }
        else
        {
            playedOut = true;
            position = 1.0;
        }
    }

    return { value, value };
}

// Types that set x and break pass through the colour low-pass at the end; those that return skip
// it and either use color themselves or ignore it.
float VoiceNoise::noiseSample (juce::Random& random, int side, int type, float colorCoefficient, float colorRate, float color) noexcept
{
    auto& c = channels[(size_t) (side & 1)];
    const auto sr = (float) sampleRate;
    const auto w = 2.0f * unit (random) - 1.0f;
    float x;

    switch (type)
    {
        case 1: // Pink: the refined filter of Paul Kellet
        {
            auto& b = c.pink;
            b[0] = 0.99886f * b[0] + w * 0.0555179f;
            b[1] = 0.99332f * b[1] + w * 0.0750759f;
            b[2] = 0.96900f * b[2] + w * 0.1538520f;
            b[3] = 0.86650f * b[3] + w * 0.3104856f;
            b[4] = 0.55000f * b[4] + w * 0.5329522f;
            b[5] = -0.7616f * b[5] - w * 0.0168980f;
            x = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362f) * 0.2f;
            // Stored after the sum, so this term enters one sample late.
            b[6] = w * 0.115926f;
            break;
        }

        case 2: // Brown
            // The 0.998 leak pulls the running sum back towards zero, so it cannot drift without
            // bound.
            c.brown = (0.02f * w + c.brown) * 0.998f;
            x = 3.5f * c.brown;
            break;

        case 3: // Crackle
            if (unit (random) < 0.004f * color + 0.0003f)
                c.crackle = 2.0f * unit (random) - 1.0f;
            else
                c.crackle *= 0.35f;
            return c.crackle;

        case 4: // Digital: sample and hold at the colour rate
            c.holdPhase += colorRate;
            if (c.holdPhase >= 1.0f)
            {
                c.holdPhase -= std::floor (c.holdPhase);
                c.held = w;
            }
            return c.held;

        case 6: // Blue
        {
            const auto y = (w - c.previous) * 0.7f;
            c.previous = w;
            return y;
        }

        case 7: // Violet
        {
            const auto y = (w - 2.0f * c.previous + c.beforePrevious) * 0.35f;
            c.beforePrevious = c.previous;
            c.previous = w;
            return y;
        }

        case 8: // Velvet: sparse impulses of random sign
            // Dividing by the sample rate makes the density a rate per second: color 0.5 gives
            // about 2200 impulses per second per channel.
            if (unit (random) < (4000.0f * color + 200.0f) / sr)
                return random.nextBool() ? 1.0f : -1.0f;
            return 0.0f;

        case 9: // Vinyl: hiss and decaying clicks
        {
            c.hiss += (w - c.hiss) * 0.15f;
            if (unit (random) < 0.002f * color + 0.0004f)
            {
                const auto value = 2.0f * unit (random) - 1.0f;
                // One click in twenty gets full scale, the rest 0.4 of it.
                c.click = value * (unit (random) < 0.05f ? 1.0f : 0.4f);
            }
            else
            {
                c.click *= 0.5f;
            }
            return 0.45f * c.hiss + c.click;
        }

        case 10: // Wind: a band-pass whose centre sweeps slowly, each channel at its own phase
        {
            // The sweep spans 0.4 to 1.6 times the centre, with side 1 one radian ahead. At color
            // 0.5 the centre moves between 460 and 1840 Hz.
            const auto sweep = 1.0f + 0.6f * std::sin (voiceNoiseTwoPi * (float) windPhase + (float) side);
            const auto centre = juce::jmin ((1800.0f * color + 250.0f) * sweep, 0.45f * sr);
            const auto g = tanForCutoff (juce::MathConstants<float>::pi * centre / sr);
            const auto k = 0.35f;
            const auto a1 = 1.0f / (1.0f + g * (g + k));
            const auto a2 = g * a1;
            const auto a3 = g * a2;
            const auto t = w - c.band2;
            const auto band = a1 * c.band1 + a2 * t;
            const auto low = c.band2 + a2 * c.band1 + a3 * t;
            c.band1 = 2.0f * band - c.band1;
            c.band2 = 2.0f * low - c.band2;

            // Only side 0 advances the shared phase; advancing it for both would double the sweep
            // speed. One sweep takes about 7.7 seconds.
            if (side == 0)
            {
                windPhase += 0.13 / sampleRate;
                if (windPhase >= 1.0)
                    windPhase -= 1.0;
            }
            return band * 1.6f;
        }

        case 11: // Rain: falling drops over a soft hiss
        {
            if (unit (random) < (300.0f * color + 20.0f) / sr)
            {
                c.dropAmplitude = 0.7f * unit (random) + 0.3f;
                c.dropPhase = 0.0f;
                c.dropIncrement = (1500.0f + 4500.0f * unit (random)) / sr;
            }

            c.dropPhase += c.dropIncrement;
            if (c.dropPhase >= 1.0f)
                c.dropPhase -= 1.0f;
            // The drop's pitch halves in about 1730 samples, its amplitude in about 200. A new
            // drop replaces one still sounding.
            c.dropIncrement *= 0.9996f;
            c.dropAmplitude *= 0.9965f;
            c.hiss += (w - c.hiss) * 0.05f;
            return std::sin (voiceNoiseTwoPi * c.dropPhase) * c.dropAmplitude + 0.25f * c.hiss;
        }

        case metallicType: // Metallic: a short resonant comb, longer as the colour darkens
        {
            // The delay runs from 30 to 630 samples, inside the 1024-sample ring.
            const auto delay = (int) ((1.0f - color) * 600.0f) + 30;
            // The mask wraps negative indices: write 10 with delay 30 reads slot 1004. Feedback
            // must stay below 1 or the comb would grow without limit.
            const auto m = 0.93f * c.comb[(size_t) ((combWrite - delay) & 1023)] + 0.25f * w;
            // combWrite stays put here because both sides write at the same index; renderNoise
            // advances it after the second.
            c.comb[(size_t) combWrite] = m;
            return 0.6f * m;
        }

        default: // White, and any unknown type
            x = w;
            break;
    }

    c.colour += (x - c.colour) * colorCoefficient;
    return c.colour;
}

void VoiceNoise::startClick (uint32_t& xorshift) noexcept
{
    const auto& s = settings;
    const auto sr = (float) sampleRate;

    const auto u1 = xorshiftUnit (xorshift);
    const auto u2 = xorshiftUnit (xorshift);
    const auto u3 = xorshiftUnit (xorshift);
    const auto u4 = xorshiftUnit (xorshift);

    geigerEnvelope = 1.0f;
    // Squaring the draw favours quiet clicks, within 0.048 to 0.32.
    geigerAmplitude = (0.85f * u1 * u1 + 0.15f) * 0.32f;
    const auto pan = juce::jlimit (-1.0f, 1.0f, (2.0f * u2 - 1.0f) * s.geigerStereo + s.geigerPan);
    // Equal-power pan scaled by sqrt 2: a centred click has gain 1 on both sides, a hard-panned
    // one about 1.414 on one.
    geigerLeft = std::sqrt (0.5f * (1.0f - pan)) * 1.4142f;
    geigerRight = std::sqrt (0.5f * (1.0f + pan)) * 1.4142f;
    geigerPhase = 0.0f;
    geigerIncrement = (2600.0f + 2200.0f * u3) * voiceNoiseTwoPi / sr;

    // Exponential intervals (a Poisson process), never shorter than the dead time.
    const auto interval = sampleRate * -std::log (juce::jmax ((double) u4, 0.000001)) / juce::jmax ((double) s.geigerCount, 0.01);
    geigerCountdown = juce::jmax (interval, s.geigerDeadSamples);
    ++geigerClicks;
}
