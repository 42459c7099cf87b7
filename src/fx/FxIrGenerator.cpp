/*
 * Builds a stereo impulse response in three stages: a source is rendered or resampled, each
 * channel is shaped by itself, and one gain brings the pair to a fixed energy. The synthetic
 * sources are decaying noise, banks of decaying sines or a filtered unit impulse, with a base
 * length multiplied by the size. The random ones share a single generator per response, so the
 * number and order of draws are part of the sound: adding or moving one changes the values drawn
 * after it. Shaping runs tone, damping, the optional minimum-phase step and the envelope, in that
 * order.
 */
#include "fx/FxIrGenerator.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
    constexpr double twoPi = juce::MathConstants<double>::twoPi;

    // These values index baseLengthSeconds, feed the random seed and equal the stored choice, so
    // their order must stay.
    enum Kind
    {
        smallRoom = 0, brightRoom, chamber, largeHall, cathedral, plate, spring, tunnel,
        metalTank, glassBox, reverseSwell, gatedHall, speakerCab, telephone, noiseBurst
    };

    // Lengths at size 1; the cathedral's 6.5 s becomes 13 s at size 2.
    constexpr std::array<double, 15> baseLengthSeconds { 0.45, 0.8, 1.4, 3.0, 6.5, 2.4, 2.2, 4.0,
                                                         2.5, 1.8, 2.5, 0.35, 0.04, 0.05, 0.2 };

    /** What the render steps share: the buffer, its length, the rate, the size and the
        random generator. */
    struct Context
    {
        juce::AudioBuffer<float>& buffer;
        int n;
        double sr;
        double s;
        Fx::IrRandom& random;
    };

    // The factor a of a low pass run as z += a * (x - z). It lies between 0 and 1 for positive
    // cutoffs; 500 Hz at a rate of 48000 Hz gives about 0.063.
    double onePoleCoefficient (double cutoffHz, double sr) noexcept
    {
        return 1.0 - std::exp (-twoPi * cutoffHz / sr);
    }

    // Low-passed noise under an envelope that is 60 dB down at lengthSeconds, plus up to ten early
    // reflections per channel. The left channel is finished before the right one starts drawing,
    // so the two get different noise from one generator.
    void renderNoiseTail (Context& c, double lengthSeconds, double reflections, double brightness, bool reverse)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* x = c.buffer.getWritePointer (ch);
            double z = 0.0;

            for (int j = 0; j < c.n; ++j)
            {
                const auto t = j / c.sr;
                const auto a = std::pow (10.0, -3.0 * t / lengthSeconds);
                const auto u = c.random.next();
                // The cutoff falls to a quarter over lengthSeconds but not below 500 Hz:
                // brightness 0.7 starts at 11200 Hz and ends at 2800 Hz.
                const auto fc = juce::jmax (std::pow (0.25, t / lengthSeconds) * brightness * 16000.0, 500.0);
                z += onePoleCoefficient (fc, c.sr) * (2.0 * u - 1.0 - z);
                x[reverse ? c.n - 1 - j : j] = (float) (a * z);
            }

            if (reflections > 0.0)
            {
                for (int r = 0; r < 10; ++r)
                {
                    // Reflections are 7 ms apart with up to 4 ms of jitter, scaled by the size: at
                    // size 1 the first falls at 4 to 8 ms and the tenth at 67 to 71 ms.
                    const auto time = (0.004 * c.random.next() + 0.004 + 0.007 * r) * c.s;
                    const auto index = (int64_t) (time * c.sr);
                    if (index < c.n)
                    {
                        const auto gain = reflections * (1.0 - 0.08 * r);
                        x[index] += (float) (c.random.nextSign() ? gain : -gain);
                    }
                }
            }
        }
    }

    void renderModes (Context& c, double lowHz, double highHz, double decaySeconds, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            // Declarators are evaluated left to right, which fixes the draw each property gets.
            const auto u1 = c.random.next(), u2 = c.random.next(), u3 = c.random.next(), u4 = c.random.next();
            // Spreads the modes evenly in pitch rather than in hertz: a draw of 0.5 between 180
            // and 4500 Hz gives 900 Hz.
            const auto frequency = lowHz * std::pow (highHz / lowHz, u1);
            const auto decay = (0.6 * u2 + 0.4) * decaySeconds;
            const auto phase = twoPi * u3;
            const auto amplitude = 0.7 * u4 + 0.3;

            // amplitude * sin (w t + phase) * 10^(-3 t / decay), run as a rotating, shrinking
            // phasor; double precision keeps the drift far below float resolution.
            const auto step = std::polar (std::pow (10.0, -3.0 / (decay * c.sr)), twoPi * frequency / c.sr);
            auto phasor = std::polar (amplitude, phase);
            auto* x = c.buffer.getWritePointer (i % 2);

            for (int j = 0; j < c.n; ++j)
            {
                x[j] += (float) phasor.imag();
                phasor *= step;
            }
        }
    }

    using Biquad = std::array<double, 6>; // b0 b1 b2 a0 a1 a2

    // Needs a cleared buffer: it sets sample 0 to 1 and runs the sections in place, each filtering
    // the previous one's output. No random values are used, so both channels come out the same.
    void renderFilterChainImpulse (Context& c, const std::vector<Biquad>& chain)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* x = c.buffer.getWritePointer (ch);
            x[0] = 1.0f;

            for (const auto& q : chain)
            {
                const auto b0 = q[0] / q[3], b1 = q[1] / q[3], b2 = q[2] / q[3];
                const auto a1 = q[4] / q[3], a2 = q[5] / q[3];
                double s1 = 0.0, s2 = 0.0;

                for (int j = 0; j < c.n; ++j)
                {
                    const auto in = (double) x[j];
                    const auto out = b0 * in + s1;
                    // Transposed direct form II: s1 needs the old s2, so it must be updated first.
                    s1 = b1 * in - a1 * out + s2;
                    s2 = b2 * in - a2 * out;
                    x[j] = (float) out;
                }
            }
        }
    }

    std::vector<Biquad> filterChain (int kind, double sr)
    {
        using Design = juce::dsp::IIR::ArrayCoefficients<double>;
        // Holds corner frequencies below Nyquist at low rates: at 8000 Hz, a 5000 Hz corner
        // becomes 3600 Hz.
        const auto f = [sr] (double hz) { return juce::jmin (hz, 0.45 * sr); };

        if (kind == speakerCab)
            return { Design::makeHighPass (sr, f (90.0), 0.7),
                     Design::makePeakFilter (sr, f (2500.0), 1.2, 1.8),
                     Design::makeLowPass (sr, f (5000.0), 0.9),
                     Design::makeLowPass (sr, f (6500.0), 0.7) };

        return { Design::makeHighPass (sr, f (320.0), 0.9),
                 Design::makeHighPass (sr, f (320.0), 0.7),
                 Design::makeLowPass (sr, f (3400.0), 0.9),
                 Design::makeLowPass (sr, f (3400.0), 0.7) };
    }

    /** The user's file resampled by linear interpolation and stretched by the size; empty
        when the file or its rate is unusable. */
    juce::AudioBuffer<float> resampleUserFile (const juce::AudioBuffer<float>* file, double fileRate, double sr, double s)
    {
        if (file == nullptr || file->getNumChannels() < 1 || file->getNumSamples() < 2
            || ! std::isfinite (fileRate) || fileRate <= 0.0)
            return {};

        const auto length = file->getNumSamples();
        // File samples advanced per output sample: a 44100 Hz file at 48000 Hz and size 2 steps by
        // about 0.459, so 44100 samples become 96000.
        const auto step = fileRate / sr / s;
        const auto m = (double) length * sr * s / fileRate; // length / step, without its rounding error

        // Extreme rates can still make the step overflow or vanish: no usable response then.
        if (! std::isfinite (step) || step <= 0.0 || std::isnan (m))
            return {};
        const auto n = m <= 1.0 ? 2 : (int) juce::jmin (std::floor (10.0 * sr), std::floor (m));

        juce::AudioBuffer<float> out (2, n);
        for (int ch = 0; ch < 2; ++ch)
        {
            // A mono file feeds both outputs; channels past the second are not read.
            const auto* src = file->getReadPointer (juce::jmin (ch, file->getNumChannels() - 1));
            auto* dst = out.getWritePointer (ch);

            for (int j = 0; j < n; ++j)
            {
                const auto position = j * step;
                const auto i0 = (int) juce::jmin (std::floor (position), (double) (length - 1));
                const auto i1 = juce::jmin (i0 + 1, length - 1);
                const auto frac = (float) juce::jlimit (0.0, 1.0, position - std::floor (position));
                dst[j] = src[i0] + (src[i1] - src[i0]) * frac;
            }
        }
        return out;
    }

    juce::AudioBuffer<float> renderKind (int kind, double sr, double s)
    {
        const auto k = juce::jlimit (0, 14, kind);
        const auto L = s * baseLengthSeconds[(size_t) k];
        const auto n = juce::jmax (8, (int) (L * sr));

        juce::AudioBuffer<float> buffer (2, n);
        buffer.clear();
        Fx::IrRandom random (Fx::irSeed (k));
        Context c { buffer, n, sr, s, random };

        switch (k)
        {
            case smallRoom:    renderNoiseTail (c, L, 0.9, 0.7, false); break;
            case brightRoom:   renderNoiseTail (c, L, 0.7, 1.0, false); break;
            case chamber:      renderNoiseTail (c, L, 0.6, 0.8, false); break;
            case largeHall:    renderNoiseTail (c, L, 0.4, 0.75, false); break;
            case cathedral:    renderNoiseTail (c, L, 0.25, 0.6, false); break;
            case plate:        renderNoiseTail (c, L, 0.0, 1.0, false); break;
            case reverseSwell: renderNoiseTail (c, L, 0.0, 0.8, true); break;

            case spring:
            {
                renderNoiseTail (c, L, 0.0, 0.5, false);
                const auto d = juce::jmax (1, (int) (0.032 * s * sr));
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto* x = buffer.getWritePointer (ch);
                    // Running backwards reads x[i - d] before it is changed, so this adds a single
                    // echo at 0.55; running forwards would turn it into a repeating one.
                    for (int i = n - 1; i >= d; --i)
                        x[i] += 0.55f * x[i - d];
                }
                break;
            }

            case tunnel:
            {
                renderNoiseTail (c, L, 0.0, 0.55, false);
                // Echoes alternate right and left at gains 0.64, 0.512 and so on. Spacing and
                // length both scale with the size, so the loop makes 44 passes at any size.
                for (int e = 1; 0.09 * e * s < L; ++e)
                {
                    const auto index = (int64_t) (0.09 * e * s * sr);
                    if (index < n)
                        buffer.getWritePointer (e % 2)[index] += (float) (0.8 * std::pow (0.8, e));
                }
                break;
            }

            case gatedHall:
            {
                // The decay time is 3 s while the buffer lasts 0.35 s at size 1, so the tail is
                // only about 7 dB down at its end; the fade over the last 15% makes the gate.
                renderNoiseTail (c, 3.0, 0.4, 0.8, false);
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto* x = buffer.getWritePointer (ch);
                    for (int i = 0; i < n; ++i)
                    {
                        const auto position = (double) i / n;
                        if (position > 0.85)
                            x[i] *= (float) (1.0 - (position - 0.85) / 0.15);
                    }
                }
                break;
            }

            case metalTank: renderModes (c, 180.0, 4500.0, L, 48); break;
            case glassBox:  renderModes (c, 1500.0, 9000.0, 0.6 * L, 40); break;

            case speakerCab:
            case telephone:
                renderFilterChainImpulse (c, filterChain (k, sr));
                break;

            case noiseBurst:
            default:
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto* x = buffer.getWritePointer (ch);
                    for (int j = 0; j < n; ++j)
                        x[j] = (float) ((2.0 * random.next() - 1.0) * std::pow (10.0, -2.0 * j / n));
                }
                break;
        }

        return buffer;
    }

    // Filters and shapes one channel in place. The envelope comes last because the minimum-phase
    // step moves energy towards the start and would undo a fade-in.
    void shapeChannel (float* x, int n, double sr, const Fx::IrSettings& settings)
    {
        const auto nyquistLimit = 0.45 * sr;

        if (std::abs (settings.tone) > 0.01f)
        {
            const auto tone = juce::jlimit (-1.0, 1.0, (double) settings.tone);
            const auto highPass = tone > 0.0;
            // Tone 0.5 gives a high pass at about 173 Hz and 1 gives 1500 Hz; -1 gives a low pass
            // at 700 Hz.
            const auto fc = juce::jmin (highPass ? 20.0 * std::pow (75.0, tone)
                                                 : 18000.0 * std::pow (0.03888889, -tone),
                                        nyquistLimit);
            const auto a = onePoleCoefficient (fc, sr);
            double lp = 0.0;
            for (int j = 0; j < n; ++j)
            {
                lp += a * (x[j] - lp);
                x[j] = (float) (highPass ? x[j] - lp : lp);
            }
        }

        if (settings.damp > 0.01f)
        {
            const auto damp = juce::jmin (1.0, (double) settings.damp);
            double lp = 0.0;
            for (int j = 0; j < n; ++j)
            {
                // The cutoff slides down from 18000 Hz through the response: full damping nears
                // 360 Hz at the end, half damping about 2550 Hz.
                const auto fc = juce::jmin (18000.0 * std::pow (0.02, ((double) j / n) * damp), nyquistLimit);
                lp += onePoleCoefficient (fc, sr) * (x[j] - lp);
                x[j] = (float) lp;
            }
        }

        if (settings.minimumPhase)
            Fx::makeMinimumPhase (x, n);

        const auto h = juce::jlimit (0.0, 1.0, (double) settings.attack) * 0.5 * n;
        // The fraction of the length at which the envelope is 60 dB down, so 0.5 gets there
        // halfway; the floor keeps the division below away from zero.
        const auto g = juce::jmax ((double) settings.decay, 0.02);
        // A fade of one sample or less would do nothing but zero sample 0, so it is skipped.
        const auto fadeIn = h > 1.0;
        const auto decays = g < 0.999;

        if (fadeIn || decays)
        {
            for (int j = 0; j < n; ++j)
            {
                auto w = 1.0;
                if (fadeIn && j < h)
                {
                    const auto t = j / h;
                    w = (3.0 - 2.0 * t) * t * t;
                }
                if (decays)
                    w *= std::pow (10.0, -3.0 * j / (n * g));
                x[j] = (float) (x[j] * w);
            }
        }
    }
}

juce::AudioBuffer<float> Fx::buildImpulseResponse (const IrSettings& settings, double sampleRate,
                                                   const juce::AudioBuffer<float>* userFile,
                                                   double fileSampleRate)
{
    const auto sr = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 48000.0;
    const auto s = juce::jlimit (0.25, 2.0, std::isfinite (settings.size) ? (double) settings.size : 1.0);

    auto buffer = settings.kind == userIrKind ? resampleUserFile (userFile, fileSampleRate, sr, s)
                                              : renderKind (settings.kind, sr, s);
    if (buffer.getNumChannels() < 2 || buffer.getNumSamples() < 1)
        return {};

    const auto n = buffer.getNumSamples();
    for (int ch = 0; ch < 2; ++ch)
        shapeChannel (buffer.getWritePointer (ch), n, sr, settings);

    double energy = 0.0;
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto* x = buffer.getReadPointer (ch);
        for (int j = 0; j < n; ++j)
            energy += (double) x[j] * (double) x[j];
    }

    // Brings the total energy to 0.5, so an energy of 8 gets a gain of 0.25. Sharing the gain
    // keeps the channels' balance, and near-silence is left unscaled because the gain would become
    // huge.
    if (energy > 1.0e-12)
        buffer.applyGain ((float) (0.5 / std::sqrt (energy / 2.0)));

    return buffer;
}

// Keeps the magnitude spectrum and replaces the phase: the log magnitude becomes a cepstrum, which
// is folded to one side, transformed forward and exponentiated. The small constant added before
// the logarithm keeps empty bins finite.
void Fx::makeMinimumPhase (float* samples, int numSamples)
{
    if (samples == nullptr || numSamples < 2)
        return;

    constexpr int maxOrder = 20;
    int order = 1;
    // Aims for twice the samples, as zero padding reduces wrap-around in the cepstrum: 30000
    // samples give 65536 points. Beyond 524288 samples the cap leaves less padding.
    while (order < maxOrder && (int64_t (1) << order) < 2 * (int64_t) numSamples)
        ++order;

    const auto size = 1 << order;
    const auto used = juce::jmin (size, numSamples);
    juce::dsp::FFT fft (order);

    using Complex = juce::dsp::Complex<float>;
    std::vector<Complex> a ((size_t) size), b ((size_t) size);

    // Probe the transform pair with a unit impulse, so that inverse (forward (x)) == x
    // whatever scaling the FFT engine applies.
    a[0] = 1.0f;
    fft.perform (a.data(), b.data(), false);
    fft.perform (b.data(), a.data(), true);
    const auto roundTrip = a[0].real();
    const auto inverseScale = std::abs (roundTrip) > 1.0e-20f ? 1.0f / roundTrip : 1.0f;

    // The probe left values here, and the part past the samples must be zero.
    std::fill (a.begin(), a.end(), Complex {});
    for (int i = 0; i < used; ++i)
        a[(size_t) i] = samples[i];

    fft.perform (a.data(), b.data(), false);

    // Real cepstrum of the magnitude.
    for (auto& x : b)
        x = std::log (std::abs (x) + 1.0e-7f);

    fft.perform (b.data(), a.data(), true);

    // Fold the anti-causal half onto the causal one.
    const auto half = size / 2;
    // Indices 0 and half are their own mirror images, so they are kept once while those between
    // are doubled.
    a[0] = a[0].real() * inverseScale;
    a[(size_t) half] = a[(size_t) half].real() * inverseScale;
    for (int i = 1; i < half; ++i)
        a[(size_t) i] = 2.0f * inverseScale * a[(size_t) i].real();
    for (int i = half + 1; i < size; ++i)
        a[(size_t) i] = 0.0f;

    fft.perform (a.data(), b.data(), false);
    for (auto& x : b)
        x = std::exp (x);

    fft.perform (b.data(), a.data(), true);
    for (int i = 0; i < used; ++i)
        samples[i] = a[(size_t) i].real() * inverseScale;
}
