#include "plugin/TavrinAudioProcessor.h"

#include "engine/mod/ModShape.h"
#include "plugin/OscCurveServices.h"

// The drawn curves the voices read as tables: per oscillator a warp remap curve and a
// spectral filter, and one velocity and one note curve. Each setter keeps the normalised
// point list, writes its key and bakes the table; the audio thread takes the baked half
// once per block (publishEngineValues), and a bake waits for that before it rewrites a half.

namespace
{
    void storeCurve (juce::ValueTree& state, const juce::Identifier& key, const std::vector<Mod::ShapePoint>& points, bool keep)
    {
        if (keep)
            state.setProperty (key, Mod::shapeToString (points), nullptr);
        else
            state.removeProperty (key, nullptr);
    }

    std::vector<Mod::ShapePoint> curveOrDefault (const juce::String& text, std::vector<Mod::ShapePoint> fallback)
    {
        return text.isNotEmpty() ? Mod::shapeFromString (text) : fallback;
    }
}

//==============================================================================
void TavrinAudioProcessor::setRemapCurve (int oscillator, const std::vector<Mod::ShapePoint>& points)
{
    const auto osc = juce::jlimit (0, 2, oscillator);
    remapCurves[(size_t) osc] = Mod::normaliseShape (points);

    {
        const juce::ScopedLock lock (stateLock);
        storeCurve (apvts.state, remapCurveKey (osc), remapCurves[(size_t) osc], ! isIdentityCurve (remapCurves[(size_t) osc]));
    }
    bakeRemapTable (osc);
}

void TavrinAudioProcessor::setSpectralCurve (int oscillator, const std::vector<Mod::ShapePoint>& points)
{
    const auto osc = juce::jlimit (0, 2, oscillator);
    spectralCurves[(size_t) osc] = Mod::normaliseShape (points);

    {
        const juce::ScopedLock lock (stateLock);
        apvts.state.removeProperty (spectralFilterKey (osc), nullptr);
        storeCurve (apvts.state, spectralCurveKey (osc), spectralCurves[(size_t) osc], ! isFlatSpecCurve (spectralCurves[(size_t) osc]));
    }
    bakeSpectralFilter (osc);
}

void TavrinAudioProcessor::setVelocityCurve (const std::vector<Mod::ShapePoint>& points)
{
    velocityCurve = Mod::normaliseShape (points);
    {
        const juce::ScopedLock lock (stateLock);
        storeCurve (apvts.state, "veloCurveShape", velocityCurve, true);
    }
    bakeKeyCurve (true);
}

void TavrinAudioProcessor::setNoteCurve (const std::vector<Mod::ShapePoint>& points)
{
    noteCurve = Mod::normaliseShape (points);
    {
        const juce::ScopedLock lock (stateLock);
        storeCurve (apvts.state, "noteCurveShape", noteCurve, true);
    }
    bakeKeyCurve (false);
}

std::vector<Mod::ShapePoint> TavrinAudioProcessor::spectralCurve (int oscillator) const
{
    return spectralCurves[(size_t) juce::jlimit (0, 2, oscillator)];
}

std::vector<Mod::ShapePoint> TavrinAudioProcessor::remapCurve (int oscillator) const
{
    return remapCurves[(size_t) juce::jlimit (0, 2, oscillator)];
}

bool TavrinAudioProcessor::spectralFilterActive (int oscillator) const noexcept
{
    return spectralTables[(size_t) juce::jlimit (0, 2, oscillator)].isPresent();
}

//==============================================================================
void TavrinAudioProcessor::restoreRemapCurves()
{
    for (int osc = 0; osc < 3; ++osc)
    {
        remapCurves[(size_t) osc] = curveOrDefault (apvts.state.getProperty (remapCurveKey (osc)).toString(), identityCurve());
        bakeRemapTable (osc);
    }
}

void TavrinAudioProcessor::restoreSpectralCurves()
{
    auto& state = apvts.state;

    for (int osc = 0; osc < 3; ++osc)
    {
        const auto curveText = state.getProperty (spectralCurveKey (osc)).toString();
        const auto legacyText = state.getProperty (spectralFilterKey (osc)).toString();
        auto& curve = spectralCurves[(size_t) osc];

        if (curveText.isNotEmpty())
        {
            curve = Mod::shapeFromString (curveText);
        }
        else if (legacyText.isNotEmpty())
        {
            // Older patches stored the linear gain as y; 0.5 is unity gain now.
            curve = Mod::shapeFromString (legacyText);
            for (auto& p : curve)
                p.y *= 0.5f;

            const juce::ScopedLock lock (stateLock);
            state.removeProperty (spectralFilterKey (osc), nullptr);
            if (! isFlatSpecCurve (curve))
                state.setProperty (spectralCurveKey (osc), Mod::shapeToString (curve), nullptr);
        }
        else
        {
            curve = flatSpecCurve();
        }

        bakeSpectralFilter (osc);
    }
}

void TavrinAudioProcessor::restoreKeyCurves()
{
    velocityCurve = curveOrDefault (apvts.state.getProperty ("veloCurveShape").toString(), identityCurve());
    noteCurve = curveOrDefault (apvts.state.getProperty ("noteCurveShape").toString(), identityCurve());
    bakeKeyCurve (true);
    bakeKeyCurve (false);
}

//==============================================================================
void TavrinAudioProcessor::bakeKeyCurve (bool velocity)
{
    const auto& curve = velocity ? velocityCurve : noteCurve;
    auto& table = velocity ? velocityCurveTable : noteCurveTable;

    auto* out = table.spare();
    for (int i = 0; i < 129; ++i)
        out[i] = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (curve, (float) i / 128.0f));

    table.publish (! isIdentityCurve (curve));
}

void TavrinAudioProcessor::bakeRemapTable (int oscillator)
{
    const auto osc = (size_t) juce::jlimit (0, 2, oscillator);
    auto& table = remapTables[osc];

    auto* out = table.spare();
    for (int i = 0; i < 257; ++i)
        out[i] = juce::jlimit (0.0f, 1.0f, Mod::evaluateShape (remapCurves[osc], (float) i / 256.0f));

    table.publish (! isIdentityCurve (remapCurves[osc]));
}

void TavrinAudioProcessor::bakeSpectralFilter (int oscillator)
{
    const auto osc = (size_t) juce::jlimit (0, 2, oscillator);
    const auto& curve = spectralCurves[osc];
    auto& table = spectralTables[osc];

    auto* out = table.spare();
    for (int i = 0; i < 256; ++i)
        out[i] = spectralGain (Mod::evaluateShape (curve, (float) i / 255.0f));

    table.publish (! isFlatSpecCurve (curve));
}
