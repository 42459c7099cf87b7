#include "plugin/TavrinAudioProcessor.h"

#include "engine/mod/ModShape.h"

namespace
{
    bool isIdentity (const std::vector<Mod::ShapePoint>& points) noexcept
    {
        for (const auto& p : points)
            if (std::abs (p.y - p.x) >= 0.0001f || std::abs (p.curve) >= 0.001f)
                return false;
        return true;
    }
}

void TavrinAudioProcessor::bakeKeyCurve (bool velocity)
{
    const auto& curve = velocity ? velocityCurve : noteCurve;
    auto& table = velocity ? velocityCurveTable : noteCurveTable;

    auto* out = table.spare();
    for (int i = 0; i < 129; ++i)
        out[i] = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (curve, (float) i / 128.0f));

    table.publish (! isIdentity (curve));
}

void TavrinAudioProcessor::bakeRemapTable (int oscillator)
{
    const auto osc = (size_t) juce::jlimit (0, 2, oscillator);
    auto& table = remapTables[osc];

    auto* out = table.spare();
    for (int i = 0; i < 257; ++i)
        out[i] = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (remapCurves[osc], (float) i / 256.0f));

    table.publish (! isIdentity (remapCurves[osc]));
}

void TavrinAudioProcessor::bakeShaperTable (int bus, int instance, int curve)
{
    const auto b = juce::jlimit (0, 2, bus), i = juce::jlimit (0, 2, instance);
    const auto unit = (size_t) (b * 3 + i);
    const auto which = (size_t) juce::jlimit (0, 1, curve);
    auto& table = shaperTables[unit][which];

    auto* out = table.spare();
    for (int k = 0; k < 257; ++k)
        out[k] = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (shaperCurves[unit][which], (float) k / 256.0f));

    // The Distortion unit reads its own copy: written to its spare buffer, then flipped in.
    fxBuses[(size_t) b].bank (i).getShaperTables().write ((int) which, out);
    table.publish (true);
}

void TavrinAudioProcessor::bakeSpectralFilter (int oscillator)
{
    const auto osc = (size_t) juce::jlimit (0, 2, oscillator);
    const auto& curve = spectralCurves[osc];
    auto& table = spectralTables[osc];

    auto* out = table.spare();
    for (int i = 0; i < 256; ++i)
    {
        const auto y = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (curve, (float) i / 255.0f));
        // 0 dB at the middle, silence at the bottom, +12 dB at the top.
        out[i] = y < 0.5f ? 2.0f * y : std::pow (10.0f, (y - 0.5f) * 24.0f / 20.0f);
    }

    const auto inUse = std::any_of (curve.begin(), curve.end(),
                                    [] (const Mod::ShapePoint& p) { return std::abs (p.y - 0.5f) > 0.0001f; });
    table.publish (inUse);
}
