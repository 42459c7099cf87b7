// The modulation family of MultiFilter: ring modulators driven by the two oscillators of
// the per-frame step, and the bit-reducing sample-and-hold clocked at twice the cutoff.

#include "engine/filter/MultiFilter.h"

#include <cmath>

using FilterSaturators::softClip;

float MultiFilter::processModulationFamily (int c, float x) noexcept
{
    constexpr double twoPi = 6.283185307179586;
    const auto dry = 0.5f * resonance * x;
    const auto wetGain = 1.0f - 0.5f * resonance;

    switch (type)
    {
        case 27: // "Ring Mod"
        {
            const auto m = (float) std::sin (twoPi * ringPhase1);
            return dry + wetGain * softClip (x * m * (4.0f * var + 1.0f));
        }

        case 92: // "Ring Mod x2"
        {
            const auto m1 = (float) std::sin (twoPi * ringPhase1);
            const auto m2 = (float) std::sin (twoPi * ringPhase2);
            return dry + wetGain * 2.0f * x * m1 * m2;
        }

        case 28: case 93: // "Sample Hold", "Sample Hold-"
        {
            auto& held = channels[(size_t) c].heldSample;

            if (holdTrigger)
                held = x;

            const auto q = std::round (holdSteps * held) / holdSteps;
            return type == 28 ? q : (x - q) * (1.0f + 3.0f * resonance);
        }

        default:
            return x;
    }
}
