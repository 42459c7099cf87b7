/*
 * Shows the current noise as a picture: peak bars with a start line and playhead for a loaded
 * sample, or a synthetic trace for a generated type. Each timer callback compares a cheap snapshot
 * with the last one and, only if that moved, builds a text signature that decides whether this
 * view and the neighbouring buttons need repainting. Sample mode repaints on every callback
 * because the playhead moves without any parameter changing. Painting reads the parameters and
 * content afresh, so the snapshot and signature only decide when to draw, not what.
 */
#include "ui/pages/osc/NoiseView.h"

#include "engine/EngineMonitor.h"
#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/OscContentState.h"
#include "plugin/params/ParamChoices.h"
#include "ui/look/FontShim.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"
#include "ui/pages/osc/NoiseButtons.h"
#include "ui/widgets/EditorModSources.h"

namespace
{
    // Indexed by noise type, 0 to 12. A new type also needs the clamp in typeColour, the name
    // check in paintPreview and a case in previewSamples extended.
    constexpr juce::uint32 typeColours[] = { UiColours::noiseWhite, UiColours::noisePink, UiColours::noiseBrown, UiColours::noiseOrange, UiColours::noiseBlue,
                                             UiColours::pink, UiColours::blue, UiColours::violet, UiColours::macroPink, UiColours::noiseSand,
                                             UiColours::noiseSea, UiColours::noiseSky, UiColours::noiseSteel };
    constexpr int sampleType = 5;
}

OscPage::NoiseView::NoiseView (TavrinAudioProcessor& p) : processor (p)
{
    setInterceptsMouseClicks (false, false);
    const juce::String ids[] = { ParamIds::noiseType.getParamID(), ParamIds::noiseColor.getParamID(), ParamIds::noiseCutoff.getParamID(), ParamIds::noiseOn.getParamID(), ParamIds::noiseOneShot.getParamID() };
    // The parameter pointers are looked up once here, so the snapshot taken on each callback needs
    // no search by id. The ids array needs at least as many entries as watchedParameters.
    for (size_t i = 0; i < watchedParameters.size(); ++i)
        watchedParameters[i] = processor.apvts.getParameter (ids[i]);
    startFrames();
}

OscPage::NoiseView::Watched OscPage::NoiseView::watched() const
{
    Watched w;
    // getValue returns the normalised value, which is enough to detect a change. A parameter that
    // was not found counts as a constant 0.
    for (size_t i = 0; i < watchedParameters.size(); ++i)
        w.values[i] = watchedParameters[i] != nullptr ? watchedParameters[i]->getValue() : 0.0f;
    // The address serves only as an identity to compare, which reveals a swapped noise even when
    // no parameter moved.
    w.noise = processor.oscillatorContent().getNoiseSource().get();
    return w;
}

juce::Colour OscPage::NoiseView::typeColour (int type) noexcept
{
    return juce::Colour (typeColours[juce::jlimit (0, 12, type)]);
}

std::vector<float> OscPage::NoiseView::previewSamples (int type, float c, float cutoffHz, int count)
{
    count = juce::jmax (count, 8);
    std::vector<float> out ((size_t) count, 0.0f);

    // The colour control shapes only some types: it raises the density of the gated ones, shortens
    // the hold and speeds up the ringing. For c = 0 the hold is 12 samples, for c = 1 it is 2; the
    // minimum of 1 keeps the modulo below valid.
    const auto density = 0.03f + 0.05f * c;
    const auto hold = juce::jmax (1, (int) (12.0f - 10.0f * c));
    const auto impulseRate = 0.04f + 0.12f * c;
    const auto ringRate = c + 0.3f;
    // A case that tests gate must be listed here; otherwise gate stays 0 and its test passes on
    // every sample. Unlisted types skip the draw, so their random sequence is not shifted.
    const auto drawsGate = type == 3 || type == 8 || type == 9 || type == 11;

    // A fixed seed per type makes the trace identical on every repaint, so it changes only with
    // the controls or the width instead of flickering.
    juce::Random random (type + 17);
    float f = 0.0f, x1 = 0.0f, x2 = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        const auto x = 2.0f * random.nextFloat() - 1.0f;
        const auto gate = drawsGate ? random.nextFloat() : 0.0f;
        const auto fi = (float) i;
        float v = x;
        // f carries filter or hold state between samples, while x1 and x2 are the two previous raw
        // draws. Types 6 and 7 subtract those to favour fast movement. In type 2 the feedback
        // could build up to 0.18 / 0.03 = 6, hence its clamp inside the loop. Type 0 falls to the
        // default and stays plain white noise.
        switch (type)
        {
            case 1: f = 0.7f * f + 0.3f * x; v = 1.6f * f; break;
            case 2: f = juce::jlimit (-1.0f, 1.0f, 0.97f * f + 0.18f * x); v = f; break;
            case 3: v = gate < density ? x : 0.0f; break;
            case 4: if (i % hold == 0) f = x; v = f; break;
            case 5: v = (0.5f * std::sin (0.031f * fi) + 0.5f) * std::sin (0.25f * fi); break;
            case 6: v = 0.7f * (x - x1); break;
            case 7: v = 0.4f * (x - 2.0f * x1 + x2); break;
            case 8: v = gate < impulseRate ? (random.nextBool() ? -1.0f : 1.0f) : 0.0f; break;
            case 9: f = 0.8f * f + 0.2f * x; v = gate < 0.02f ? 0.3f * f + x : 0.3f * f; break;
            case 10: f = 0.9f * f + 0.1f * x; v = (0.4f * std::sin (0.05f * fi) + 0.6f) * 2.5f * f; break;
            case 11: v = (gate < 0.04f ? std::sin (fi) : 0.0f) + 0.15f * x; break;
            case 12: v = 0.6f * std::sin (ringRate * fi) + 0.3f * x; break;
            default: break;
        }
        // The history must shift in this order, or x2 would receive the current draw instead of
        // the previous one.
        x2 = x1;
        x1 = x;
        out[(size_t) i] = juce::jlimit (-1.0f, 1.0f, v);
    }

    // One-pole low-pass coefficient for the cutoff. At 1000 Hz the exponent is about -0.50 and a
    // about 0.39, which visibly smooths the trace; at 20000 Hz a is almost 1 and the trace passes
    // nearly unchanged. A cutoff of 0 gives a flat line.
    const auto a = 1.0f - std::exp (-juce::MathConstants<float>::twoPi * cutoffHz / 20000.0f * 1.6f);
    float s = 0.0f;
    for (auto& v : out)
    {
        s += (v - s) * a;
        v = s;
    }
    return out;
}

std::vector<float> OscPage::NoiseView::columnPeaks (const std::vector<float>& samples, int count)
{
    count = juce::jmax (count, 8);
    std::vector<float> peaks ((size_t) count, 0.0f);
    // The 64-bit count keeps n * i from overflowing for long samples.
    const auto n = (juce::int64) samples.size();
    for (int i = 0; i < count; ++i)
    {
        // Each column covers its share of the samples: 1000 samples in 8 columns put 125 to 249 in
        // column 1. With fewer samples than columns, j0 + 1 makes a column reuse a sample rather
        // than stay empty. No samples at all gives zero peaks.
        const auto j0 = n * i / count;
        const auto j1 = juce::jmin (n, juce::jmax (j0 + 1, n * (i + 1) / count));
        float peak = 0.0f;
        for (auto j = j0; j < j1; ++j)
            peak = juce::jmax (peak, std::abs (samples[(size_t) j]));
        peaks[(size_t) i] = peak;
    }
    return peaks;
}

juce::String OscPage::NoiseView::currentSignature() const
{
    auto& state = processor.apvts;
    const auto noise = processor.oscillatorContent().getNoiseSource();
    // Colour is rounded to three decimals, so a smaller movement leaves the text unchanged and
    // causes no repaint of the preview.
    return juce::StringArray { juce::String (getParameterValue (state, ParamIds::noiseType.getParamID())),
                               juce::String (getParameterValue (state, ParamIds::noiseColor.getParamID()), 3),
                               juce::String (getParameterValue (state, ParamIds::noiseCutoff.getParamID())),
                               juce::String (getParameterValue (state, ParamIds::noiseOn.getParamID())),
                               noise != nullptr ? noise->name : juce::String(),
                               juce::String (getParameterValue (state, ParamIds::noiseOneShot.getParamID())) }
        .joinIntoString (";");
}

void OscPage::NoiseView::timerCallback()
{
    const auto current = watched();
    const auto moved = current != lastWatched;
    lastWatched = current;

    // What decides the sample mode is among the watched values.
    if (! moved && ! showingSample)
        return;

    // Type 5 alone is not enough: without a loaded sample the view falls back to the preview.
    const auto showSample = (int) getParameterValue (processor.apvts, ParamIds::noiseType.getParamID()) == sampleType && processor.oscillatorContent().isNoiseSample();
    if (showSample != showingSample)
    {
        showingSample = showSample;
        if (onSampleModeChanged)
            onSampleModeChanged();
    }

    // Reached only in sample mode or just after leaving it. This steady repaint also keeps the
    // start line current, since noiseStart is not among the watched values.
    if (! moved)
    {
        repaint();
        return;
    }

    if (auto now = currentSignature(); now != signature)
    {
        signature = now;
        // The name box and mode buttons read their state from the page when painted, so they are
        // refreshed from here. The page, or any of the three, may be absent.
        if (auto* page = findParentComponentOfClass<OscPage>())
            for (auto* c : std::initializer_list<juce::Component*> { page->noiseNameBox.get(), page->loopButton.get(),
                                                                     page->oneShotButton.get() })
                if (c != nullptr)
                    c->repaint();
        repaint();
    }
    else if (showSample)
    {
        repaint();
    }
}

void OscPage::NoiseView::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat(), 4.0f);
    if ((int) getParameterValue (processor.apvts, ParamIds::noiseType.getParamID()) == sampleType && processor.oscillatorContent().isNoiseSample())
        paintSample (g);
    else
        paintPreview (g);
}

void OscPage::NoiseView::paintSample (juce::Graphics& g)
{
    const auto span = juce::jmax ((float) getWidth() - 6.0f, 0.0f);
    const auto columns = juce::jmax ((int) span, 8);
    const auto height = juce::jmax ((float) getHeight() - 8.0f, 0.0f);
    const auto centre = 0.5f * height + 4.0f;

    // A cycle or an empty sample draws no bars, but the start line and playhead below are still
    // drawn.
    if (const auto noise = processor.oscillatorContent().getNoiseSource(); noise != nullptr && ! noise->cycle && ! noise->samples.empty())
    {
        juce::RectangleList<float> bars;
        const auto peaks = columnPeaks (noise->samples, columns);
        for (int i = 0; i < columns; ++i)
        {
            // A full-scale peak fills 96 percent of the height: for a height of 50, a is 24 and
            // the bar 48 tall. The 0.5 minimum leaves a one-pixel line through silence.
            const auto a = juce::jmax (0.48f * height * peaks[(size_t) i], 0.5f);
            bars.addWithoutMerging ({ (float) i + 3.0f, centre - a, 1.0f, 2.0f * a });
        }
        g.setColour (juce::Colour (UiColours::noiseActiveAt217));
        g.fillRectList (bars);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
    g.fillRect (juce::Rectangle<float> (span * getParameterValue (processor.apvts, ParamIds::noiseStart.getParamID()) + 3.0f, 4.0f, 1.0f, height));

    // A negative playhead means there is none to draw. Relaxed ordering is enough because no other
    // data is read on the strength of this value.
    if (const auto p = processor.getEngineMonitor().noisePlayhead.load (std::memory_order_relaxed); p >= 0.0f)
    {
        g.setColour (juce::Colours::white);
        g.fillRect (juce::Rectangle<float> (span * p + 3.0f - 0.5f, 4.0f, 1.5f, height));
    }
}

void OscPage::NoiseView::paintPreview (juce::Graphics& g)
{
    auto& state = processor.apvts;
    const auto type = (int) getParameterValue (state, ParamIds::noiseType.getParamID());
    const auto colour = typeColour (type);
    const auto count = juce::jmax ((int) ((float) getWidth() - 8.0f), 8);
    const auto height = juce::jmax ((float) getHeight() - 12.0f, 0.0f);
    const auto samples = previewSamples (type, getParameterValue (state, ParamIds::noiseColor.getParamID()), getParameterValue (state, ParamIds::noiseCutoff.getParamID()), count);

    juce::Path path;
    for (int i = 0; i < count; ++i)
    {
        const juce::Point<float> point ((float) i + 4.0f, 0.5f * height + 6.0f - 0.48f * height * samples[(size_t) i]);
        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
    // The wide translucent stroke goes first so that the thin solid one lies on top of its glow.
    g.setColour (colour.withAlpha ((juce::uint8) 0x40));
    g.strokePath (path, juce::PathStrokeType (2.5f));
    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (1.0f));

    juce::String name;
    if (type == sampleType)
        name = processor.oscillatorContent().getNoiseName();
    // Type 5 without a sample name falls back to its type name; the range check guards the index
    // into the name list.
    if (name.isEmpty() && juce::isPositiveAndBelow (type, 13))
        name = noiseTypeNames()[type];

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    g.setFont (juce::FontOptions (9.5f).withStyle ("Bold"));
    g.drawFittedText (name.toUpperCase(), juce::Rectangle<int> (4, 2, juce::jmax (getWidth() - 8, 0), juce::jmax (getHeight() - 4, 0)),
                      juce::Justification::topLeft, 1, 0.7f);
}
