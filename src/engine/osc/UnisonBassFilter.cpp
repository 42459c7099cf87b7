#include "engine/osc/UnisonBassFilter.h"

namespace
{
    struct SvfOut
    {
        float band, low;
    };

    /** One state-variable stage: band and low of x, advancing the integrators u. */
    inline SvfOut stage (const OscRenderSettings& s, std::array<float, 2>& u, float x) noexcept
    {
        const auto v = x - u[1];
        const auto band = s.bassA1 * u[0] + s.bassA2 * v;
        const auto low = u[1] + s.bassA2 * u[0] + s.bassA3 * v;
        u[0] = 2.0f * band - u[0];
        u[1] = 2.0f * low - u[1];
        return { band, low };
    }

    inline float highPass (const OscRenderSettings& s, std::array<float, 2>& u, float x) noexcept
    {
        const auto y = stage (s, u, x);
        return x - s.bassK * y.band - y.low;
    }
}

void UnisonBassFilter::process (const OscRenderSettings& s, VoiceOscillator::BassFilterState& state, float centre,
                                float& left, float& right) noexcept
{
    left = highPass (s, state.highLeft[1], highPass (s, state.highLeft[0], left));
    right = highPass (s, state.highRight[1], highPass (s, state.highRight[0], right));

    const auto lowCentre = stage (s, state.lowCentre, centre).low;
    const auto e = centre + s.bassBoost * lowCentre;
    left += e * s.gainLeft[0];
    right += e * s.gainRight[0];
}
