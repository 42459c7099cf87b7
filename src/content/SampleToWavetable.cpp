/*
 * Turns a sound into a sequence of 2048-sample wavetable frames along one of two paths. Methods 0
 * to 3 walk through the sound period by period, taking each period from detectPitch or a fallback
 * and resampling it with extractCycleFrame. Methods 4 to 7 transform fixed blocks and rebuild each
 * frame from harmonic magnitudes alone. sampleToTableFrames checks the input, chooses the path and
 * scales the finished frames together. The helpers in the unnamed namespace rely on those checks,
 * above all on a non-empty sound and a positive, finite rate.
 */
#include "content/SampleToWavetable.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int sampleToWavetableFrameSize = 2048;
    constexpr int maxFrames = 256;
    constexpr int shortestInput = 256;
    constexpr double fadeStart = 0.85 * sampleToWavetableFrameSize;     // 1740.8
    constexpr double fadeLength = sampleToWavetableFrameSize - fadeStart; // 307.2

    // Interpolates between x[k] and x[k + 1]: t = 0 gives the first exactly and t = 1 the second.
    // Neighbours beyond either end repeat the end sample, so q may lie outside the sound, but x
    // must not be empty.
    double cubicAt (const std::vector<float>& x, double q) noexcept
    {
        const auto n = (juce::int64) x.size();
        const auto k = (juce::int64) std::floor (q);
        const auto t = q - (double) k;
        const auto at = [&] (juce::int64 i) { return (double) x[(size_t) juce::jlimit ((juce::int64) 0, n - 1, i)]; };

        const auto xm1 = at (k - 1), x0 = at (k), x1 = at (k + 1), x2 = at (k + 2);
        return x0 + t * (x1 - xm1) * 0.5
             + t * t * (xm1 - 2.5 * x0 + 2.0 * x1 - 0.5 * x2)
             + t * t * t * (1.5 * (x0 - x1) + 0.5 * (x2 - xm1));
    }

    /** Each block of size S, Hann-windowed: its bin i becomes harmonic i of a frame, every
        harmonic starting at phase 0. */
    std::vector<std::vector<float>> spectralFrames (const std::vector<float>& x, int order)
    {
        const auto size = 1 << order;
        const auto n = (juce::int64) x.size();
        std::vector<std::vector<float>> frames;
        if (n < size)
            return frames;

        juce::dsp::FFT analysis (order);
        juce::dsp::FFT synthesis (11);
        // The real-only transforms work in place and need room for twice the transform size,
        // because the spectrum is stored as interleaved real and imaginary parts.
        std::vector<float> block ((size_t) size * 2);
        std::vector<float> spectrum ((size_t) sampleToWavetableFrameSize * 2);

        // Bin 0 (the constant part) and the bin at half the size are left out. A 256-sample block
        // therefore fills harmonics 1 to 127, and a 2048-sample block 1 to 1023.
        const auto topBin = juce::jmin (size / 2 - 1, sampleToWavetableFrameSize / 2 - 1);

        // Blocks do not overlap and a partial last block is dropped: 1000 samples in blocks of 256
        // give three frames.
        for (juce::int64 b = 0; (b + 1) * size <= n && (int) frames.size() < maxFrames; ++b)
        {
            std::fill (block.begin(), block.end(), 0.0f);
            for (int i = 0; i < size; ++i)
            {
                const auto w = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / size);
                block[(size_t) i] = (float) (w * x[(size_t) (b * size + i)]);
            }
            analysis.performRealOnlyForwardTransform (block.data());

            // x[t] = sum of m sin (2 pi i t / 2048): bin i of the inverse transform holds
            // -j m 2048 / 2, which the transform's 1 / 2048 scaling brings back to m.
            std::fill (spectrum.begin(), spectrum.end(), 0.0f);
            for (int i = 1; i <= topBin; ++i)
            {
                const auto m = std::hypot (block[(size_t) (2 * i)], block[(size_t) (2 * i + 1)]);
                if (m < 0.000001f)
                    continue;
                spectrum[(size_t) (2 * i + 1)] = -m * (float) (sampleToWavetableFrameSize / 2);
            }
            synthesis.performRealOnlyInverseTransform (spectrum.data());

            frames.emplace_back (spectrum.begin(), spectrum.begin() + sampleToWavetableFrameSize);
        }

        return frames;
    }

    std::vector<std::vector<float>> periodFrames (const std::vector<float>& x, double rate, int method)
    {
        std::vector<std::vector<float>> frames;
        const auto n = (juce::int64) x.size();
        // At 44100 Hz this is about 2646 samples. Half of it exceeds the 1102-sample lag of 40 Hz,
        // so detectPitch can search its whole range unless the sound itself is shorter.
        const auto window = juce::jmin ((juce::int64) (0.06 * rate), n);
        const auto halfWindow = juce::jmax ((juce::int64) 1, window / 2);
        // The period used where no pitch is found: 512 samples at 44100 Hz, 557 at 48000 Hz.
        const auto fallback = juce::jmax (2.0, std::round (512.0 * rate / 44100.0));

        const auto measure = [&] (juce::int64 from)
        {
            // The window is moved back inside the sound when it would stick out, so positions near
            // either end are still measured over a full window.
            const auto o = juce::jlimit ((juce::int64) 0, juce::jmax ((juce::int64) 0, n - window), from);
            return detectPitch (x.data() + o, (int) juce::jmin (n - o, window), rate);
        };

        auto constant = fallback;
        // One period serves every frame here. It is the median over half-overlapping windows, so a
        // few wrong readings do not shift it as they would a mean, and windows without a pitch do
        // not count.
        if (method == 2)
        {
            std::vector<double> periods;
            for (auto m = halfWindow; m < n - halfWindow; m += halfWindow)
                if (const auto p = measure (m - halfWindow); p > 0.0)
                    periods.push_back (p);

            if (! periods.empty())
            {
                std::sort (periods.begin(), periods.end());
                constant = juce::jmax (2.0, std::round (periods[periods.size() / 2]));
            }
        }

        // Cutting begins at the first upward zero crossing among the first 4096 samples, or at 0
        // when there is none.
        double start = 0.0;
        for (juce::int64 i = 1; i < juce::jmin (n, (juce::int64) 4096); ++i)
        {
            if (x[(size_t) (i - 1)] <= 0.0f && x[(size_t) i] > 0.0f)
            {
                start = (double) i;
                break;
            }
        }

        // A sound with no more than one and a half periods after the start gives no frames. At
        // 44100 Hz with the fallback period and start 0, that means 768 samples or fewer.
        if ((double) n <= 1.5 * (method == 2 ? constant : fallback) + start)
            return frames;

        while ((int) frames.size() < maxFrames)
        {
            double period = constant;
            if (method != 2)
            {
                period = measure ((juce::int64) start - halfWindow);
                if (period <= 0.0)
                    period = fallback;
                // Method 3 keeps the fractional period, while methods 0 and 1 cut whole numbers of
                // samples.
                if (method != 3)
                    period = std::round (period);
            }

            auto end = start + period;

            // Only periods clearly shorter than the fallback are snapped, so stretches without a
            // detected pitch keep their plain length.
            if (method == 0 && period < fallback - 1.0)
            {
                // Snap the frame's end to the nearest upward zero crossing within a
                // quarter period, so consecutive frames join at crossings.
                const auto from = juce::jmax ((juce::int64) 1, (juce::int64) (end - period / 4.0));
                const auto to = juce::jmin ((juce::int64) (end + period / 4.0), n - 1);
                double best = -1.0, bestDistance = 0.0;
                for (auto i = from; i < to; ++i)
                {
                    const auto a = (double) x[(size_t) (i - 1)], b = (double) x[(size_t) i];
                    if (a > 0.0 || b <= 0.0)
                        continue;
                    // The crossing lies on the straight line between the two samples: a = -0.25
                    // and b = 0.75 put it 0.25 after sample i - 1.
                    const auto z = (double) (i - 1) + a / (a - b);
                    if (best < 0.0 || std::abs (z - end) < bestDistance)
                    {
                        best = z;
                        bestDistance = std::abs (z - end);
                    }
                }
                // The end must lie more than two samples after the start, which keeps the frame
                // from collapsing and the loop moving forward.
                if (best >= 0.0 && best > start + 2.0)
                    end = best;
            }

            frames.push_back (extractCycleFrame (x, start, end - start));

            // Stops when at most one and a half periods remain, so the next frame does not run off
            // the end of the sound.
            if ((double) n <= end + 1.5 * period)
                break;
            start = end;
        }

        return frames;
    }
}

juce::StringArray tableConversionMethodNames()
{
    return { "Normal (dynamic pitch zero-snap)", "Normal (dynamic pitch follow)", "Constant framesize (pitch avg)",
             "Frequency estimation", "FFT 256", "FFT 512", "FFT 1024", "FFT 2048" };
}

std::vector<std::vector<float>> sampleToTableFrames (const std::vector<float>& samples, double sampleRate, int method)
{
    method = juce::jlimit (0, 7, method);
    // The size is limited before the cast, so a very long sound cannot overflow the int.
    if ((int) juce::jmin (samples.size(), (size_t) shortestInput) < shortestInput
        || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return {};

    // The transform order follows from the method number: method 4 gives order 8 (256 samples) and
    // method 7 order 11 (2048).
    auto frames = method >= 4 ? spectralFrames (samples, method + 4) : periodFrames (samples, sampleRate, method);

    // One peak is shared by all frames, which keeps their loudness relative to each other. Its
    // small starting value avoids a division by zero when every frame is silent.
    float peak = 1.0e-9f;
    for (const auto& frame : frames)
        for (auto v : frame)
            peak = juce::jmax (peak, std::abs (v));

    for (auto& frame : frames)
        juce::FloatVectorOperations::multiply (frame.data(), 1.0f / peak, (int) frame.size());

    return frames;
}

double detectPitch (const float* x, int n, double rate)
{
    if (x == nullptr || n <= 0 || ! std::isfinite (rate) || rate <= 0.0)
        return 0.0;

    const auto minLag = juce::jmax (2, (int) (rate / 2000.0));
    const auto maxLag = (int) juce::jmin ((juce::int64) (rate / 40.0), (juce::int64) (n / 2));
    if (maxLag <= minLag + 2)
        return 0.0;

    // Each lag is compared over the same m samples. The largest index read, maxLag - 1 + m, is n -
    // 1, so the sliding energy below stays inside the input.
    const auto m = n - maxLag;
    double energy0 = 0.0;
    for (int j = 0; j < m; ++j)
        energy0 += (double) x[j] * x[j];
    if (energy0 < 1.0e-9)
        return 0.0;

    // Energy of the lagged window x[L .. L + m), slid along by one sample per lag.
    double energyL = 0.0;
    for (int j = 0; j < m; ++j)
        energyL += (double) x[j + minLag] * x[j + minLag];

    std::vector<double> r ((size_t) maxLag + 2, 0.0);
    for (int lag = minLag; lag < maxLag; ++lag)
    {
        double sum = 0.0;
        const auto* lagged = x + lag;
        for (int j = 0; j < m; ++j)
            sum += (double) x[j] * lagged[j];

        // Dividing by both energies makes the result independent of level. The jmax absorbs a
        // slightly negative energy left by rounding in the running sum.
        r[(size_t) lag] = sum / std::sqrt (energy0 * juce::jmax (0.0, energyL) + 1.0e-12);
        energyL += (double) x[lag + m] * x[lag + m] - (double) x[lag] * x[lag];
    }
    r[(size_t) maxLag] = 0.0;

    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag)
        best = juce::jmax (best, r[(size_t) lag]);
    if (best < 0.6)
        return 0.0;

    // Takes the first strong peak, not the highest, because multiples of the period match about as
    // well: a period of 100 also peaks at 200 and 300, and choosing one of those would report too
    // low a pitch.
    int peak = -1;
    for (int lag = minLag + 1; lag < maxLag; ++lag)
    {
        const auto v = r[(size_t) lag];
        if (v > 0.85 * best && v >= r[(size_t) lag - 1] && v >= r[(size_t) lag + 1])
        {
            peak = lag;
            break;
        }
    }
    // A peak right at the short end of the range is refused, as its true maximum may lie outside
    // it.
    if (peak < 0 || peak == minLag + 1)
        return 0.0;

    // The correlation must have dropped to half the peak's height or less before the peak. A
    // slowly changing sound stays similar at all short lags and would otherwise pass as pitched.
    double lowest = 1.0;
    for (int lag = minLag; lag < peak; ++lag)
        lowest = juce::jmin (lowest, r[(size_t) lag]);
    if (lowest > 0.5 * r[(size_t) peak])
        return 0.0;

    // Fits a parabola through the peak and its neighbours to find a fractional lag: 0.8, 1.0, 0.9
    // give d = -0.3 and an offset of about +0.17.
    const auto before = r[(size_t) peak - 1], at = r[(size_t) peak], after = r[(size_t) peak + 1];
    const auto d = before - 2.0 * at + after;
    return std::abs (d) > 1.0e-12 ? peak + (before - after) * 0.5 / d : (double) peak;
}

std::vector<float> extractCycleFrame (const std::vector<float>& samples, double start, double length)
{
    std::vector<float> frame ((size_t) sampleToWavetableFrameSize, 0.0f);
    if (samples.empty())
        return frame;

    const auto fade = start - length >= 0.0;

    for (int i = 0; i < sampleToWavetableFrameSize; ++i)
    {
        const auto q = start + i * length / sampleToWavetableFrameSize;
        auto v = cubicAt (samples, q);

        // From index 1741 on, the sound one period earlier takes over. At the end of the frame q -
        // length approaches start, the point the first sample was read from, so the wrap is
        // smooth.
        if (fade && i >= fadeStart)
        {
            const auto f = (i - fadeStart) / fadeLength;
            const auto angle = f * juce::MathConstants<double>::halfPi;
            v = std::sin (angle) * cubicAt (samples, q - length) + std::cos (angle) * v;
        }

        frame[(size_t) i] = (float) v;
    }

    return frame;
}
