// The ladder family of MultiFilter: the zero-delay four-pole cascade and the types built
// on it, plus the two discrete ladders that saturate inside every stage.

#include "engine/filter/MultiFilter.h"

#include <algorithm>

using FilterSaturators::flushTiny;
using FilterSaturators::softClip;
using FilterSaturators::softClip6;

namespace
{
/** Saturates the positive half-wave harder than the negative one. */
float asymmetricClip (float y) noexcept
{
    return y > 0.0f ? softClip (1.4f * y) / 1.4f : softClip (0.8f * y) / 0.8f;
}
} // namespace

float MultiFilter::ladder (int c, float x, int poles, float inGain, float k) noexcept
{
    const auto p = std::clamp (poles, 1, 4);

    if (k <= 0.0f)
        k = p <= 2 ? 3.4f : 4.5f;

    const auto fb = resonancePow * k;
    const auto G = ladderGain;
    const auto oneMinusG = 1.0f - G;
    const auto G2 = G * G;
    const auto G4 = G2 * G2;
    auto* s = channels[(size_t) c].ladder;

    // The loop is solved for the current sample instead of delaying the feedback by one.
    const auto sum = (G2 * G * s[0] + G2 * s[1] + G * s[2] + s[3]) * oneMinusG;
    const auto xin = x * inGain;
    auto in = softClip (xin - fb * (sum + xin * G4) / (1.0f + fb * G4));

    float taps[4];

    for (int i = 0; i < 4; ++i)
    {
        const auto v = (in - s[i]) * G;
        const auto y = s[i] + v;
        s[i] = flushTiny (y + v);
        taps[i] = y;
        in = y;
    }

    return (1.0f + 0.6f * fb) * taps[p - 1];
}

float MultiFilter::processLadderFamily (int c, float x) noexcept
{
    auto& ch = channels[(size_t) c];

    switch (type)
    {
        case 0: case 1: case 2: case 3:
            return ladder (c, x, type + 1, 1.0f, -1.0f);

        case 31: // "Acid"
            return 0.8f * ladder (c, x * (1.0f + 3.0f * var), 3, 1.0f + 0.5f * driveGain, -1.0f);

        case 32: // "Distort LP"
            return 0.7f * softClip (2.0f * ladder (c, x, 4, (1.0f + 2.0f * var) * driveGain, -1.0f));

        case 96: // "Paris LP"
            return 4.0f * ladder (c, 0.25f * x, 4, 1.0f, 4.2f);

        case 97: // "Berlin LP"
            return 4.0f * ladder (c, 0.25f * x, 4, 1.0f, 4.6f);

        case 98: // "Bass Boost"
        {
            const auto y = ladder (c, x, 4, 1.0f, -1.0f);
            ch.bassState = flushTiny (ch.bassState + (x - ch.bassState) * bassCoef);
            return y + 2.5f * var * ch.bassState;
        }

        case 111: // "PF Ladder"
            return ladder (c, x, 4, 1.0f, 4.9f);

        case 112: // "Acid Ladder"
        {
            ch.rumbleState = flushTiny (ch.rumbleState + (x - ch.rumbleState) * rumbleCoef);
            const auto in = 0.05f * x * x + 1.3f * (x - ch.rumbleState);
            return 0.85f * ladder (c, in, 3, 1.3f, 4.4f);
        }

        case 113: // "Diode Ladder"
        {
            auto* s = ch.ladder;
            const auto fb = 17.0f * resonancePow;
            const auto G = 0.5f * onePoleCoef;
            const auto in = softClip (x - 0.25f * fb * s[3]);
            s[0] += G * ((s[1] - s[0]) * 0.5f + (in - s[0]));
            s[1] += G * ((s[2] - s[1]) * 0.5f + (s[0] - s[1]));
            s[2] += G * ((s[3] - s[2]) * 0.5f + (s[1] - s[2]));
            s[3] += G * (s[2] - s[3]);

            for (int i = 0; i < 4; ++i)
                s[i] = softClip6 (s[i]);

            return (1.0f + 0.08f * fb) * s[3];
        }

        case 114: // "Dirty Ladder"
        {
            auto* s = ch.ladder;
            // The drive control is not clamped: a negative drive must not reach a zero divisor.
            const auto q = std::max (5.0f * drive + 1.5f, 0.01f);
            const auto fb = 4.6f * resonancePow;
            const auto a = onePoleCoef;
            const auto in = asymmetricClip (q * (x - fb * s[3]));
            s[0] = flushTiny (s[0] + (in - asymmetricClip (s[0])) * a);
            s[1] = flushTiny (s[1] + (asymmetricClip (s[0]) - asymmetricClip (s[1])) * a);
            s[2] = flushTiny (s[2] + (asymmetricClip (s[1]) - asymmetricClip (s[2])) * a);
            s[3] = flushTiny (s[3] + (asymmetricClip (s[2]) - asymmetricClip (s[3])) * a);
            return (1.0f + 0.35f * fb) * s[3] / std::min (q, 2.0f);
        }

        default:
            return x;
    }
}
