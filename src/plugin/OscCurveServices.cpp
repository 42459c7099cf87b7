/*
 * Builds and recognises the neutral curves of the oscillators, turns a spectral curve value into a
 * linear gain, and forms the keys for stored curves, options and files. The functions share no
 * state, so call order does not matter.
 */
#include "plugin/OscCurveServices.h"

#include <cmath>

std::vector<Mod::ShapePoint> flatSpecCurve()
{
    // The first point's x is not set, so the curve's start relies on the default of ShapePoint.
    Mod::ShapePoint a, b;
    a.y = 0.5f;
    b.x = 1.0f;
    b.y = 0.5f;
    return { a, b };
}

bool isFlatSpecCurve (const std::vector<Mod::ShapePoint>& points)
{
    return std::all_of (points.begin(), points.end(),
                        [] (const Mod::ShapePoint& p) { return std::abs (p.y - 0.5f) <= 0.0001f; });
}

std::vector<Mod::ShapePoint> identityCurve()
{
    Mod::ShapePoint a, b;
    b.x = 1.0f;
    b.y = 1.0f;
    return { a, b };
}

bool isIdentityCurve (const std::vector<Mod::ShapePoint>& points)
{
    // The curve field counts too, since a bent segment leaves the diagonal even when both its ends
    // lie on it.
    return std::all_of (points.begin(), points.end(), [] (const Mod::ShapePoint& p)
                        { return std::abs (p.y - p.x) < 0.0001f && std::abs (p.curve) < 0.0001f; });
}

float spectralGain (float y) noexcept
{
    // Both branches meet at gain 1 for y = 0.5. For example 0.25 gives 0.5, 0.75 gives 10^0.3,
    // about 2.0, and 1 gives 10^0.6, about 3.98.
    y = juce::jlimit (0.0f, 1.0f, y);
    // 0 dB at the middle, silence at the bottom, +12 dB at the top.
    return y < 0.5f ? juce::jmax (0.0f, 2.0f * y) : std::pow (10.0f, (y - 0.5f) * 24.0f / 20.0f);
}

// Indices count from 0 but keys from 1: oscillator 0 gives "osc1Remap".
juce::Identifier remapCurveKey (int oscillator)     { return "osc" + juce::String (oscillator + 1) + "Remap"; }
juce::Identifier spectralCurveKey (int oscillator)  { return "osc" + juce::String (oscillator + 1) + "SpecCurve"; }
juce::Identifier spectralFilterKey (int oscillator) { return "osc" + juce::String (oscillator + 1) + "SpecFilter"; }
juce::Identifier envelopeOptionsKey (int envelope)  { return "env" + juce::String (envelope + 1) + "Opts"; }

juce::Identifier oscFileId (int oscillator, const juce::String& contentName)
{
    return "osc" + juce::String (oscillator + 1) + contentName + "File";
}
