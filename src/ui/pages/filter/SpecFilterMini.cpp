/*
 * Draws a thumbnail of one oscillator's filter curve and handles its mouse actions. Each frame
 * tick asks for a repaint while the component is showing, and paint reads the curve, CUT and MIX
 * afresh. Menu choices go through handleMenuResult, which writes to the processor's curve state
 * and then tells the owner. Opening the large editor is left to the onOpenEditor callback, from
 * either the menu or a double-click.
 */
#include "ui/pages/filter/SpecFilterMini.h"

#include "engine/mod/ModShape.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/OscCurveServices.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/CurveState.h"
#include "ui/FrameClock.h"
#include "ui/Prompts.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/CurvePresets.h"
#include "ui/widgets/EditorModSources.h"

namespace
{
    // Presets start above 100, so a menu result less firstPresetItem is the preset number: 105
    // means preset 5. The ids stay above 0 because JUCE returns 0 for a dismissed menu.
    constexpr int openItem = 1, offItem = 2, firstPresetItem = 100;
    constexpr int numPresets = 13;
}

// The parameter ids are built from an index clamped to 0..2, while oscIndex is kept as given and
// used for each curve call, so callers should pass 0..2.
SpecFilterMini::SpecFilterMini (TavrinAudioProcessor& p, int osc, juce::Colour accent)
    : processor (p), oscIndex (osc), colour (accent),
      cutParameterId (oscId (juce::jlimit (0, 2, osc), ParamSuffix::Osc::spCut)),
      mixParameterId (oscId (juce::jlimit (0, 2, osc), ParamSuffix::Osc::spMix))
{
    setTooltip ("Spectral filter: double-click to draw it. CUT moves it, MIX blends it in.");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    startFrames();
}

SpecFilterMini::~SpecFilterMini() = default;

//==============================================================================
juce::PopupMenu SpecFilterMini::buildMenu (bool filterActive)
{
    juce::PopupMenu menu;
    menu.addItem (openItem, "Curve Filter (open the editor)");
    menu.addItem (offItem, "Off (flat)", filterActive);
    menu.addSeparator();

    juce::PopupMenu presets;
    const auto names = specFilterPresetNames();
    // Starts at 1, so entry 0 of the names is not offered here; the name list must reach index 13.
    for (int k = 1; k <= numPresets; ++k)
        presets.addItem (firstPresetItem + k, names[k]);
    menu.addSubMenu ("Presets", presets);
    return menu;
}

void SpecFilterMini::handleMenuResult (int result)
{
    if (result == openItem)
    {
        if (onOpenEditor)
            onOpenEditor();
        return;
    }

    if (result == offItem)
        processor.curveState().setSpectralCurve (oscIndex, flatSpecCurve());
    else if (result > firstPresetItem && result <= firstPresetItem + numPresets)
        processor.curveState().setSpectralCurve (oscIndex, specFilterPreset (result - firstPresetItem));
    else
        return;

    // Reached only after the curve was written; opening the editor and unknown results have
    // returned by now.
    if (onCurveChanged)
        onCurveChanged();
    repaint();
}

void SpecFilterMini::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        return;

    // The menu answers later, when this component may already be deleted; the safe pointer is then
    // null and the result is dropped.
    juce::Component::SafePointer<SpecFilterMini> self (this);
    Prompts::showMenu (buildMenu (processor.curveState().spectralFilterActive (oscIndex)),
                       juce::PopupMenu::Options().withTargetComponent (this), [self] (int result) {
            if (self != nullptr && result != 0)
                self->handleMenuResult (result);
        });
}

void SpecFilterMini::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onOpenEditor)
        onOpenEditor();
}

void SpecFilterMini::timerCallback()
{
    if (FrameClock::showing (*this))
        repaint();
}

//==============================================================================
void SpecFilterMini::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The screen is at most 24 px tall and is centred together with the 11 px label strip: a
    // height of 50 gives b = 24 and t = 7.5. At a height of 14 or less nothing is drawn, not even
    // the label.
    const auto b = juce::jmin (h - 14.0f, 24.0f);
    const auto t = (h - b - 11.0f) / 2.0f;
    if (b <= 0.0f || w <= 2.0f)
        return;
    drawScreen (g, { 1.0f, t, w - 2.0f, b }, 4.0f);

    const auto e = juce::jmax (0.0f, b - 6.0f);
    const auto top = t + 3.0f, bottom = top + e;
    const auto gw = juce::jmax (0.0f, w - 10.0f);
    // Cut to a whole pixel so the 1 px centre line stays sharp.
    const auto centre = (float) (int) (top + e / 2.0f);

    if (gw > 0.0f)
    {
        g.setColour (juce::Colour (UiColours::whiteAt31));
        g.fillRect (5.0f, centre, gw, 1.0f);
    }

    const auto cut = getParameterValue (processor.apvts, cutParameterId);
    const auto mix = getParameterValue (processor.apvts, mixParameterId);
    const auto curve = processor.curveState().spectralCurve (oscIndex);

    // About one point per pixel, and at least 8 when very narrow.
    const auto n = juce::jmax (8, (int) gw);
    juce::Path path;
    path.preallocateSpace (3 * (n + 1) + 8);
    for (int i = 0; i <= n; ++i)
    {
        const auto u = (float) i / (float) n;
        // CUT slides the curve sideways: at 0.75 the middle of the plot shows the shape's value at
        // 0.25, so the drawing moves right by a quarter. Positions pushed outside 0..1 hold the
        // end values.
        const auto v = Mod::evaluateShape (curve, juce::jlimit (0.0f, 1.0f, u - (cut - 0.5f)));
        // MIX scales the distance from 0.5: a value of 1 lies on the top edge at MIX 1, halfway up
        // from the middle at 0.5, and on the middle at 0.
        const juce::Point<float> p (5.0f + gw * u, bottom - e * ((v - 0.5f) * mix + 0.5f));
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }

    // The copy is closed along the centre line, so boosts and cuts are both shaded towards it
    // while the stroked path stays open.
    auto fill = path;
    fill.lineTo (5.0f + gw, centre);
    fill.lineTo (5.0f, centre);
    fill.closeSubPath();

    const auto active = processor.curveState().spectralFilterActive (oscIndex);
    // The cast picks the 0..255 overload of withAlpha rather than the 0..1 one; 0x2e is about 18
    // %.
    g.setColour (active ? colour.withAlpha ((juce::uint8) 0x2e) : juce::Colour (UiColours::whiteAt15));
    g.fillPath (fill);
    g.setColour (active ? colour : juce::Colour (UiColours::whiteAt76));
    g.strokePath (path, juce::PathStrokeType (active ? 1.5f : 1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (UiColours::whiteAt102));
    g.setFont (juce::Font (8.5f, juce::Font::bold));
    g.drawText ("FILTER", juce::Rectangle<int> (1, juce::roundToInt (t) + (int) b + 1, juce::roundToInt (w - 2.0f), 11),
                juce::Justification::centred, true);
}
