/*
 * Lets the user bend a remap curve and see its effect on a sine. The working copy, points, is
 * filled by reload from storedCurve and handed back through store on commit, while paint draws
 * from that copy alone. Both storedCurve and store choose between the oscillator's curve and the
 * owner's callbacks each time they are called.
 */
#include "ui/pages/filter/RemapEditor.h"

#include "engine/mod/ModShape.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/CurveState.h"
#include "ui/Prompts.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/CurvePresets.h"

#include <cmath>

namespace
{
    const juce::Colour previewColour (UiColours::remapGreenAt89);
}

RemapEditor::RemapEditor (TavrinAudioProcessor& p, int osc, juce::Colour accent)
    : CurvePointEditor (p, osc, accent, "Ready-made remap graphs")
{
    // Called here and not in the base constructor, where the virtual overrides of this class are
    // not yet reachable. curveSource is still empty now, so the first curve is the oscillator's;
    // an owner that sets curveSource must reload afterwards.
    reload();
}

RemapEditor::~RemapEditor() = default;

//==============================================================================
CurvePointEditor::Plot RemapEditor::plot() const
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // An editor of 560 x 520 gets a plot of 536 x 466. The inner limit covers an editor less than
    // 34 high.
    return { 12.0f, 10.0f, juce::jmax (0.0f, w - 24.0f), juce::jmax (0.0f, juce::jmax (0.0f, h - 34.0f) - 20.0f) };
}

std::vector<Mod::ShapePoint> RemapEditor::storedCurve() const
{
    // Source and sink are tested separately, so an owner has to set both; with only one, the curve
    // would be read from one place and written to another.
    if (curveSource)
        return curveSource();
    return processor.curveState().remapCurve (oscIndex);
}

void RemapEditor::store (const std::vector<Mod::ShapePoint>& curve)
{
    if (curveSink)
        curveSink (curve);
    else
        processor.curveState().setRemapCurve (oscIndex, curve);
}

juce::Point<float> RemapEditor::snapDivisions() const
{
    const auto g = (float) gridDivisions();
    return { g, g };
}

void RemapEditor::applyPreset (int n)
{
    points = remapPreset (n);
    commit();
}

void RemapEditor::showPresets()
{
    juce::PopupMenu menu;
    const auto names = remapPresetNames();
    // Item ids start at 1 because a popup menu returns 0 when dismissed; id 1 is therefore preset
    // 0.
    for (int i = 0; i < names.size(); ++i)
        menu.addItem (i + 1, names[i]);

    // The pointer turns null if the editor is deleted while the menu is open.
    juce::Component::SafePointer<RemapEditor> self (this);
    Prompts::showMenu (std::move (menu), juce::PopupMenu::Options().withTargetComponent (&presetsButton), [self] (int result) {
        if (self != nullptr && result > 0)
            self->applyPreset (result - 1);
    });
}

//==============================================================================
void RemapEditor::paint (juce::Graphics& g)
{
    const auto area = plot();
    const auto W = area.width, H = area.height;
    g.fillAll (currentPalette.background);
    drawScreen (g, { 8.0f, 6.0f, juce::jmax (0.0f, W + 8.0f), juce::jmax (0.0f, H + 8.0f) }, 6.0f);

    const auto divisions = gridDivisions();
    g.setColour (juce::Colour (UiColours::whiteAt13));
    for (int i = 1; i < divisions; ++i)
    {
        // The cast puts lines on whole pixels: with W = 536 and 4 divisions the first is at x =
        // 146.
        if (H > 0.0f)
            g.fillRect ((float) (int) ((float) i * W / (float) divisions + 12.0f), 10.0f, 1.0f, H);
        if (W > 0.0f)
            g.fillRect (12.0f, (float) (int) ((float) i * H / (float) divisions + 10.0f), W, 1.0f);
    }

    {
        juce::Path diagonal, dashed;
        diagonal.startNewSubPath (12.0f, 10.0f + H);
        diagonal.lineTo (12.0f + W, 10.0f);
        const float dashes[] = { 5.0f, 4.0f };
        // createDashedStroke yields the outline of the dashes, which is why the result is filled
        // and not stroked.
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, diagonal, dashes, 2);
        g.setColour (juce::Colour (UiColours::whiteAt64));
        g.fillPath (dashed);
    }

    // About one segment per pixel of width, and at least two so that n never divides by zero.
    const auto n = juce::jmax (2, (int) W);
    juce::Path preview, curve;
    preview.preallocateSpace (3 * (n + 1));
    curve.preallocateSpace (3 * (n + 1));
    for (int i = 0; i <= n; ++i)
    {
        const auto t = (float) i / (float) n;
        const auto v = Mod::evaluateShape (points, t);
        // The sine is read at the curve's output v, not at t, so the diagonal shows a plain cycle.
        // It spans 0.08 to 0.92 of the height; v = 0.25 gives 0.92.
        const auto wave = 0.5f + 0.42f * std::sin (juce::MathConstants<float>::twoPi * v);
        const auto pp = area.toScreen (t, wave), cp = area.toScreen (t, v);
        if (i == 0)
        {
            preview.startNewSubPath (pp);
            curve.startNewSubPath (cp);
        }
        else
        {
            preview.lineTo (pp);
            curve.lineTo (cp);
        }
    }

    const juce::PathStrokeType::JointStyle mitered = juce::PathStrokeType::mitered;
    g.setColour (previewColour);
    g.strokePath (preview, juce::PathStrokeType (1.3f, mitered, juce::PathStrokeType::butt));
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (2.0f, mitered, juce::PathStrokeType::butt));

    paintHandlesAndPoints (g, colour);
    paintHint (g, "x: place in cycle  /  y: where it is read   -   double-click: add / remove point");
}
