/*
 * Paints the small controls of a matrix row and turns drags into curve values. The controls draw
 * from public fields that their owner sets directly; a plain assignment does not redraw, so the
 * owner has to call repaint. MiniCurve reports edits through onChange, while GlyphToggle leaves
 * state and clicks to juce::Button and OutScope only displays.
 */
#include "ui/pages/mod/MatrixRowWidgets.h"

#include "engine/mod/ModShape.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/UiColours.h"

#include <cmath>

void drawArrowHead (juce::Graphics& g, juce::Point<float> point, float angle)
{
    juce::Path head;
    // The tip sits on the origin, so the rotation turns the head around it and the translation
    // then puts it on point.
    head.addTriangle (0.0f, 0.0f, -3.6f, -2.4f, -3.6f, 2.4f);
    head.applyTransform (juce::AffineTransform::rotation (angle).translated (point));
    g.fillPath (head);
}

//==============================================================================
void OutScope::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawScreen (g, { 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 3.0f);

    const auto pw = juce::jmax (0.0f, w - 5.0f);
    auto ph = juce::jmax (0.0f, h - 7.0f);

    // The floor avoids dividing by zero and keeps faint output small: a steady 0.01 reaches a
    // fifth of the height.
    float peak = 0.05f;
    bool negative = false;
    for (const auto v : history)
    {
        peak = juce::jmax (peak, std::abs (v));
        negative = negative || v < -0.0001f;
    }
    // With negative values the zero line moves to the middle: at h = 24, ph goes from 17 to 8.5
    // and base from 20.5 to 12.
    if (negative)
        ph *= 0.5f;

    const auto base = ph + 3.5f;
    const auto n = (int) history.size();

    juce::Path line, area;
    for (int i = 0; i < n; ++i)
    {
        const auto x = (float) i * pw / (float) (n - 1) + 2.5f;
        // Starts at writeIndex, the oldest value, so time runs from left to right.
        const auto y = base - history[(size_t) ((writeIndex + i) % n)] / peak * ph;
        if (i == 0)
        {
            line.startNewSubPath (x, y);
            area.startNewSubPath (x, base);
        }
        else
        {
            line.lineTo (x, y);
        }
        area.lineTo (x, y);
    }
    area.lineTo (2.5f + pw, base);
    area.closeSubPath();

    g.setColour (colour.withAlpha ((juce::uint8) 0x73));
    g.fillPath (area);
    g.setColour (colour);
    g.strokePath (line, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
GlyphToggle::GlyphToggle (int k) : juce::Button ({}), kind (k)
{
    // The state has flipped by the time onClick runs, so a handler can read it there.
    setClickingTogglesState (true);
}

void GlyphToggle::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto on = getToggleState();
    const auto cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;

    if (kind == 0)
        g.setColour (colour);
    else if (kind == 1)
        g.setColour (on ? colour : juce::Colours::white.withAlpha (highlighted ? 0.6f : 0.35f));
    else
        g.setColour (on ? juce::Colour (UiColours::matrixInvert) : juce::Colours::white.withAlpha (highlighted ? 0.6f : 0.3f));

    if (kind == 0)
    {
        const auto from = on ? -2.4f : -1.9f;
        const auto to = on ? 2.4f : 0.6f;
        const auto r = 6.5f;
        juce::Path arc;
        arc.addCentredArc (cx, cy + 1.0f, r, r, 0.0f, from, to, true);
        g.strokePath (arc, juce::PathStrokeType (1.6f));
        // Arc angles run clockwise from the top, where moving on means pointing right; so the
        // angle of a point on the arc is also drawArrowHead's angle there. The other end points
        // backwards, hence the added pi.
        drawArrowHead (g, { cx + r * std::sin (to), cy + 1.0f - r * std::cos (to) }, to);
        if (on)
            drawArrowHead (g, { cx + r * std::sin (from), cy + 1.0f - r * std::cos (from) },
                           from + juce::MathConstants<float>::pi);
    }
    else if (kind == 1)
    {
        const auto halfPi = juce::MathConstants<float>::halfPi;
        g.drawLine (cx - 3.0f, cy + 6.0f, cx - 3.0f, cy - 4.0f, 1.4f);
        drawArrowHead (g, { cx - 3.0f, cy - 6.0f }, -halfPi);
        g.drawLine (cx + 3.0f, cy - 6.0f, cx + 3.0f, cy + 4.0f, 1.4f);
        drawArrowHead (g, { cx + 3.0f, cy + 6.0f }, halfPi);
    }
    else
    {
        g.drawEllipse (cx - 5.5f, cy - 5.5f, 11.0f, 11.0f, 1.4f);
        if (on)
            g.drawLine (cx - 6.0f, cy + 6.0f, cx + 6.0f, cy - 6.0f, 1.6f);
        else
            g.fillEllipse (cx - 1.5f, cy - 1.5f, 3.0f, 3.0f);
    }
}

//==============================================================================
MiniCurve::MiniCurve()
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void MiniCurve::mouseDown (const juce::MouseEvent&)
{
    dragStartValue = value;
}

void MiniCurve::mouseDrag (const juce::MouseEvent& e)
{
    const auto dy = e.getDistanceFromDragStartY();
    const auto step = e.mods.isShiftDown() ? 0.002f : 0.01f;
    // Counted from the value at the press, with up as positive: from 0.5, 80 px up gives 1.3, held
    // at 1, and returning to 30 px up gives 0.8.
    value = juce::jlimit (-1.0f, 1.0f, dragStartValue - (float) dy * step);
    repaint();
    if (onChange)
        onChange (value);
}

void MiniCurve::mouseDoubleClick (const juce::MouseEvent&)
{
    value = 0.0f;
    repaint();
    if (onChange)
        onChange (0.0f);
}

void MiniCurve::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    drawScreen (g, { 0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 3.0f);

    const auto over = isMouseOver();
    const auto straight = std::abs (value) < 0.001f;
    g.setColour (straight ? juce::Colours::white.withAlpha (over ? 0.45f : 0.28f) : colour);

    const auto pw = juce::jmax (0.0f, w - 9.0f), ph = juce::jmax (0.0f, h - 9.0f);
    juce::Path curve;
    for (int i = 0; i <= 20; ++i)
    {
        const auto u = (float) i / 20.0f;
        const auto y = shapeCurve (u, value);
        // Screen y grows downwards, so a curve output of 0 lies at the bottom and 1 at the top,
        // inside a 4.5 px margin.
        const juce::Point<float> p (pw * u + 4.5f, 4.5f + ph - ph * y);
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    g.strokePath (curve, juce::PathStrokeType (1.4f));

    // Hovering a bent curve adds an outline; a straight one only gets a brighter line.
    if (over && ! straight)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x66));
        g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 3.0f, 1.0f);
    }
}
