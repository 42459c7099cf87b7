// The comb family of MultiFilter: combs and flangers tuned to the cutoff period, the
// driven combs, and the phasers built from first-order all-pass chains.

#include "engine/filter/MultiFilter.h"

#include <algorithm>

using FilterSaturators::flushTiny;
using FilterSaturators::softClip;
using FilterSaturators::softClip6;

// A feedback comb: the delayed sample is filtered, scaled by g and added to the input, and the sum
// goes back into the line. With a delay of 100 samples at 48 kHz, positive feedback peaks near
// multiples of 480 Hz and negative feedback near 240, 720 and 1200 Hz. Both channels use the same
// combPos and it is not advanced here, so it must stay put until both have run.
float MultiFilter::combStage (int c, float x, float sign, bool lowOn, bool highOn) noexcept
{
    auto& ch = channels[(size_t) c];
    auto* line = lines[(size_t) c].comb;
    auto y = readDelay (line, combSize, combPos, cutoffDelay);

    // This low-pass sits inside the loop, so an echo loses more treble on each pass.
    if (lowOn)
    {
        ch.dampState = flushTiny (ch.dampState + (y - ch.dampState) * varLowCoef);
        y = ch.dampState;
    }

    // dcState follows the slow part of y, and subtracting it leaves a high-pass. With both filters
    // on it works on the already damped y, so the loop passes a band.
    if (highOn)
    {
        ch.dcState = flushTiny (ch.dcState + (y - ch.dcState) * varHighCoef);
        y -= ch.dcState;
    }

    // At resonance 1 the loop gain is 0.985, just under one, so the ringing still decays.
    const auto g = resonance * 0.985f * sign;
    line[combPos] = softClip6 (x + g * y);
    // The output is the sum before softClip6; only the stored sample is clipped. The factor
    // offsets the resonant gain: at g = 0.985 it is about 0.51.
    return (1.0f - 0.5f * std::abs (g)) * (x + g * y);
}

// Unlike combStage, this mixes the delayed sample in at full weight, so the notches remain at zero
// resonance. The sign turns both the feedback and the mix, whereas types 23 and 24 turn the mix
// alone.
float MultiFilter::flangeStage (int c, float x, float sign, bool lowOn, bool highOn) noexcept
{
    auto& ch = channels[(size_t) c];
    auto* line = lines[(size_t) c].comb;
    auto y = readDelay (line, combSize, combPos, cutoffDelay);

    if (lowOn)
    {
        ch.dampState = flushTiny (ch.dampState + (y - ch.dampState) * varLowCoef);
        y = ch.dampState;
    }

    if (highOn)
    {
        ch.dcState = flushTiny (ch.dcState + (y - ch.dcState) * varHighCoef);
        y -= ch.dcState;
    }

    line[combPos] = softClip6 (x + 0.9f * resonance * sign * y);
    return (x + sign * y) * 0.5f;
}

// Runs the input plus the previous sample's chain output through first-order all-passes, then
// averages the result with the input. Notches fall where the chain shifts the phase by an odd
// multiple of 180 degrees, so two stages give one notch and eight give four.
float MultiFilter::allpassChain (int c, float x, int stages, float sign, bool lowOn, bool highOn, float spread) noexcept
{
    auto& ch = channels[(size_t) c];
    auto e = ch.feedbackState;

    if (lowOn)
    {
        ch.dampState = flushTiny (ch.dampState + (e - ch.dampState) * varLowCoef);
        e = ch.dampState;
    }

    if (highOn)
    {
        ch.dcState = flushTiny (ch.dcState + (e - ch.dcState) * varHighCoef);
        e -= ch.dcState;
    }

    auto f = x + e * resonance * 0.9f * sign;
    // The lower bound of 1 avoids a division by zero for a single stage.
    const auto m = (float) std::max (stages - 1, 1);

    for (int i = 0; i < stages; ++i)
    {
        // The stages fan out evenly around allpassCoef: four stages with spread 0.6 get offsets of
        // -0.3, -0.1, 0.1 and 0.3. The clamp holds the magnitude below one, which a first-order
        // all-pass needs to be stable.
        const auto a = std::clamp (((float) i / m - 0.5f) * spread + allpassCoef, -0.995f, 0.995f);
        auto& s = ch.allpass[i];
        const auto y = a * f + s;
        s = flushTiny (f - a * y);
        f = y;
    }

    // The wet chain is stored, not the mix, and it is read back on the next sample.
    ch.feedbackState = softClip6 (f);
    return (f + x) * 0.5f;
}

float MultiFilter::processCombFamily (int c, float x) noexcept
{
    auto& ch = channels[(size_t) c];
    auto* comb = lines[(size_t) c].comb;
    // Within each pair the odd type is the "+" one.
    const auto sign = (type & 1) != 0 ? 1.0f : -1.0f;

    switch (type)
    {
        case 21: case 22: // "Comb +", "Comb -"
        {
            const auto y = readDelay (comb, combSize, combPos, cutoffDelay);
            // Var sets the damping: at 0 the coefficient is 1 and the delayed sample passes as it
            // is, at 1 it is 0.1 and the loop turns dull.
            ch.dampState = flushTiny (ch.dampState + (y - ch.dampState) * (1.0f - 0.9f * var));
            const auto g = 0.985f * resonance * sign;
            const auto s = x + g * ch.dampState;
            comb[combPos] = softClip6 (s);
            return s * (1.0f - 0.5f * std::abs (g));
        }

        case 23: case 24: // "Flange +", "Flange -": positive feedback for both
        {
            const auto y = readDelay (comb, combSize, combPos, cutoffDelay);
            ch.dampState = flushTiny (ch.dampState + (y - ch.dampState) * (1.0f - 0.9f * var));
            comb[combPos] = softClip6 (x + 0.9f * resonance * ch.dampState);
            return (x + sign * ch.dampState) * 0.5f;
        }

        case 25: // "Phaser"
        {
            auto in = x + ch.feedbackState * resonance * 0.85f;
            const auto a = allpassCoef;

            for (int i = 0; i < phaserStages; ++i)
            {
                auto& s = ch.allpass[i];
                const auto y = a * in + s;
                s = flushTiny (in - a * y);
                in = y;
            }

            // No clipping here: the all-pass stages keep the level of each frequency, so the loop
            // gain is about 0.85 at resonance 1.
            ch.feedbackState = flushTiny (in);
            return (in + x) * 0.5f;
        }

        case 59: case 60: return combStage (c, x, sign, true, false);
        case 61: case 62: return combStage (c, x, sign, false, true);
        case 63: case 64: return combStage (c, x, sign, true, true);
        case 65: case 66: return flangeStage (c, x, sign, true, false);
        case 67: case 68: return flangeStage (c, x, sign, false, true);
        case 69: case 70: return flangeStage (c, x, sign, true, true);

        // For types 71 to 78 Var spreads the stage tunings; at 0 they all share allpassCoef. The
        // types below use a fixed spread and filter the feedback instead.
        case 71: case 72: return allpassChain (c, x, 2, sign, false, false, 0.6f * var);
        case 73: case 74: return allpassChain (c, x, 4, sign, false, false, 0.6f * var);
        case 75: case 76: return allpassChain (c, x, 6, sign, false, false, 0.6f * var);
        case 77: case 78: return allpassChain (c, x, 8, sign, false, false, 0.6f * var);
        case 79: case 80: return allpassChain (c, x, 8, sign, true, false, 0.2f);
        case 81: case 82: return allpassChain (c, x, 8, sign, false, true, 0.2f);
        case 83: case 84: return allpassChain (c, x, 8, sign, true, true, 0.2f);

        case 85: case 86: // "FPhase 12HL6+", "FPhase 12HL6-"
        {
            // Two loops in series: the filtered feedback inside allpassChain, then an unfiltered
            // comb fed by its output. Resonance drives both.
            const auto p = allpassChain (c, x, 2, sign, true, true, 0.1f);
            const auto d = readDelay (comb, combSize, combPos, cutoffDelay);
            comb[combPos] = softClip6 (p + d * sign * 0.6f * resonance);
            return (p + sign * d) * 0.5f;
        }

        case 102: case 103: case 104: case 105: // the driven combs
        {
            const auto y = readDelay (comb, combSize, combPos, cutoffDelay);
            ch.dampState = flushTiny (ch.dampState + (y - ch.dampState) * varLowCoef);
            auto w = ch.dampState;

            if (type == 103 || type == 105)
            {
                ch.dcState = flushTiny (ch.dcState + (w - ch.dcState) * varHighCoef);
                w -= ch.dcState;
            }

            const auto firstPair = type <= 103;
            const auto f = (firstPair ? 0.99f : -0.99f) * resonance;
            // The drive control is not clamped: keep the divisor away from zero.
            const auto h = std::max ((firstPair ? 4.0f : 8.0f) * drive + 1.0f, 0.01f);
            // The divisor follows h only up to 2.5, so drive beyond that also adds level. In the
            // first pair, drive 0.25 gives h = 2 and divides by 2, while drive 1 gives h = 5 and
            // divides by 2.5.
            const auto out = softClip (h * (x + f * w)) / std::min (h, 2.5f);
            // The driven output itself is stored, so the saturation acts again on each trip round
            // the loop.
            comb[combPos] = flushTiny (out);
            return out;
        }

        case 116: // "Comb II": the right channel is slightly detuned for width
        {
            const auto y = readDelay (comb, combSize, combPos, comb2Delay[c]);
            ch.dampState = flushTiny (ch.dampState + (y - ch.dampState) * (1.0f - 0.92f * var));
            const auto s = x + 0.99f * resonance * ch.dampState;
            comb[combPos] = softClip6 (s);
            return s * (1.0f - 0.5f * resonance);
        }

        default:
            return x;
    }
}
