#include "engine/osc/SpectralWarp.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int spectralWarpLastBin = 1024;
    constexpr float spectralWarpTwoPi = 6.283185307f;

    /** Rounds halves away from zero. */
    float roundHalfAway (float x) noexcept { return std::round (x); }

    float frac (float x) noexcept { return x - std::floor (x); }

    /** A fixed pseudo-random value 0..1 per bin, the same in every frame and voice. */
    float binHash (int bin) noexcept { return frac (std::sin (12.9898f * (float) bin) * 43758.547f); }

    /** The Shepard weight of a partial at a frequency: a bell over log frequency around
        600 Hz, sigma octaves wide. */
    float shepardBell (float hz, float sigma) noexcept
    {
        const auto octaves = std::log2 (std::max (hz, 1.0f) / 600.0f);
        return std::exp (-octaves * octaves / (2.0f * sigma * sigma));
    }

    int clampBin (int j) noexcept { return std::clamp (j, 0, spectralWarpLastBin); }
}

SpectralWarpSlot prepareSpectralWarp (int mode, float a, const SpectralWarpContext& c) noexcept
{
    SpectralWarpSlot slot;
    slot.mode = mode;
    slot.amount = a;
    const auto s = 2.0f * (a - 0.5f);

    switch (mode)
    {
        case 67: // Spread
        case 84: // Pitch Shift
            slot.factor = std::exp2 (s);
            break;

        case 72: // Shift: the offset in bins
            slot.factor = s * 2000.0f / c.binHz;
            break;

        case 80: // Shepard: the octave steps up and down, in bins and in Hz per bin
        case 81:
            slot.factor = std::exp2 (a);
            slot.factor2 = std::exp2 (a - 1.0f);
            slot.factor3 = c.binHz * slot.factor;
            slot.factor4 = c.binHz * slot.factor2;
            break;

        case 82: // Comb: the spacing of its teeth in bins
            slot.factor = ((1.0f - a) * 2000.0f + 60.0f) / c.binHz;
            break;

        case 83: // Pitch Blend
            slot.factor = std::pow (std::max (c.ratio, 0.001f), -a);
            break;

        case 86: // Formant: the envelope's shift and the pitch ratio it is read through
            slot.factor = std::exp2 (s);
            slot.factor2 = std::max (c.ratio, 0.001f);
            break;

        default:
            break;
    }
    return slot;
}

int applySpectralWarp (const SpectralWarpSlot& slot, const SpectralWarpContext& c, BinPartials& partials) noexcept
{
    const auto a = slot.amount;
    const auto s = 2.0f * (a - 0.5f);
    auto& m0 = partials.magnitudes[0];
    auto& f0 = partials.frequencies[0];
    const auto m = m0;
    const auto f = f0;

    switch (slot.mode)
    {
        case 65: // Detune +/-
            f0 = f * std::exp2 (((2.0f * binHash (c.bin) - 1.0f) * s * 0.5f) / 12.0f);
            break;

        case 67: // Spread +/-
            f0 = c.f0 + (f - c.f0) * slot.factor;
            break;

        case 68: // Harmonics
        case 71: // Robotize: the same pull to the harmonics; the oscillator also zeroes the phases
        {
            const auto k = std::max (roundHalfAway (f / std::max (c.f0, 0.5f)), 1.0f);
            f0 = f + a * (k * c.f0 - f);
            break;
        }

        case 69: // Subharm
            partials.add (a * m, f / 2.0f);
            break;

        case 72: // Shift, up to 2 kHz either way
            f0 = f + slot.factor;
            break;

        case 73: // Mirror around a multiple of the fundamental
        {
            const auto w = std::min (4.0f * a, 1.0f);
            const auto pivot = std::max ((31.0f * a + 1.0f) * c.f0, 1.0f);
            partials.add (w * m, pivot * pivot / std::max (f, 0.5f));
            m0 = m * (1.0f - w);
            break;
        }

        case 74: // Peak Follow
            if (! c.isPeak)
                m0 = m * (1.0f - a);
            break;

        case 75: // Peak Oct +12
            if (c.isPeak)
                partials.add (a * m, 2.0f * f);
            break;

        case 76: // Peak Oct -12
            if (c.isPeak)
                partials.add (a * m, f / 2.0f);
            break;

        case 77: // Peak Hmx +12
            if (c.isPeak)
            {
                partials.add (0.7f * a * m, 2.0f * f);
                partials.add (0.5f * a * m, 3.0f * f);
                partials.add (0.35f * a * m, 4.0f * f);
            }
            break;

        case 78: // Peak Hmx -12
            if (c.isPeak)
            {
                partials.add (0.7f * a * m, f / 2.0f);
                partials.add (0.5f * a * m, f / 3.0f);
                partials.add (0.35f * a * m, f / 4.0f);
            }
            break;

        case 79: // Harm Sweep
            if (c.sweep != nullptr)
                f0 = f * c.sweep[clampBin (c.bin)];
            break;

        case 80: // Shepard
        case 81: // Shepard W
        {
            const auto sigma = slot.mode == 80 ? 1.2f : 2.5f;
            partials.add (1.4f * shepardBell (slot.factor4 * f, sigma) * m, slot.factor2 * f);
            m0 = 1.4f * shepardBell (slot.factor3 * f, sigma) * m;
            f0 = slot.factor * f;
            break;
        }

        case 82: // Comb, teeth from 2060 Hz down to 60 Hz apart
            m0 = m * (1.0f - a * (0.5f - 0.5f * std::cos (spectralWarpTwoPi * f / slot.factor)));
            break;

        case 83: // Pitch Blend: at 1 the partials keep their analysed pitch
            f0 = f * slot.factor;
            break;

        case 84: // Pitch Shift, an octave either way
            f0 = f * slot.factor;
            break;

        case 86: // Formant: the envelope moves by 2^s, boosting at most eightfold
            if (c.envelope != nullptr)
            {
                const auto r = slot.factor2;
                const auto i2 = clampBin ((int) (f / r));
                const auto i1 = clampBin ((int) (f / slot.factor / r));
                m0 = m * std::min (c.envelope[i1] / c.envelope[i2], 8.0f);
            }
            break;

        default: // Smear, Gate and Phase Twist act on the whole frame
            break;
    }

    return partials.count;
}

int applySpectralWarp (int mode, float amount, const SpectralWarpContext& context, BinPartials& partials) noexcept
{
    return applySpectralWarp (prepareSpectralWarp (mode, amount, context), context, partials);
}

void harmSweepRatios (const float* mag, float amount, float* out) noexcept
{
    auto peak = 0.000000001f;
    for (int k = 1; k <= 1023; ++k)
        peak = std::max (peak, mag[k]);

    auto smoothed = [mag] (int k) { return 2.0f * mag[k] + mag[std::max (k - 1, 0)] + mag[std::min (k + 1, spectralWarpLastBin)]; };

    int start = 1;
    int region = 0;
    for (int j = 2; j <= spectralWarpLastBin; ++j)
    {
        // A region closes at a valley of the smoothed magnitudes, at least two bins wide.
        const auto closes = j == spectralWarpLastBin
                            || (smoothed (j - 1) > smoothed (j) && smoothed (j + 1) >= smoothed (j) && j - start >= 2);
        if (! closes)
            continue;

        auto q = 0.0f;
        for (int k = start; k < j; ++k)
            q = std::max (q, mag[k]);

        const auto sign = (region % 2) == 0 ? 1.0f : -1.0f;
        const auto ratio = std::exp2 ((0.8f * std::sqrt (q / peak) + 0.2f) * amount * sign);
        std::fill (out + start, out + j, ratio);
        start = j;
        ++region;
    }

    out[0] = out[spectralWarpLastBin] = 1.0f;
}

void spectralGate (float* mag, float* companion, float amount) noexcept
{
    auto peak = 0.0f;
    for (int k = 1; k <= 1023; ++k)
        peak = std::max (peak, mag[k]);

    const auto threshold = 0.5f * peak * amount * amount;
    const auto width = std::max (0.5f * threshold, 0.000000001f);

    for (int k = 1; k <= 1023; ++k)
    {
        const auto g = std::clamp ((mag[k] - threshold) / width, 0.0f, 1.0f);
        mag[k] *= g;
        if (companion != nullptr)
            companion[k] *= g;
    }
}
