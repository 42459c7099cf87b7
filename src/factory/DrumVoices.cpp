/*
 * Renders drum sounds as plain sample loops: each generator sizes its output, then computes one
 * sample per pass from oscillators, noise, filters and exponential envelopes. Phases, filter
 * states and the noise source are locals of each call, so calls share nothing but constants. Noise
 * draws and filter steps run in sample order, so adding, removing or reordering a draw changes the
 * samples after it. renderDrumVoice chooses the generator and its constants, and sends two of the
 * results through applyLoFi.
 */
#include "factory/DrumVoices.h"

#include "engine/filter/FilterSvf.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace DrumVoices
{
namespace
{
    constexpr double twoPi = 6.283185307179586476925286766559;

    // The cast truncates, so 0.5 s gives 22050 samples and a leftover fraction of a sample is
    // dropped. The test comes first because converting a negative double to size_t is undefined;
    // NaN fails it too and gives 0.
    size_t lengthFor (double seconds)
    {
        return seconds > 0.0 ? (size_t) (seconds * sampleRateHz) : 0;
    }

    // Time is derived from the index rather than summed up, so rounding errors do not build up
    // over a long voice.
    double timeOf (size_t i) { return (double) i / sampleRateHz; }

    /** Decay with an argument time constant, floored so a zero never divides. */
    double decay (double x, double tau) { return std::exp (-x / std::max (tau, 0.0001)); }

    // A sine of exactly 0 counts as positive, so every square is +1 at t = 0 and summed partials
    // start in step.
    double square (double hz, double t) { return std::sin (twoPi * hz * t) >= 0.0 ? 1.0 : -1.0; }

    double applyDrive (double x, double drive)
    {
        // Dividing by tanh (drive) maps an input of 1 back to 1 while quiet parts get louder: at
        // drive 1.4 small values grow about 1.58 times and the output stays below about 1.13. A
        // drive of 1 or less leaves x unshaped and unlimited.
        return drive > 1.0 ? std::tanh (drive * x) / std::tanh (drive) : x;
    }

    // Maps one draw from [0, 1) to [-1, 1). Each call advances the generator by one step.
    double noise (juce::Random& random) { return 2.0 * random.nextDouble() - 1.0; }

    /** FilterSvf's linear update in double precision, with band, low and high outputs: the
        drum samples are rendered offline in double and stored, so their filters keep
        double coefficients and states. */
    struct Svf
    {
        // q must not be 0, since k is its reciprocal. A higher q means less damping and a narrower
        // band.
        Svf (double cutoffHz, double q)
        {
            // The tangent prewarps the cutoff so that it lands on the requested frequency. It has
            // a pole at half the sample rate, 22050 Hz; the upper limit of 19845 Hz (0.45 of the
            // rate) keeps g finite and positive.
            const auto g = std::tan (juce::MathConstants<double>::pi * juce::jlimit (20.0, 19845.0, cutoffHz) / sampleRateHz);
            k = 1.0 / q;
            a1 = 1.0 / (1.0 + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }

        void process (double x)
        {
            const auto out = FilterSvf::linearStep (x, ic1, ic2, a1, a2, a3);
            band = out.band;
            low = out.low;
            // The high output is what remains of the input after the damped band and the low part
            // are taken away, so it needs the values just stored.
            high = x - k * band - low;
        }

        // Each of these three calls advances the filter by one sample. Calling two of them for the
        // same input would step it twice; to use a second output, read its field after one call.
        double bandPass (double x) { process (x); return band; }
        double lowPass (double x) { process (x); return low; }
        double highPass (double x) { process (x); return high; }

        double k, a1, a2, a3;
        double ic1 = 0.0, ic2 = 0.0;
        double band = 0.0, low = 0.0, high = 0.0;
    };

    /** The stored value of voices whose fade-in is multiplied in single precision. */
    float fadedFloat (double t, double fadeSeconds, double x)
    {
        // Both factors are rounded to float before the product, so multiplying in double instead
        // would alter the last bits. The first sample is 0, and a fade of 0.0005 s reaches full
        // level after about 22 samples. fadeSeconds must be above 0, or t = 0 divides zero by
        // zero.
        return (float) std::min (t / fadeSeconds, 1.0) * (float) x;
    }

    std::vector<float> voice13()
    {
        std::vector<float> out (11025);
        juce::Random random (11);
        Svf bp (2600.0, 2.2);
        for (size_t i = 0; i < out.size(); ++i)
        {
            const auto t = timeOf (i);
            // Two decays are added: the 12 ms part makes the strike and the quieter 60 ms part the
            // tail. The envelope starts at 1.2, and after 60 ms the tail still has about 0.074
            // against 0.007 for the strike.
            out[i] = (float) (bp.bandPass (noise (random)) * 4.0 * (0.2 * std::exp (-t / 0.06) + std::exp (-t / 0.012)));
        }
        return out;
    }

    std::vector<float> voice20()
    {
        std::vector<float> out (26460);
        Svf bp (2640.0, 2.5);
        for (size_t i = 0; i < out.size(); ++i)
        {
            const auto t = timeOf (i);
            // The mean of two squares takes only the values -1, 0 and 1. There is no noise here,
            // so this voice needs no seed.
            const auto x = 0.5 * (square (587.0, t) + square (845.0, t));
            out[i] = (float) (bp.bandPass (x) * 3.0 * (0.35 * std::exp (-4.0 * t) + 0.7 * std::exp (-t / 0.03)));
        }
        return out;
    }

    std::vector<float> voice22()
    {
        std::vector<float> out (8820);
        juce::Random random (10);
        Svf bp (1750.0, 3.0);
        for (size_t i = 0; i < out.size(); ++i)
        {
            const auto t = timeOf (i);
            // Three layers with their own decays: the higher sine lasts longest (20 ms), the lower
            // one 12 ms and the filtered noise 8 ms.
            out[i] = (float) (0.5 * std::sin (twoPi * 1680.0 * t) * std::exp (-t / 0.02)
                              + 0.6 * std::sin (twoPi * 520.0 * t) * std::exp (-t / 0.012)
                              + 4.0 * bp.bandPass (noise (random)) * std::exp (-t / 0.008));
        }
        return out;
    }

    /** The guiro: bursts that come faster and faster until 0.2 s, silent from 0.21 s. */
    std::vector<float> voice34()
    {
        std::vector<float> out (13230);
        juce::Random random (9);
        Svf bp (4200.0, 2.0);
        double next = 0.0, interval = 0.016;
        for (size_t i = 0; i < out.size(); ++i)
        {
            const auto t = timeOf (i);
            if (t >= next && t < 0.2)
            {
                // The next start is set before the interval shrinks. The first burst at t = 0 sets
                // next to 0.016 and interval to 0.01488; by 0.2 s the gaps are down to about 2 ms.
                next = t + interval;
                interval *= 0.93;
            }
            // Recovers the start of the current burst by undoing the last shrink: 0.016 - 0.01488
            // / 0.93 = 0. The divisor must stay equal to the factor above.
            const auto burstStart = next - interval / 0.93;
            // The max stops a rounding error in burstStart from lifting the envelope above 1.
            const auto envelope = t < 0.21 ? std::exp (-std::max (t - burstStart, 0.0) / 0.004) : 0.0;
            // The level climbs from 0.5 at the start to 1.0 at 0.2 s, before the gain of 3.
            out[i] = (float) ((0.5 + 2.5 * t) * 3.0 * bp.bandPass (noise (random)) * envelope);
        }
        return out;
    }
}

//==============================================================================
std::vector<float> renderKick (double startHz, double endHz, double sweepTime, double decayTime,
                               double holdTime, double clickLevel, double drive, double lengthSeconds)
{
    std::vector<float> out (lengthFor (lengthSeconds));
    juce::Random random (1);
    Svf clickFilter (3000.0, 0.7);
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = timeOf (i);
        // The phase is summed in cycles because the frequency changes with each sample; sin (twoPi
        // * f * t) with a moving f would give the wrong pitch. With 160 Hz falling to 46 Hz over
        // 0.035 s, the pitch is about 88 Hz after 0.035 s.
        phase += (endHz + (startHz - endHz) * decay (t, sweepTime)) / sampleRateHz;
        // Full level until holdTime, then the decay counts from there, so the two parts meet at 1
        // without a step.
        const auto amp = t < holdTime ? 1.0 : decay (t - holdTime, decayTime);
        const auto body = std::sin (twoPi * phase) * amp;
        const auto click = clickFilter.highPass (noise (random)) * clickLevel * std::exp (-t / 0.0018);
        const auto tone = std::sin (twoPi * 1800.0 * t) * 0.5 * clickLevel * std::exp (-t / 0.003);
        // Click, body and tone go through the drive together, so a loud click also squashes the
        // body. The fade comes after the drive.
        out[i] = fadedFloat (t, 0.0005, applyDrive (click + body + tone, drive));
    }
    return out;
}

std::vector<float> renderSnare (double toneAHz, double toneBHz, double toneDecay, double noiseDecay,
                                double noiseBandHz, double noiseBandQ, double noiseMix, double drive,
                                double lengthSeconds)
{
    std::vector<float> out (lengthFor (lengthSeconds));
    juce::Random random (2);
    Svf band (noiseBandHz, noiseBandQ), high (900.0, 0.7);
    double phaseA = 0.0, phaseB = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = timeOf (i);
        // Both tones start 1.5 times too high and settle within a few multiples of 10 ms; the
        // shared factor keeps their ratio constant.
        const auto p = 1.0 + 0.5 * std::exp (-t / 0.01);
        phaseA += p * toneAHz / sampleRateHz;
        phaseB += p * toneBHz / sampleRateHz;
        const auto tone = std::sin (twoPi * phaseA) + 0.6 * std::sin (twoPi * phaseB);
        // The two draws are separate statements so that their order is fixed. Inside one
        // expression the compiler could evaluate them in either order.
        const auto nA = noise (random);
        const auto nB = noise (random);
        const auto h = high.highPass (0.3 * nB + 2.0 * band.bandPass (nA));
        // noiseMix crossfades the layers, with extra gain on the noise: 0.75 gives the tones 0.25
        // and the noise 1.65.
        const auto x = tone * decay (t, toneDecay) * (1.0 - noiseMix) + h * decay (t, noiseDecay) * noiseMix * 2.2;
        out[i] = fadedFloat (t, 0.0004, applyDrive (x, drive));
    }
    return out;
}

std::vector<float> renderClap (int burstCount, double burstSpacing, double tailDecay, double bandHz,
                               double bandQ, double lengthSeconds, int seed)
{
    std::vector<float> out (lengthFor (lengthSeconds));
    juce::Random random (seed);
    Svf band (bandHz, bandQ), high (600.0, 0.7);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = timeOf (i);
        double envelope = 0.0;
        for (int j = 0; j < burstCount; ++j)
        {
            // The gaps widen with j: a spacing of 0.011 starts bursts at 0, 12.65 and 28.6 ms.
            const auto start = j * burstSpacing * (1.0 + 0.15 * j);
            if (t < start)
                continue;
            const auto last = j == burstCount - 1;
            const auto e = last ? decay (t - start, tailDecay) : 0.8 * std::exp (-(t - start) / 0.006);
            // Taking the maximum rather than the sum keeps overlapping bursts at 1 or below. With
            // a burstCount of 0 or less the envelope stays 0 and the clap is silent.
            envelope = std::max (envelope, e);
        }
        out[i] = (float) (high.highPass (band.bandPass (noise (random))) * 3.0 * envelope);
    }
    return out;
}

std::vector<float> renderHat (double decayTime, double tune, double lengthSeconds, double noiseLevel, int seed)
{
    static constexpr double partials[] = { 205.3, 304.4, 369.6, 522.7, 540.0, 800.0 };
    std::vector<float> out (lengthFor (lengthSeconds));
    juce::Random random (seed);
    // tune moves the partials and the band together, but the band stops following at 1.3, which is
    // 13000 Hz.
    Svf band (std::min (tune, 1.3) * 10000.0, 1.2), high (7000.0, 0.7);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = timeOf (i);
        double m = 0.0;
        for (auto f : partials)
            m += square (f * tune, t);
        // The divisor is the number of partials and keeps their mean within -1 to 1; it has to
        // change with the table.
        const auto x = noise (random) * noiseLevel + m / 6.0;
        const auto y = high.highPass (band.bandPass (x));
        out[i] = (float) (y * 2.5 * decay (t, decayTime) * std::min (t / 0.0003, 1.0));
    }
    return out;
}

std::vector<float> renderCymbal (double decayTime, double tune, double lengthSeconds, int seed)
{
    static constexpr double partials[] = { 361.0, 543.0, 742.0, 821.0, 1132.0, 1453.0, 1667.0, 2011.0 };
    std::vector<float> out (lengthFor (lengthSeconds));
    juce::Random random (seed);
    Svf band (tune * 8000.0, 0.8), high (tune * 4500.0, 0.7);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = timeOf (i);
        double m = 0.0;
        // Time is stretched by 2.3, so the 361 Hz entry sounds at about 830 Hz. tune does not
        // reach the partials here, only the two filters.
        for (auto f : partials)
            m += square (f, 2.3 * t);
        const auto x = 0.6 * noise (random) + 0.7 * (m / 8.0);
        // Some of the unfiltered mix is kept beside the band, and the high-pass then clears the
        // lows of both.
        const auto y = 0.3 * x + band.bandPass (x);
        const auto h = high.highPass (y);
        out[i] = (float) ((0.25 * std::exp (-t / 0.02) + decay (t, decayTime)) * 1.6 * h * std::min (t / 0.0005, 1.0));
    }
    return out;
}

std::vector<float> renderRide (double bellMix, double lengthSeconds, int seed)
{
    static constexpr double bellHz[] = { 1640.0, 2470.0, 3130.0, 4420.0 };
    auto out = renderCymbal (0.9, 1.1, lengthSeconds, seed);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = timeOf (i);
        double bell = 0.0;
        // j starts at 1 because it also divides: the partials weigh 1, 1/2, 1/3 and 1/4.
        for (int j = 1; j <= 4; ++j)
            bell += std::sin (twoPi * bellHz[j - 1] * t) / j;
        // A bellMix of 0.6 leaves the cymbal at 0.64 and gives the bell 0.36. The cymbal already
        // has its fade-in, and the bell's sines start at 0.
        out[i] = (float) (out[i] * (1.0 - 0.6 * bellMix) + std::exp (-2.0 * t) * bell * bellMix * 0.6);
    }
    return out;
}

std::vector<float> renderTom (double baseHz, double bend, double bendTime, double decayTime,
                              double noiseLevel, double noiseBandHz, double overtoneLevel, double lengthSeconds)
{
    std::vector<float> out (lengthFor (lengthSeconds));
    juce::Random random (7);
    Svf band (noiseBandHz, 1.5);
    double phase1 = 0.0, phase2 = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = timeOf (i);
        // bend is a fraction of the base: 95 Hz with 0.35 starts at 128.25 Hz and falls back to 95
        // Hz.
        const auto f = baseHz * (1.0 + bend * decay (t, bendTime));
        phase1 += f / sampleRateHz;
        phase2 += 1.59 * f / sampleRateHz;
        const auto x = std::sin (twoPi * phase2) * overtoneLevel * decay (t, 0.4 * decayTime)
                     + std::sin (twoPi * phase1) * decay (t, decayTime)
                     + band.bandPass (noise (random)) * noiseLevel * 4.0 * std::exp (-t / 0.012);
        out[i] = fadedFloat (t, 0.0004, x);
    }
    return out;
}

std::vector<float> renderPercTone (double frequencyHz, double decayTime, double lengthSeconds)
{
    std::vector<float> out (lengthFor (lengthSeconds));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = timeOf (i);
        // The pitch is fixed, so no running phase is needed. The upper partial gets both decays,
        // which multiply to a time constant of decayTime / 3.5, about 8.6 ms for 0.03 s.
        out[i] = (float) ((std::sin (twoPi * frequencyHz * t)
                           + 0.3 * std::sin (twoPi * 2.71 * frequencyHz * t) * decay (t, 0.4 * decayTime))
                          * decay (t, decayTime));
    }
    return out;
}

std::vector<float> renderShaker (double attackTime, double decayTime, double bandHz, double jingleLevel,
                                 double lengthSeconds, int seed)
{
    static constexpr double jingleHz[] = { 3150.0, 4320.0, 5170.0, 6890.0, 7730.0 };
    std::vector<float> out (lengthFor (lengthSeconds));
    juce::Random random (seed);
    Svf band (bandHz, 1.0);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = timeOf (i);
        // The attack factor is 0 at t = 0, so the noise enters without a separate fade.
        const auto envelope = (1.0 - decay (t, attackTime)) * decay (t, decayTime);
        auto s = 2.5 * band.bandPass (noise (random));
        // The jingles draw no noise, so skipping them at level 0 saves work without changing the
        // noise sequence.
        if (jingleLevel > 0.0)
        {
            double sum = 0.0;
            for (auto j : jingleHz)
                sum += square (j, t);
            s += decay (t, 1.5 * decayTime) * jingleLevel * 0.5 * sum / 5.0;
        }
        out[i] = (float) (s * envelope);
    }
    return out;
}

std::vector<float> applyLoFi (std::vector<float> samples, double cutoffHz, int bits)
{
    Svf low (cutoffHz, 0.6);
    // 12 bits give 2048 steps per unit, so values land on multiples of 1/2048. Anything beyond -1
    // to 1 is rounded too, not clipped.
    const auto steps = (float) std::ldexp (1.0, juce::jlimit (1, 24, bits) - 1);
    for (auto& s : samples)
        s = std::round ((float) low.lowPass ((double) s) * steps) / steps;
    return samples;
}

//==============================================================================
std::vector<float> renderDrumVoice (int voice)
{
    // Kicks, snares and toms have a seed fixed in their generator; the others that use noise take
    // it as the last argument. The numbers are the voice's identity, so reordering cases changes
    // which sound a caller gets.
    switch (voice)
    {
        case 0:  return renderKick (160, 46, 0.035, 0.55, 0.02, 0.25, 1.4, 1.4);
        case 1:  return renderKick (240, 55, 0.025, 0.18, 0.01, 0.8, 1.8, 0.5);
        case 2:  return renderKick (200, 50, 0.03, 0.22, 0.015, 0.6, 1.6, 0.55);
        case 3:  return applyLoFi (renderKick (150, 52, 0.04, 0.2, 0.01, 0.5, 2.2, 0.5), 3500, 12);
        case 4:  return renderKick (180, 43, 0.04, 0.7, 0.05, 0.4, 3.0, 1.6);
        case 5:  return renderKick (260, 48, 0.02, 0.25, 0.005, 0.9, 2.5, 0.55);
        case 6:  return renderSnare (210, 340, 0.05, 0.11, 4500, 0.9, 0.75, 1.6, 0.35);
        case 7:  return renderSnare (185, 330, 0.07, 0.16, 3200, 0.8, 0.6, 1.3, 0.45);
        case 8:  return renderSnare (240, 410, 0.035, 0.07, 3800, 1.1, 0.7, 2.0, 0.25);
        case 9:  return applyLoFi (renderSnare (200, 300, 0.06, 0.14, 2500, 0.8, 0.6, 1.5, 0.4), 4200, 10);
        case 10: return renderSnare (330, 520, 0.03, 0.05, 5000, 1.5, 0.55, 2.5, 0.2);
        case 11: return renderClap (3, 0.011, 0.14, 1300, 1.4, 0.5, 3);
        case 12: return renderClap (4, 0.013, 0.32, 1100, 1.1, 0.8, 21);
        case 13: return voice13();
        case 14: return renderHat (0.045, 1.0, 0.2, 0.35, 4);
        case 15: return renderHat (0.018, 1.15, 0.1, 0.5, 41);
        case 16: return renderHat (0.33, 1.0, 0.9, 0.35, 42);
        case 17: return renderHat (0.07, 0.92, 0.25, 0.25, 43);
        case 18: return renderCymbal (1.4, 1.0, 2.6, 5);
        case 19: return renderRide (0.6, 1.6, 6);
        case 20: return voice20();
        case 21: return renderPercTone (2450, 0.03, 0.2);
        case 22: return voice22();
        case 23: return renderTom (95, 0.35, 0.03, 0.32, 0.25, 900, 0.15, 0.8);
        case 24: return renderTom (140, 0.35, 0.025, 0.26, 0.25, 1100, 0.15, 0.7);
        case 25: return renderTom (205, 0.35, 0.02, 0.22, 0.25, 1400, 0.15, 0.6);
        case 26: return renderShaker (0.012, 0.045, 7200, 0, 0.2, 8);
        case 27: return renderShaker (0.003, 0.09, 8500, 0.8, 0.45, 81);
        case 28: return renderTom (395, 0.3, 0.008, 0.11, 0.35, 2600, 0.25, 0.35);
        case 29: return renderTom (295, 0.3, 0.009, 0.13, 0.35, 2200, 0.25, 0.4);
        case 30: return renderTom (235, 0.25, 0.012, 0.19, 0.3, 1800, 0.2, 0.5);
        case 31: return renderTom (172, 0.25, 0.014, 0.22, 0.3, 1500, 0.2, 0.55);
        case 32: return renderTom (250, 0.2, 0.008, 0.06, 1.2, 2400, 0.3, 0.25);
        case 33: return renderTom (640, 0.1, 0.005, 0.3, 0.6, 3500, 0.6, 0.7);
        case 34: return voice34();
        case 35: return renderPercTone (1050, 0.05, 0.25);
        // Negative numbers end here too, and the result is short silence rather than an empty
        // vector.
        default: return std::vector<float> (100, 0.0f);
    }
}
}
