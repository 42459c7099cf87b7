// The drawn family of MultiFilter ("Draw SVF"): eight equaliser bands morphed from four
// snapshots by Var, built as biquads at control rate and run in series.

#include "engine/filter/MultiFilter.h"

#include <algorithm>
#include <cmath>

using FilterSaturators::flushTiny;

namespace
{
// Biquad coefficients before normalisation. They stay in double because low frequencies put the
// poles very close to the unit circle; rebuildDrawnBiquads divides by a0 and narrows to float.
struct Coefficients
{
    double b0, b1, b2, a0, a1, a2;
};

/** The classic cookbook biquads; the bell design doubles for any unknown shape. */
Coefficients designBand (int shape, double A, double w0, double alpha) noexcept
{
    // w0 is in radians per sample, and A is the square root of the linear gain, hence the division
    // by 40 in the caller.
    const auto cs = std::cos (w0);
    const auto twoRootAAlpha = 2.0 * std::sqrt (A) * alpha;

    switch (shape)
    {
        case DrawSvfNode::lowShelf:
            return { A * ((A + 1) - (A - 1) * cs + twoRootAAlpha), 2 * A * ((A - 1) - (A + 1) * cs),
                     A * ((A + 1) - (A - 1) * cs - twoRootAAlpha), (A + 1) + (A - 1) * cs + twoRootAAlpha,
                     -2 * ((A - 1) + (A + 1) * cs), (A + 1) + (A - 1) * cs - twoRootAAlpha };

        case DrawSvfNode::highShelf:
            return { A * ((A + 1) + (A - 1) * cs + twoRootAAlpha), -2 * A * ((A - 1) + (A + 1) * cs),
                     A * ((A + 1) + (A - 1) * cs - twoRootAAlpha), (A + 1) - (A - 1) * cs + twoRootAAlpha,
                     2 * ((A - 1) - (A + 1) * cs), (A + 1) - (A - 1) * cs - twoRootAAlpha };

        // This and the next three shapes ignore A, so the band's gain has no effect on them.
        case DrawSvfNode::lowPass:
            return { (1 - cs) / 2, 1 - cs, (1 - cs) / 2, 1 + alpha, -2 * cs, 1 - alpha };

        case DrawSvfNode::highPass:
            return { (1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + alpha, -2 * cs, 1 - alpha };

        case DrawSvfNode::bandPass:
            return { alpha, 0, -alpha, 1 + alpha, -2 * cs, 1 - alpha };

        case DrawSvfNode::notch:
            return { 1, -2 * cs, 1, 1 + alpha, -2 * cs, 1 - alpha };

        default:
            // With A = 1 the numerator equals the denominator and the bell passes the signal
            // unchanged.
            return { 1 + alpha * A, -2 * cs, 1 - alpha * A, 1 + alpha / A, -2 * cs, 1 - alpha / A };
    }
}
} // namespace

// Var spans three gaps between four snapshots. Var 0.5 gives v = 1.5, so snapshots 1 and 2 are
// mixed half and half. At Var 1 the index is held at 2 and f becomes 1, which lands on the last
// snapshot without reading past it.
void MultiFilter::rebuildDrawnBiquads() noexcept
{
    const auto v = 3.0f * var;
    const auto i = std::min ((int) v, 2);
    const auto f = v - (float) i;
    const auto fs = sampleRate;

    for (int k = 0; k < DrawSvfNode::bandsPerSnapshot; ++k)
    {
        const auto& a = drawSnapshots[(size_t) (i * DrawSvfNode::bandsPerSnapshot + k)];
        const auto& b = drawSnapshots[(size_t) ((i + 1) * DrawSvfNode::bandsPerSnapshot + k)];
        // Shape and on/off cannot be blended, so they switch to the later snapshot once f reaches
        // 0.5.
        const auto& nearer = f < 0.5f ? a : b;
        // A band that is off counts as 0 dB, so its gain fades instead of jumping: from +12 dB
        // towards an off band, f = 0.25 gives 9 dB.
        const auto gainA = a.on ? a.gainDb : 0.0f;
        const auto gainB = b.on ? b.gainDb : 0.0f;
        const auto gainDb = gainA + f * (gainB - gainA);
        const auto position = a.position + f * (b.position - a.position);
        const auto width = a.width + f * (b.width - a.width);
        const auto isGainShape = nearer.shape >= 0 && nearer.shape <= 2;

        // Gain shapes within 0.05 dB of flat are skipped to save work. Other shapes filter even at
        // 0 dB, so the gain test must not apply to them.
        if (! nearer.on || (isGainShape && std::abs (gainDb) < 0.05f))
        {
            drawBiquads[(size_t) k] = {};
            drawActive[(size_t) k] = false;
            continue;
        }

        // Position 0 to 1 covers 20 Hz to 20 kHz on a log scale, and the cutoff shifts all bands
        // relative to 1 kHz. Position 0.5 with a 2 kHz cutoff gives about 1265 Hz.
        auto f0 = 20.0 * std::pow (1000.0, (double) position) * ((double) cutoff / 1000.0);
        f0 = f0 < 20.0 ? 20.0 : std::min (f0, 0.45 * fs);
        const auto A = std::pow (10.0, (double) gainDb / 40.0);
        const auto w0 = 2.0 * 3.141592653589793 * f0 / fs;
        // The square gives finer control at low widths: 0 gives Q 0.3, 0.5 gives 3.8 and 1 gives
        // 14.3, before resonance adds up to 4.
        const auto Q = 14.0 * (double) width * (double) width + 0.3 + 4.0 * (double) resonance;
        const auto alpha = std::sin (w0) / (2.0 * Q);
        const auto c = designBand (nearer.shape, A, w0, alpha);

        drawBiquads[(size_t) k] = { (float) (c.b0 / c.a0), (float) (c.b1 / c.a0), (float) (c.b2 / c.a0),
                                    (float) (c.a1 / c.a0), (float) (c.a2 / c.a0) };
        drawActive[(size_t) k] = true;
    }
}

float MultiFilter::processDrawnFamily (int c, float x) noexcept
{
    auto& ch = channels[(size_t) c];

    for (size_t k = 0; k < drawBiquads.size(); ++k)
    {
        if (! drawActive[k])
            continue;

        const auto& q = drawBiquads[k];
        const auto y = q.b0 * x + ch.biquadZ1[k];
        // Transposed direct form II: Z1 needs the Z2 of the previous sample, so it must be updated
        // before Z2 is overwritten.
        ch.biquadZ1[k] = flushTiny (q.b1 * x - q.a1 * y + ch.biquadZ2[k]);
        ch.biquadZ2[k] = flushTiny (q.b2 * x - q.a2 * y);
        x = y;
    }

    return x;
}
