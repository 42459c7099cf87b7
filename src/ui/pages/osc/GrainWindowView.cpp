/*
 * Shows the grain window of one oscillator as a curve that can be dragged, beside fields and a
 * menu for the same parameters. The parameters hold the values: a drag writes them, paint reads
 * them back, and the view keeps just the drag's starting point. A frame timer compares a signature
 * of the five values and repaints the curve on a change, so edits from the fields, the menu or the
 * host show up the same way as a drag.
 */
#include "ui/pages/osc/GrainWindowView.h"

#include "engine/osc/GrainWindow.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "plugin/params/ParamChoices.h"
#include "ui/look/PanelPainters.h"
#include "ui/widgets/EditorModSources.h"

#include <cmath>

namespace
{
    // The fields show fractions as whole percentages: 0.25 reads 25.
    juce::String percent (double v) { return juce::String (juce::roundToInt (v * 100.0)); }

    // These are the parameters the curve and its ghosts depend on. A further one read by paint
    // must be added here, or its changes will not trigger a repaint.
    constexpr std::array<const char*, 5> signatureSuffixes { ParamSuffix::Osc::grWinShape, ParamSuffix::Osc::grWinAmt, ParamSuffix::Osc::grWinAmtRand, ParamSuffix::Osc::grWinSkew, ParamSuffix::Osc::grWinSkewRand };
}

// The fields build their ids from the clamped oscIndex, not from index, so oscIndex must be
// declared before them in the class.
GrainWindowView::GrainWindowView (TavrinAudioProcessor& p, int index, juce::Colour c)
    : processor (p), oscIndex (juce::jlimit (0, ParamFamilies::oscillators - 1, index)), colour (c),
      amountField (p, oscId (oscIndex, ParamSuffix::Osc::grWinAmt), "AMOUNT", c, percent),
      amountRandField (p, oscId (oscIndex, ParamSuffix::Osc::grWinAmtRand), "RAND", c, percent),
      skewField (p, oscId (oscIndex, ParamSuffix::Osc::grWinSkew), "SKEW", c, percent),
      skewRandField (p, oscId (oscIndex, ParamSuffix::Osc::grWinSkewRand), "RAND", c, percent)
{
    setTooltip ("Grain window: drag the curve left / right for Skew, up / down for Amount (double-click resets)");
    amountField.setTooltip ("How much of each grain fades in and out (100 = the whole shape, 0 = flat)");
    amountRandField.setTooltip ("Every grain gets a random amount around this");
    skewField.setTooltip ("Moves the peak of the window earlier (-) or later (+): plucky or swelling grains");
    skewRandField.setTooltip ("Every grain gets a random skew around this");

    shapeBox.addItemList (grainWindowChoices(), 1);
    shapeBox.setTooltip ("Shape of the grain window");
    // The attachment selects the parameter's current choice as it is built, so the items must
    // already be in the box.
    shapeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.apvts, oscId (oscIndex, ParamSuffix::Osc::grWinShape), shapeBox);

    for (juce::Component* child : { (juce::Component*) &amountField, (juce::Component*) &amountRandField,
                                    (juce::Component*) &skewField, (juce::Component*) &skewRandField, (juce::Component*) &shapeBox })
        addAndMakeVisible (child);
    startFrames();
}

GrainWindowView::~GrainWindowView()
{
    // Ends the ticks before the members that timerCallback uses are destroyed.
    stopFrames();
}

float GrainWindowView::paramValue (const juce::String& suffix) const
{
    return getParameterValue (processor.apvts, oscId (oscIndex, suffix));
}

// The result is null when no parameter has the id, so callers test it before use.
juce::RangedAudioParameter* GrainWindowView::parameter (const juce::String& suffix) const
{
    return processor.apvts.getParameter (oscId (oscIndex, suffix));
}

void GrainWindowView::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The curve takes 45 % of the width but at least 150 px, as far as the view is that wide: 400
    // px gives 180.
    const auto c = juce::jmin (juce::jmax (w * 45 / 100, 150), w);
    curveArea = { 0, 0, c, h };

    const auto x = c + 10;
    const auto column = juce::jmax (w - c - 20, 0);
    const auto half = column / 2;
    // A height of 80 gives rows of 21 px with gaps of 2, placed at y = 6, 29 and 52.
    const auto r = juce::jlimit (16, 24, (h < 9 ? -8 : h - 16) / 3);
    const auto inner = juce::jmax (h - 8, 0);
    const auto gap = juce::jlimit (2, 10, (inner - 3 * r) / 4);

    auto left = inner;
    auto y = 4 + juce::jmin (inner, gap);
    left -= juce::jmin (inner, gap);
    // Each call takes a row and its gap out of left, so the calls must run from top to bottom.
    // Once the height is used up, further rows get a height of 0 instead of running past the inner
    // area.
    const auto nextRow = [&]
    {
        const auto height = juce::jmin (r, juce::jmax (left, 0));
        const auto top = y;
        left -= height;
        const auto g = juce::jmin (gap, juce::jmax (left, 0));
        left -= g;
        y += height + g;
        return std::pair { top, height };
    };

    const auto place = [] (juce::Component& comp, int cx, int cy, int cw, int ch)
    {
        comp.setBounds (cx, cy, juce::jmax (cw, 0), juce::jmax (ch, 0));
    };
    const auto [y1, h1] = nextRow();
    place (amountField, x + 3, y1, half - 6, h1);
    place (amountRandField, x + half + 3, y1, column - half - 6, h1);
    const auto [y2, h2] = nextRow();
    place (skewField, x + 3, y2, half - 6, h2);
    place (skewRandField, x + half + 3, y2, column - half - 6, h2);
    const auto [y3, h3] = nextRow();
    // The 52 px left of the box are where paint writes the "SHAPE" label, so the two must change
    // together.
    const auto l = juce::jmin (column, 52);
    place (shapeBox, x + l + 3, y3, column - l - 6, h3);
}

juce::Rectangle<float> GrainWindowView::plotArea() const
{
    // The margins are 12 px at the sides, 22 above for the title and 12 below: a height of 100
    // gives a plot from y = 22 to 88.
    return { (float) curveArea.getX() + 12.0f, (float) curveArea.getY() + 22.0f, (float) juce::jmax (curveArea.getWidth() - 24, 0),
             (float) juce::jmax (curveArea.getHeight() - 44, 0) + 10.0f };
}

// Samples the window at 121 evenly spaced phases. Amount and skew are arguments so that the same
// code draws the main curve and the ghosts, while the shape is read from the parameter for both.
juce::Path GrainWindowView::windowPath (juce::Rectangle<float> plot, float amount, float skew) const
{
    const auto shape = (int) paramValue (ParamSuffix::Osc::grWinShape);
    juce::Path path;
    // A path stores a marker and two coordinates for each point, hence three values a point.
    path.preallocateSpace (3 * 122);
    for (int i = 0; i <= 120; ++i)
    {
        const auto p = (float) i / 120.0f;
        const juce::Point<float> point (plot.getX() + plot.getWidth() * p,
                                        plot.getBottom() - plot.getHeight() * grainWindowValue (shape, skewGrainPhase (p, amount, skew)));
        if (i == 0)
            path.startNewSubPath (point);
        else
            path.lineTo (point);
    }
    return path;
}

// Gives seven examples of what the random ranges can do to the amount and skew, or none when both
// ranges are practically zero.
std::vector<std::pair<float, float>> GrainWindowView::ghostSettings() const
{
    const auto amountRand = paramValue (ParamSuffix::Osc::grWinAmtRand), skewRand = paramValue (ParamSuffix::Osc::grWinSkewRand);
    if (amountRand <= 0.001f && skewRand <= 0.001f)
        return {};

    const auto amount = paramValue (ParamSuffix::Osc::grWinAmt), skew = paramValue (ParamSuffix::Osc::grWinSkew);
    // The same 48-bit generator every time, seeded with 7, so the ghosts stand still.
    uint64_t state = 7;
    const auto draw = [&state]
    {
        state = (state * 0x5DEECE66Dull + 11) & ((1ull << 48) - 1);
        // The top 32 of the 48 bits become a fraction from 0 to just below 1.
        return juce::jmin ((double) (state >> 16) * std::ldexp (1.0, -32), 0.9999999);
    };

    std::vector<std::pair<float, float>> ghosts;
    for (int i = 0; i < 7; ++i)
    {
        // The draw is mapped to -1 .. 1 and scaled: an amount of 0.5 with a range of 0.2 gives 0.3
        // to 0.7. Amount and skew take turns on one generator, so swapping these lines would
        // change the ghosts.
        const auto a = juce::jlimit (0.0f, 1.0f, amount + (float) (2.0 * draw() - 1.0) * amountRand);
        const auto s = juce::jlimit (-1.0f, 1.0f, skew + (float) (2.0 * draw() - 1.0) * skewRand);
        ghosts.emplace_back (a, s);
    }
    return ghosts;
}

void GrainWindowView::paint (juce::Graphics& g)
{
    drawScreen (g, getLocalBounds().toFloat(), 6.0f);
    const auto plot = plotArea();

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 13));
    // The casts to int below put the grid lines on whole pixels, which keeps them sharp.
    if (plot.getWidth() > 0.0f)
        for (int k = 1; k <= 3; ++k)
            g.fillRect (plot.getX(), (float) (int) (plot.getY() + (float) k * plot.getHeight() / 4.0f), plot.getWidth(), 1.0f);
    if (plot.getHeight() > 0.0f)
        g.fillRect ((float) (int) (plot.getX() + plot.getWidth() / 2.0f), plot.getY(), 1.0f, plot.getHeight());

    // The ghosts are drawn first so that the actual curve lies over them.
    g.setColour (colour.withAlpha ((juce::uint8) 46));
    for (const auto& [a, s] : ghostSettings())
        g.strokePath (windowPath (plot, a, s), juce::PathStrokeType (1.0f));

    const auto curve = windowPath (plot, paramValue (ParamSuffix::Osc::grWinAmt), paramValue (ParamSuffix::Osc::grWinSkew));
    // A copy is closed along the baseline for the fill; the strokes below use the open curve, so
    // no line appears along the bottom.
    auto fill = curve;
    fill.lineTo (plot.getRight(), plot.getBottom());
    fill.lineTo (plot.getX(), plot.getBottom());
    fill.closeSubPath();
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (dragging ? 0.45f : 0.32f), plot.getX(), plot.getY(),
                                             colour.withAlpha ((juce::uint8) 8), plot.getX(), plot.getBottom(), false));
    g.fillPath (fill);
    // The wide faint stroke under the narrow one gives the curve its glow.
    g.setColour (colour.withAlpha ((juce::uint8) 0x33));
    g.strokePath (curve, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (colour);
    g.strokePath (curve, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 115));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.drawText ("GRAIN WINDOW", juce::Rectangle<int> (curveArea.getX() + 10, curveArea.getY() + 6, juce::jmax (curveArea.getWidth() - 20, 0),
                                                      juce::jmax (curveArea.getHeight() - 12, 0)), juce::Justification::topLeft, true);
    // The label follows the box's bounds and ends 4 px before it.
    const auto box = shapeBox.getBounds();
    g.drawText ("SHAPE", juce::Rectangle<int> (box.getX() - 50, box.getY(), 46, box.getHeight()), juce::Justification::centredLeft, true);
}

void GrainWindowView::mouseDown (const juce::MouseEvent& e)
{
    if (! curveArea.contains (e.getPosition()))
        return;
    dragging = true;
    // The drag works from the values at the press plus the whole offset, so neither rounding nor
    // clamping builds up from move to move.
    dragStartAmount = paramValue (ParamSuffix::Osc::grWinAmt);
    dragStartSkew = paramValue (ParamSuffix::Osc::grWinSkew);
    // The gesture tells the host that the moves belong together. dragging ties each beginning here
    // to its end in mouseUp, which therefore ignores presses that started outside the curve.
    if (auto* amount = parameter (ParamSuffix::Osc::grWinAmt))
        amount->beginChangeGesture();
    if (auto* skew = parameter (ParamSuffix::Osc::grWinSkew))
        skew->beginChangeGesture();
    repaint (curveArea);
}

void GrainWindowView::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;
    const auto f = e.mods.isShiftDown() ? 0.25f : 1.0f;
    const auto offset = e.getOffsetFromDragStart();
    // The full width spans the whole skew range of 2: in a 200 px area, 50 px to the right adds
    // 0.5, or 0.125 with Shift.
    const auto skew = juce::jlimit (-1.0f, 1.0f, dragStartSkew + 2.0f * f * (float) offset.x / (float) juce::jmax (curveArea.getWidth(), 1));
    // Screen y grows downwards, so the offset is subtracted to make an upward drag raise the
    // amount; the full height spans 0 to 1.
    const auto amount = juce::jlimit (0.0f, 1.0f, dragStartAmount - f * (float) offset.y / (float) juce::jmax (curveArea.getHeight(), 1));
    if (auto* p = parameter (ParamSuffix::Osc::grWinSkew))
        PlainValues::set (*p, skew);
    if (auto* p = parameter (ParamSuffix::Osc::grWinAmt))
        PlainValues::set (*p, amount);
}

void GrainWindowView::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    if (auto* amount = parameter (ParamSuffix::Osc::grWinAmt))
        amount->endChangeGesture();
    if (auto* skew = parameter (ParamSuffix::Osc::grWinSkew))
        skew->endChangeGesture();
    // The fill is brighter while dragging, and the parameter values may not have changed since the
    // last tick, so the repaint is asked for here.
    repaint (curveArea);
}

void GrainWindowView::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! curveArea.contains (e.getPosition()))
        return;
    // Default and setter both use the normalised 0 .. 1 range, so no conversion to plain values is
    // needed.
    for (auto* suffix : { ParamSuffix::Osc::grWinAmt, ParamSuffix::Osc::grWinSkew })
        if (auto* p = parameter (suffix))
            p->setValueNotifyingHost (p->getDefaultValue());
}

bool GrainWindowView::signatureChanged()
{
    // The values as they would print with four decimals.
    return signature.update ([this] (size_t i) { return paramValue (signatureSuffixes[i]); });
}

// mouseDrag does not repaint; its changes reach the screen through this check, at most once a
// tick.
void GrainWindowView::timerCallback()
{
    if (signatureChanged())
        repaint (curveArea);
}
