/*
 * Draws the glide curve and edits it by mouse. The mouse methods never write the shown value
 * themselves: they send it to the parameter through the attachment, whose callback stores it and
 * repaints, so host automation and mouse edits take the same path. Without the parameter there is
 * no attachment, the mouse does nothing and the line stays straight.
 */
#include "ui/panels/PortaCurveBox.h"

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"

#include <cmath>

namespace
{
    const juce::Colour portaCurveBoxAccent (UiColours::accent);
}

PortaCurveBox::PortaCurveBox (TavrinAudioProcessor& processor)
{
    setTooltip ("Portamento CURVE: drag up = the glide leaves the old note fast and slows down near the new one; "
                "drag down = it leaves slowly and arrives fast.  Double-click: straight");
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    if (auto* parameter = processor.apvts.getParameter (ParamIds::portaCurve.getParamID()))
    {
        attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float v)
                                                                  {
                                                                      curve = v;
                                                                      repaint();
                                                                  });
        // Runs the callback once now, so the box starts with the parameter's value instead of
        // waiting for its first change.
        attachment->sendInitialUpdate();
    }
}

float PortaCurveBox::glideShape (float u, float c) noexcept
{
    // At c = 0 the formula below would be 0 / 0, so curves this close to zero count as a straight
    // line.
    if (std::abs (c) < 0.001f)
        return u;
    // Runs from 0 at u = 0 to 1 at u = 1 for every curve. Halfway, c = 0.5 gives about 0.12 (slow
    // start) and c = -0.5 about 0.88 (fast start).
    return (std::exp (8.0f * c * u) - 1.0f) / (std::exp (8.0f * c) - 1.0f);
}

void PortaCurveBox::mouseDown (const juce::MouseEvent&)
{
    if (attachment == nullptr)
        return;
    dragStartCurve = curve;
    attachment->beginGesture();
}

void PortaCurveBox::mouseDrag (const juce::MouseEvent& e)
{
    if (attachment == nullptr)
        return;
    const auto dy = (float) juce::roundToInt (e.position.y - e.mouseDownPosition.y);
    // Measured from the value at the press, so rounding does not add up over a drag. From 0.2, 30
    // px down gives 0.5, or 0.26 with Shift.
    const auto next = dragStartCurve + dy * (e.mods.isShiftDown() ? 0.002f : 0.01f);
    attachment->setValueAsPartOfGesture (juce::jlimit (-1.0f, 1.0f, next));
}

void PortaCurveBox::mouseUp (const juce::MouseEvent&)
{
    if (attachment != nullptr)
        attachment->endGesture();
}

void PortaCurveBox::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE calls this after the second click's mouseUp, so the drag gesture has already ended and
    // the reset forms a gesture of its own.
    if (attachment != nullptr)
        attachment->setValueAsCompleteGesture (0.0f);
}

void PortaCurveBox::paint (juce::Graphics& g)
{
    const auto W = (float) getWidth(), H = (float) getHeight();
    const juce::Rectangle<float> r (0.5f, 0.5f, juce::jmax (0.0f, W - 1.0f), juce::jmax (0.0f, H - 1.0f));
    drawScreen (g, r, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (isMouseOverOrDragging() ? 0.35f : 0.12f));
    g.drawRoundedRectangle (r, 3.0f, 1.0f);

    const auto pw = juce::jmax (0.0f, W - 1.0f - 10.0f), ph = juce::jmax (0.0f, H - 1.0f - 10.0f);
    const auto bottom = ph + 5.5f;
    juce::Path line, area;
    // The filled area follows the same 33 points as the line, but starts and ends on the bottom
    // edge so that it closes beneath the curve.
    area.startNewSubPath (5.5f, bottom);
    for (int i = 0; i <= 32; ++i)
    {
        const auto u = (float) i / 32.0f;
        const juce::Point<float> p (5.5f + pw * u, bottom - ph * glideShape (u, curve));
        if (i == 0)
            line.startNewSubPath (p);
        else
            line.lineTo (p);
        area.lineTo (p);
    }
    area.lineTo (5.5f + pw, bottom);
    area.closeSubPath();

    g.setColour (portaCurveBoxAccent.withAlpha ((juce::uint8) 38));
    g.fillPath (area);
    g.setColour (portaCurveBoxAccent);
    g.strokePath (line, juce::PathStrokeType (1.6f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
