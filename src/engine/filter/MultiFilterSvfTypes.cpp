// The state-variable family of MultiFilter: single and paired SVF types, the one-pole
// types and the types that morph between the outputs of one or two SVF stages.

#include "engine/filter/MultiFilter.h"

#include <algorithm>

using FilterSaturators::flushTiny;
using FilterSaturators::softClip;

namespace
{
// Output modes of the morphs: 0 low, 1 normalised band, 2 high, 3 notch, 4 peak.
constexpr int lowHigh[] { 0, 2 };
// In each list the first entry is heard at Var 0 and the last at Var 1, so the order sets the
// direction of the sweep.
constexpr int lowBand[] { 0, 1 };
constexpr int lowPeak[] { 0, 4 };
constexpr int lowNotch[] { 0, 3 };
constexpr int highBand[] { 2, 1 };
constexpr int highPeak[] { 2, 4 };
constexpr int highNotch[] { 2, 3 };
constexpr int bandPeak[] { 1, 4 };
constexpr int bandNotch[] { 1, 3 };
constexpr int peakNotch[] { 4, 3 };
// The middle entry of a three-mode list is reached at Var 0.5.
constexpr int lowBandHigh[] { 0, 1, 2 };
constexpr int lowPeakHigh[] { 0, 4, 2 };
constexpr int lowNotchHigh[] { 0, 3, 2 };
constexpr int bandPeakNotch[] { 1, 4, 3 };

/** The two-output morph modes of a type, or null. */
const int* twoModesFor (int type) noexcept
{
    // Types 48 and 50 are absent because processStateVariableFamily handles them in its own switch
    // before it asks for a list.
    switch (type)
    {
        case 39: return lowHigh;
        case 40: return lowBand;
        case 41: return lowPeak;
        case 42: return lowNotch;
        case 43: return highBand;
        case 44: return highPeak;
        case 45: return highNotch;
        case 46: return bandPeak;
        case 47: return bandNotch;
        case 49: return peakNotch;
        default: return nullptr;
    }
}

/** The three-output morph modes of a type (both the 12 and the 24 variant), or null. */
const int* threeModesFor (int type) noexcept
{
    switch (type)
    {
        case 51: case 52: return lowBandHigh;
        case 53: case 54: return lowPeakHigh;
        case 55: case 56: return lowNotchHigh;
        case 57: case 58: return bandPeakNotch;
        default: return nullptr;
    }
}
} // namespace

float MultiFilter::morphMode (int mode, const FilterSvf::Outputs& out) const noexcept
{
    switch (mode)
    {
        case 0:  return out.low;
        case 1:  return out.normBand();
        case 2:  return out.high;
        case 3:  return out.notch();
        // Mode 4 lands here. The peak output also depends on resonance, so it is not fixed by the
        // stage outputs alone.
        default: return out.peak (resonance);
    }
}

// Blends neighbouring outputs of one filter step linearly. The list must hold count entries, and a
// count other than 2 is read as three.
float MultiFilter::morphOutputs (const int* modes, int count, const FilterSvf::Outputs& out) const noexcept
{
    if (count == 2)
    {
        const auto a = morphMode (modes[0], out);
        return a + (morphMode (modes[1], out) - a) * var;
    }

    // Var 0.75 gives l = 1.5, so the result is halfway between the second and third modes. Capping
    // the index at 1 makes Var 1 land exactly on the third mode instead of reading past the list.
    const auto l = 2.0f * var;
    const auto i = std::min ((int) l, 1);
    const auto a = morphMode (modes[i], out);
    return a + (morphMode (modes[i + 1], out) - a) * (l - (float) i);
}

// Each process call advances that filter's state for the channel, so a stage may run only once per
// sample. Cases that need several outputs therefore keep the result in a local.
float MultiFilter::processStateVariableFamily (int c, float x) noexcept
{
    auto& ch = channels[(size_t) c];
    auto& A = svfMain;
    auto& B = svfSecond;

    switch (type)
    {
        case 4:  return A.process (c, x).low;
        // Feeding the first stage's output into the second doubles the slope. Most paired types
        // work this way.
        case 5:  return B.process (c, A.process (c, x).low).low;
        case 6:  return A.process (c, x).high;
        case 7:  return B.process (c, A.process (c, x).high).high;
        case 8:  return A.process (c, x).normBand();
        case 9:  return B.process (c, A.process (c, x).normBand()).normBand();
        case 10: return A.process (c, x).peak (resonance);
        case 11: return A.process (c, x).notch();
        case 12: return B.process (c, A.process (c, x).notch()).notch();

        case 13:
        {
            const auto o = A.process (c, x);
            // A straight crossfade: Var 0.25 gives three quarters low and one quarter high.
            return o.low + (o.high - o.low) * var;
        }

        case 14:
        {
            const auto o = A.process (c, x);
            return o.low + (o.normBand() - o.low) * var;
        }

        case 15:
        {
            const auto o = A.process (c, x);
            return o.normBand() + (o.high - o.normBand()) * var;
        }

        // Here both stages get the same input and their outputs are summed, with 0.7 to hold the
        // level down. Types 20 and 101 are parallel as well, and 101 has no such trim.
        case 16: return 0.7f * (A.process (c, x).normBand() + B.process (c, x).normBand());
        case 17: case 50: return B.process (c, A.process (c, x).notch()).notch();
        case 18: return B.process (c, A.process (c, x).low).notch();
        case 19: return B.process (c, A.process (c, x).high).notch();
        case 20: return 0.7f * (A.process (c, x).low + B.process (c, x).high);
        case 37: return B.process (c, A.process (c, x).peak (resonance)).peak (resonance);
        // The same chain as type 37, at 0.7 of its level.
        case 48: return 0.7f * B.process (c, A.process (c, x).peak (resonance)).peak (resonance);
        case 101: return A.process (c, x).low + B.process (c, x).high;

        case 33: // "Low 6"
            ch.lowState = flushTiny (ch.lowState + (x - ch.lowState) * onePoleCoef);
            return ch.lowState;

        case 35: // "High 6"
            ch.lowState = flushTiny (ch.lowState + (x - ch.lowState) * onePoleCoef);
            // The high-pass is what the low-pass leaves over, so types 33 and 35 add up to the
            // input.
            return x - ch.lowState;

        case 34: // "Low 18"
        {
            const auto v = A.process (c, x).low;
            // A one-pole after the two-pole filter adds 6 dB per octave to its 12.
            ch.lowState = flushTiny (ch.lowState + (v - ch.lowState) * onePoleCoef);
            return ch.lowState;
        }

        case 36: // "High 18"
        {
            const auto v = A.process (c, x).high;
            ch.lowState = flushTiny (ch.lowState + (v - ch.lowState) * onePoleCoef);
            return v - ch.lowState;
        }

        case 38: // "LH 6": low at var 0, high at var 1
        {
            ch.lowState = flushTiny (ch.lowState + (x - ch.lowState) * onePoleCoef);
            const auto l = ch.lowState;
            // At Var 1 this becomes x - l, the high-pass. At Var 0.5 the l terms cancel and half
            // the input remains, flat across the spectrum.
            return l + (x - 2.0f * l) * var;
        }

        case 108: // "Buzz SVF": an offset input and a bent band state add even harmonics
        {
            const auto xo = x + 0.08f;
            auto o = A.process (c, xo);
            // The bend has its own offset, and the subtracted term cancels it at rest: a state of
            // zero stays zero. Without it each sample would push a constant into the filter.
            A.ic1eq[c] = softClip (1.3f * A.ic1eq[c] + 0.1f) / 1.3f - softClip (0.1f) / 1.3f;
            // The input offset passes through the low output at unity gain, so it is taken off
            // there; the band and high outputs block a constant.
            o.low -= 0.08f;
            return softClip (1.3f * morphOutputs (lowBandHigh, 3, o));
        }

        default:
            break;
    }

    // The filter runs only when a list is found, so a type that matches nothing leaves its state
    // alone.
    if (const auto* modes = twoModesFor (type))
        return morphOutputs (modes, 2, A.process (c, x));

    if (const auto* modes = threeModesFor (type))
    {
        const auto first = morphOutputs (modes, 3, A.process (c, x));

        // The odd types are the single-stage variants and stop here. The even ones send the
        // morphed signal through the second stage and morph again with the same Var, so the chosen
        // response is applied twice.
        if (type == 51 || type == 53 || type == 55 || type == 57)
            return first;

        return morphOutputs (modes, 3, B.process (c, first));
    }

    return x;
}
