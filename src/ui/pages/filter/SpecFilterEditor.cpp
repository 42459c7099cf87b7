/*
 * Edits an oscillator's spectral filter curve over a live view of the spectrum. Edits go through
 * the working copy, points, which storedCurve and store exchange with the processor's curve state.
 * Separately, timerCallback reads the cut parameter and the engine's two spectra on each frame,
 * smooths the spectra and asks for a repaint. The paint methods then draw from this state, and a
 * moved cut briefly shows the curve shifted.
 */
#include "ui/pages/filter/SpecFilterEditor.h"

#include "engine/EngineMonitor.h"
#include "engine/mod/ModShape.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/OscCurveServices.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/CurveState.h"
#include "ui/FrameClock.h"
#include "ui/Prompts.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/CurvePresets.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
    // Depth of the spectrum display: levels 60 dB or more below the input's peak lie on the bottom
    // edge.
    constexpr float dbRange = 60.0f;
    const juce::Colour inputLineColour (UiColours::remapGreenAt115);
    const juce::Colour outputLineColour (UiColours::specOutputAt204);

    /** "50" .. "500", "1k" .. "10k". */
    juce::String frequencyLabel (int hz)
    {
        // Integer division, so it suits only whole thousands; 1500 would read "1k".
        return hz >= 1000 ? juce::String (hz / 1000) + "k" : juce::String (hz);
    }

    /** Samples the curve (shifted by offset along x) across the plot. */
    juce::Path curvePath (const std::vector<Mod::ShapePoint>& points, const CurvePointEditor::Plot& area, float offset)
    {
        const auto n = juce::jmax (2, (int) area.width);
        juce::Path path;
        path.preallocateSpace (3 * (n + 1) + 8);
        for (int i = 0; i <= n; ++i)
        {
            const auto u = (float) i / (float) n;
            // A positive offset moves the drawing right: with 0.2, the point at u = 0.5 shows the
            // curve's value at 0.3. Past either end the limit holds the end value.
            const auto v = Mod::evaluateShape (points, juce::jlimit (0.0f, 1.0f, u - offset));
            const auto p = area.toScreen (u, v);
            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        return path;
    }
}

SpecFilterEditor::SpecFilterEditor (TavrinAudioProcessor& p, int osc, juce::Colour accent)
    : CurvePointEditor (p, osc, accent, "Ready-made filter curves"),
      cutParameterId (oscId (juce::jlimit (0, 2, osc), ParamSuffix::Osc::spCut))
{
    reload();
    startFrames();
}

SpecFilterEditor::~SpecFilterEditor() = default;

//==============================================================================
CurvePointEditor::Plot SpecFilterEditor::plot() const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // An editor of 560 x 520 gets a plot of 540 x 470. paintScale repeats the origin 10, 8 as
    // plain numbers, so a change here must be made there too.
    return { 10.0f, 8.0f, juce::jmax (0.0f, w - 20.0f), juce::jmax (0.0f, juce::jmax (0.0f, h - 34.0f) - 16.0f) };
}

std::vector<Mod::ShapePoint> SpecFilterEditor::storedCurve() const
{
    return processor.curveState().spectralCurve (oscIndex);
}

void SpecFilterEditor::store (const std::vector<Mod::ShapePoint>& curve)
{
    processor.curveState().setSpectralCurve (oscIndex, curve);
}

juce::Point<float> SpecFilterEditor::snapDivisions() const
{
    // x on the GRID's columns, y on the eighths the horizontal lines mark.
    return { (float) gridDivisions(), 8.0f };
}

void SpecFilterEditor::applyPreset (int n)
{
    // The preset replaces the working copy first, because commit stores what points holds.
    points = specFilterPreset (n);
    commit();
}

void SpecFilterEditor::showPresets()
{
    juce::PopupMenu menu;
    const auto names = specFilterPresetNames();
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i]);

    juce::Component::SafePointer<SpecFilterEditor> self (this);
    Prompts::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&presetsButton), [self] (int result) {
        if (self != nullptr && result > 0)
            self->applyPreset (result - 1);
    });
}

//==============================================================================
float SpecFilterEditor::cutValue() const
{
    return getParameterValue (processor.apvts, cutParameterId);
}

bool SpecFilterEditor::showsCutPreview() const
{
    // Full strength for 0.4 s after the last cut movement, then a straight fade to nothing at 1.4
    // s; 0.9 s gives 0.5. paintCutPreview uses the same formula, so keep the two alike.
    const auto fade = juce::jlimit (0.0, 1.0, 1.4 - cutMoveSeconds);
    // Within 0.005 of the middle the shifted curve would all but cover the real one. A drag index
    // of zero or more means a point or segment is being dragged, which also hides the preview.
    return std::abs (cutValue() - 0.5f) > 0.005f && fade > 0.0 && dragPoint < 0 && dragSegment < 0;
}

void SpecFilterEditor::timerCallback()
{
    const auto cut = cutValue();
    // A negative lastCut means there is no earlier reading, so it does not count as a movement.
    // The comparison is with the previous frame, so a drift of less than 0.0001 per frame does not
    // restart the time.
    if (lastCut >= 0.0f && std::abs (cut - lastCut) > 1.0e-4f)
        cutMoveSeconds = 0.0;
    else
        cutMoveSeconds += frameDelta;
    lastCut = cut;

    const auto osc = (size_t) juce::jlimit (0, 2, oscIndex);
    const auto& before = processor.getEngineMonitor().spectrumA[osc];
    const auto& after = processor.getEngineMonitor().spectrumB[osc];

    // Peaks are taken at once and fall off slowly.
    const auto follow = [] (float& shown, float v) { shown = v > shown ? v : 0.9f * shown + 0.1f * v; };
    for (size_t i = 0; i < (size_t) bands; ++i)
    {
        // Relaxed loads suffice because each band stands alone; one frame may mix bands of two
        // engine updates. When the input drops from 1 to 0, a band shows 0.9, 0.81 and so on,
        // below half after seven frames, so the speed of the fall follows the frame rate.
        follow (spectrumIn[i], before[i].load (std::memory_order_relaxed));
        follow (spectrumOut[i], after[i].load (std::memory_order_relaxed));
    }

    // Only the repaint depends on this test; the smoothing and cut timing above advance whenever
    // the callback runs.
    if (FrameClock::showing (*this))
        repaint();
}

//==============================================================================
void SpecFilterEditor::paint (juce::Graphics& g)
{
    const auto area = plot();
    g.fillAll (currentPalette.background);
    drawScreen (g, { 6.0f, 4.0f, juce::jmax (0.0f, area.width + 8.0f), juce::jmax (0.0f, area.height + 8.0f) }, 6.0f);

    // Decides the colour, the fill and the caption together, so a curve that does nothing looks
    // switched off.
    const auto flat = isFlatSpecCurve (points);
    const auto curveColour = flat ? juce::Colour (UiColours::whiteAt89) : colour;

    paintScale (g, area);
    paintSpectrumLines (g, area);
    paintCurve (g, area, curveColour, flat);

    if (flat)
    {
        g.setColour (juce::Colour (UiColours::whiteAt115));
        g.setFont (juce::Font (12.0f, juce::Font::bold));
        g.drawText ("FILTER OFF  -  move a point to switch it on",
                    juce::Rectangle<float> (10.0f, 8.0f + 0.58f * area.height, area.width, 20.0f), juce::Justification::centred, true);
    }

    // Drawn over the curve but under the handles, which stay visible.
    if (showsCutPreview())
        paintCutPreview (g, area);

    paintHandlesAndPoints (g, curveColour);
    paintHint (g, "middle = untouched, up = boost, down = cut  |  double-click add / remove  |  Alt = snap");
}

void SpecFilterEditor::paintScale (juce::Graphics& g, const Plot& area) const
{
    const auto W = area.width, H = area.height;
    const auto columns = gridDivisions();

    if (H > 0.0f)
    {
        g.setColour (juce::Colour (UiColours::whiteAt13));
        for (int i = 1; i < columns; ++i)
            g.fillRect ((float) (int) ((float) i * W / (float) columns + 10.0f), 8.0f, 1.0f, H);
    }

    if (W > 0.0f)
    {
        for (int i = 1; i <= 7; ++i)
        {
            // The fourth of the seven lines is the middle of the plot, the 0 dB level, and is
            // drawn brighter.
            g.setColour (juce::Colour (i == 4 ? UiColours::whiteAt41 : UiColours::whiteAt10));
            g.fillRect (10.0f, (float) (int) ((float) i * H / 8.0f + 8.0f), W, 1.0f);
        }
    }

    g.setFont (juce::Font (9.5f));
    g.setColour (juce::Colour (UiColours::whiteAt76));
    g.drawText ("+12 dB", juce::Rectangle<float> (13.0f, 10.0f, 40.0f, 11.0f), juce::Justification::centredLeft, true);
    // The box ends at H / 2 + 7, one pixel above the 0 dB line at H / 2 + 8.
    g.drawText ("0 dB", juce::Rectangle<float> (13.0f, H / 2.0f - 4.0f, 40.0f, 11.0f), juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (UiColours::whiteAt64));
    for (const auto hz : { 50, 100, 200, 500, 1000, 2000, 5000, 10000 })
    {
        // Subtracting 15, half the width of the box, centres the text on the frequency's position.
        const auto x = 10.0f + W * freqToPosition ((float) hz) - 15.0f;
        g.drawText (frequencyLabel (hz), juce::Rectangle<float> (x, H - 4.0f, 30.0f, 11.0f), juce::Justification::centred, true);
    }
}

void SpecFilterEditor::paintSpectrumLines (juce::Graphics& g, const Plot& area) const
{
    // The input's peak scales both lines, so their heights can be compared and the output shows
    // what the filter took away. The floor keeps silence from dividing by zero.
    const auto peak = juce::jmax (1.0e-6f, *std::max_element (spectrumIn.begin(), spectrumIn.end()));

    const auto line = [&] (const std::array<float, bands>& values, juce::Colour c) {
        juce::Path path;
        path.preallocateSpace (3 * bands + 4);
        for (int i = 0; i < bands; ++i)
        {
            // Each value sits at the middle of its band, so the line starts and ends half a band
            // inside the plot.
            const juce::Point<float> p (area.left + ((float) i + 0.5f) * area.width / (float) bands,
                                        area.top + area.height - spectrumLevel (values[(size_t) i], peak) * area.height);
            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        g.setColour (c);
        g.strokePath (path, juce::PathStrokeType (1.3f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    };

    line (spectrumIn, inputLineColour);
    line (spectrumOut, outputLineColour);
}

float SpecFilterEditor::spectrumLevel (float value, float peak) noexcept
{
    const auto ratio = value / juce::jmax (1.0e-6f, peak);
    const auto db = ratio > 0.0f ? juce::jmax (-dbRange, 20.0f * std::log10 (ratio)) : -dbRange;
    // A value at the peak reaches 0.85 of the height, and a tenth of it (-20 dB) about 0.57. An
    // output above the input's peak also stops at 0.85.
    return juce::jlimit (0.0f, 1.0f, db / dbRange + 1.0f) * 0.85f;
}

void SpecFilterEditor::paintCurve (juce::Graphics& g, const Plot& area, juce::Colour curveColour, bool flat) const
{
    const auto path = curvePath (points, area, 0.0f);
    const auto bottom = area.top + area.height;

    // A copy, so that the edges added to close the area down to the bottom are not stroked with
    // the curve.
    auto fill = path;
    fill.lineTo (area.left + area.width, bottom);
    fill.lineTo (area.left, bottom);
    fill.closeSubPath();
    g.setGradientFill (juce::ColourGradient (curveColour.withAlpha (flat ? 0.1f : 0.25f), 0.0f, area.top,
                                             curveColour.withAlpha ((juce::uint8) 8), 0.0f, bottom, false));
    g.fillPath (fill);

    g.setColour (curveColour);
    g.strokePath (path, juce::PathStrokeType (flat ? 1.5f : 2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void SpecFilterEditor::paintCutPreview (juce::Graphics& g, const Plot& area) const
{
    const auto fade = (float) juce::jlimit (0.0, 1.0, 1.4 - cutMoveSeconds);
    // The middle, 0.5, means no shift: a cut of 0.7 draws the curve 0.2 of the width further
    // right.
    const auto path = curvePath (points, area, cutValue() - 0.5f);

    juce::Path dashed;
    const float dashes[] = { 5.0f, 4.0f };
    juce::PathStrokeType (1.2f).createDashedStroke (dashed, path, dashes, 2);
    g.setColour (juce::Colours::white.withAlpha (0.55f * fade));
    g.fillPath (dashed);
}
