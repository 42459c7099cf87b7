/*
 * Samples a waveform function into a polyline and strokes it over a screen background. Each paint
 * reads the shape and switch parameters afresh, so the picture follows them only when something
 * calls for a repaint.
 */
#include "ui/pages/osc/SubWave.h"

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/PanelPainters.h"
#include "ui/widgets/EditorModSources.h"

OscPage::SubWave::SubWave (TavrinAudioProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
}

float OscPage::SubWave::shapeValue (int shape, float u) noexcept
{
    switch (shape)
    {
        // Shifting by a quarter cycle starts the triangle at zero: u = 0 gives 0, 0.25 gives 1 and
        // 0.75 gives -1.
        case 1: { const auto f = u + 0.25f; return 1.0f - 4.0f * std::abs (f - std::floor (f) - 0.5f); }
        case 2: return 1.0f - 2.0f * u;
        case 3: return u < 0.5f ? 1.0f : -1.0f;
        case 4: return u < 0.25f ? 1.0f : -1.0f;
        case 5: return u < 0.125f ? 1.0f : -1.0f;
        default: return std::sin (juce::MathConstants<float>::twoPi * u);
    }
}

void OscPage::SubWave::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawScreen (g, getLocalBounds().toFloat(), 5.0f);

    const auto shape = (int) getParameterValue (processor.apvts, ParamIds::subShape.getParamID());
    const auto on = getParameterValue (processor.apvts, ParamIds::subOn.getParamID()) > 0.5f;
    const auto span = juce::jmax (h - 20.0f, 0.0f);

    juce::Path wave;
    for (int i = 0; i <= 120; ++i)
    {
        const auto t = (float) i / 120.0f;
        const auto twice = 2.0f * t;
        // Keeping only the fraction folds both cycles into 0 .. 1; the last point, t = 1, wraps to
        // u = 0.
        const auto v = shapeValue (shape, twice - std::floor (twice));
        // At height 100 the span is 80, so values of 1 and -1 land at y = 14 and 86.
        const juce::Point<float> point (8.0f + t * juce::jmax (w - 16.0f, 0.0f), 0.5f * span + 10.0f - 0.45f * span * v);
        if (i == 0)
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }

    g.setColour (juce::Colour (OscPage::subColour).withAlpha (on ? 1.0f : 0.35f));
    g.strokePath (wave, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
