/*
 * Splits a unison stack into side voices, which are high-passed twice per channel, and a centre
 * voice, which is added back with its low end raised. Both entry points rest on one state-variable
 * stage whose two integrators live in the caller's state, so samples must arrive in order and with
 * the same state from call to call. The vector version loads those integrators once, runs the
 * block and stores them at the end; elsewhere the block version loops over the single-sample one.
 */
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
        // Both outputs are solved from the old integrators before either is advanced. With a
        // steady input of 1 and u at { 0, 1 }, v and band are 0, low is 1 and u stays as it is.
        const auto v = x - u[1];
        const auto band = s.bassA1 * u[0] + s.bassA2 * v;
        const auto low = u[1] + s.bassA2 * u[0] + s.bassA3 * v;
        u[0] = 2.0f * band - u[0];
        u[1] = 2.0f * low - u[1];
        return { band, low };
    }

    // What remains of x once its band and low parts are taken out: in the steady case above, 1 - 0
    // - 1 = 0.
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
    // The centre keeps its full range and gains extra lows: centre 1, lowCentre 0.4 and bassBoost
    // 0.5 give e = 1.2. Only e is scaled by the gains here, not the sides.
    const auto e = centre + s.bassBoost * lowCentre;
    left += e * s.gainLeft[0];
    right += e * s.gainRight[0];
}

#if defined (__GNUC__) || defined (__clang__)
namespace
{
    typedef float BassLanes __attribute__ ((vector_size (16)));

    /** The filter's coefficients in locals: the outputs may not be assumed apart from the
        settings, which would be read again after every store. */
    struct BassCoefficients
    {
        float a1, a2, a3;
    };

    /** `stage` in every lane, each with its own integrators. */
    inline BassLanes stageLanes (const BassCoefficients& c, BassLanes& u0, BassLanes& u1, BassLanes x, BassLanes& low) noexcept
    {
        const auto v = x - u1;
        const auto band = c.a1 * u0 + c.a2 * v;
        low = u1 + c.a2 * u0 + c.a3 * v;
        u0 = 2.0f * band - u0;
        u1 = 2.0f * low - u1;
        return band;
    }
}

void UnisonBassFilter::processBlock (const OscRenderSettings& s, VoiceOscillator::BassFilterState& state, const float* centre,
                                     float* left, float* right, int count) noexcept
{
    // Lanes: the left and right first high-pass stages and the centre's low-pass, then the
    // second high-pass stages of left and right (lanes 2 and 3 idle at zero).
    BassLanes u0 { state.highLeft[0][0], state.highRight[0][0], state.lowCentre[0], 0.0f };
    BassLanes u1 { state.highLeft[0][1], state.highRight[0][1], state.lowCentre[1], 0.0f };
    BassLanes w0 { state.highLeft[1][0], state.highRight[1][0], 0.0f, 0.0f };
    BassLanes w1 { state.highLeft[1][1], state.highRight[1][1], 0.0f, 0.0f };
    const BassLanes sides { 1.0f, 1.0f, 0.0f, 0.0f };
    const auto k = s.bassK, boost = s.bassBoost, gl = s.gainLeft[0], gr = s.gainRight[0];
    const BassCoefficients c { s.bassA1, s.bassA2, s.bassA3 };

    for (int i = 0; i < count; ++i)
    {
        const auto mid = centre[i];
        const BassLanes x { left[i], right[i], mid, 0.0f };
        BassLanes low;
        const auto band = stageLanes (c, u0, u1, x, low);
        // The mask drops the centre's high-pass result, which would otherwise run into the second
        // stage's integrators in lane 2.
        const auto high = (x - k * band - low) * sides;

        BassLanes low2;
        const auto band2 = stageLanes (c, w0, w1, high, low2);
        const auto out = high - k * band2 - low2;

        const auto e = mid + boost * low[2];
        left[i] = out[0] + e * gl;
        right[i] = out[1] + e * gr;
    }

    // Until here the state holds the values from before the block; a count of 0 writes them back
    // unchanged.
    state.highLeft[0] = { u0[0], u1[0] };
    state.highRight[0] = { u0[1], u1[1] };
    state.lowCentre = { u0[2], u1[2] };
    state.highLeft[1] = { w0[0], w1[0] };
    state.highRight[1] = { w0[1], w1[1] };
}
#else
void UnisonBassFilter::processBlock (const OscRenderSettings& s, VoiceOscillator::BassFilterState& state, const float* centre,
                                     float* left, float* right, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        process (s, state, centre[i], left[i], right[i]);
}
#endif
