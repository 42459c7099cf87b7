/*
 * Lets the user edit a curve held as a list of points, drawn over a plot that a derived class
 * places. The working copy in points is changed by mouse events and handed whole to the derived
 * class through store(), while storedText keeps the text of what the owner holds, so that a change
 * from elsewhere can be noticed. A press or double-click first reloads if that text differs, then
 * tests points before bend handles. Mouse edits need a plot with a real size, since positions are
 * divided by its width and height.
 */
#include "ui/pages/filter/CurvePointEditor.h"

#include "engine/mod/ModShape.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float pointRadiusPx = 8.0f;
    constexpr float handleRadiusPx = 7.0f;
    constexpr float minHandleSpan = 0.01f;

    // Moves v to the nearest of the given number of equal steps per unit: 0.3 with 8 divisions
    // becomes 2.4, rounds to 2 and returns 0.25. Zero or negative divisions leave v as it is,
    // which also avoids a division by zero.
    float snapped (float v, float divisions) noexcept
    {
        // std::round takes halves away from zero.
        return divisions > 0.0f ? std::round (v * divisions) / divisions : v;
    }
}

// The point list stays empty here. storedCurve() is pure virtual and cannot run until the derived
// object exists, so reload() has to be called after this constructor.
CurvePointEditor::CurvePointEditor (TavrinAudioProcessor& p, int osc, juce::Colour accent, const juce::String& presetsTooltip)
    : processor (p), oscIndex (osc), colour (accent),
      gridNumber ("GRID", accent, 1.0, 32.0, 1.0, 8.0, nullptr)
{
    presetsButton.setTooltip (presetsTooltip);
    presetsButton.onClick = [this] { showPresets(); };
    gridNumber.setTooltip ("Grid (drag up / down); hold Alt while dragging a point to snap to it");
    gridNumber.onValueChange = [this] { repaint(); };
    addAndMakeVisible (presetsButton);
    addAndMakeVisible (gridNumber);
}

CurvePointEditor::~CurvePointEditor() = default;

//==============================================================================
void CurvePointEditor::reload()
{
    // Take the curve and its text together: if they came apart, the next press would either miss a
    // change or reload for nothing.
    points = storedCurve();
    storedText = Mod::shapeToString (points);
    repaint();
}

void CurvePointEditor::commit()
{
    store (points);
    // The owner normalises its own copy: remember that, not the working copy.
    storedText = Mod::shapeToString (storedCurve());
    repaint();
}

bool CurvePointEditor::reloadIfChangedElsewhere()
{
    // The curves are compared as text, so a difference counts as a change only if it shows in the
    // output of shapeToString.
    if (Mod::shapeToString (storedCurve()) == storedText)
        return false;

    reload();
    return true;
}

//==============================================================================
int CurvePointEditor::hitPoint (juce::Point<float> position) const
{
    // The test is strict, so a distance of exactly 8 px misses. Where points overlap, the one with
    // the lowest index wins. An empty list gives -1.
    const auto area = plot();
    for (int i = 0; i < (int) points.size(); ++i)
        if (area.toScreen (points[(size_t) i].x, points[(size_t) i].y).getDistanceFrom (position) < pointRadiusPx)
            return i;
    return -1;
}

// The segment runs from point segment to the one after it, and the curve value of its left point
// bends it. The caller must keep segment + 1 inside the list, as there is no check here.
juce::Point<float> CurvePointEditor::handlePosition (int segment) const
{
    const auto& a = points[(size_t) segment];
    const auto& b = points[(size_t) segment + 1];
    // shapeCurve gives the share of the rise covered half-way along. A share of 0.5 between y 0.2
    // and 0.6 puts the handle at 0.4.
    const auto y = a.y + shapeCurve (0.5f, a.curve) * (b.y - a.y);
    return plot().toScreen ((a.x + b.x) * 0.5f, y);
}

int CurvePointEditor::hitSegment (juce::Point<float> position) const
{
    for (int i = 0; i + 1 < (int) points.size(); ++i)
        if (handlePosition (i).getDistanceFrom (position) < handleRadiusPx)
            return i;
    return -1;
}

juce::Point<float> CurvePointEditor::pointAt (juce::Point<float> position, bool snap) const
{
    // Divides by the plot's width and height, so callers check hasPlotArea() first.
    const auto area = plot();
    auto x = juce::jlimit (0.0f, 1.0f, (position.x - area.left) / area.width);
    // Screen y grows downwards and curve y upwards. With top 10 and height 200, a position of 60
    // gives (210 - 60) / 200 = 0.75.
    auto y = juce::jlimit (0.0f, 1.0f, (area.height + area.top - position.y) / area.height);

    // Snapping comes after the clamp; a whole number of divisions therefore keeps the result
    // within 0..1.
    if (snap)
    {
        const auto steps = snapDivisions();
        x = snapped (x, steps.x);
        y = snapped (y, steps.y);
    }
    return { x, y };
}

bool CurvePointEditor::hasPlotArea() const
{
    const auto area = plot();
    return area.width > 0.0f && area.height > 0.0f;
}

bool CurvePointEditor::showsHandle (int segment) const
{
    const auto& a = points[(size_t) segment];
    const auto& b = points[(size_t) segment + 1];
    return b.x - a.x >= minHandleSpan && std::abs (b.y - a.y) >= minHandleSpan;
}

//==============================================================================
void CurvePointEditor::mouseMove (const juce::MouseEvent& e)
{
    // A point hides any handle beneath it, the same precedence that mouseDown uses, so the
    // highlight shows what a press would grab.
    const auto h = hitPoint (e.position);
    const auto s = h < 0 ? hitSegment (e.position) : -1;

    // Repaint only when the highlight changes, not on every mouse movement.
    if (h != hoverPoint || s != hoverSegment)
    {
        hoverPoint = h;
        hoverSegment = s;
        repaint();
    }
}

void CurvePointEditor::mouseDown (const juce::MouseEvent& e)
{
    // This must come before the hit tests, because the indices they return refer to the list as it
    // stands after the reload.
    reloadIfChangedElsewhere();
    dragPoint = dragSegment = -1;

    // Positions on a plot without width or height mean nothing (the windows' limits keep
    // it from happening there).
    if (! hasPlotArea())
        return;

    dragPoint = hitPoint (e.position);

    if (dragPoint < 0)
    {
        dragSegment = hitSegment (e.position);
        if (dragSegment >= 0)
        {
            // The drag is measured from these starting values rather than from the last event, so
            // rounding and clamping do not add up over many steps.
            dragStartCurve = points[(size_t) dragSegment].curve;
            dragStartY = e.position.y;
        }
    }
}

void CurvePointEditor::mouseDrag (const juce::MouseEvent& e)
{
    // The indices are checked against the current size because a reload during the drag can
    // shorten the list.
    const auto count = (int) points.size();
    if (! hasPlotArea())
        return;

    if (dragPoint >= 0 && dragPoint < count)
    {
        auto target = pointAt (e.position, e.mods.isAltDown());
        auto& p = points[(size_t) dragPoint];

        // The first and last points stay at x 0 and 1 and move only vertically, so the curve keeps
        // spanning the full width.
        if (dragPoint == 0)
            target.x = 0.0f;
        else if (dragPoint == count - 1)
            target.x = 1.0f;
        else
        {
            // An inner point may reach its neighbours but not pass them, which keeps the list
            // sorted and dragPoint pointing at the same point. Between neighbours at 0.25 and 0.5,
            // a target of 0.7 becomes 0.5. Both neighbours exist, since the end points were dealt
            // with above.
            const auto previous = points[(size_t) dragPoint - 1].x;
            const auto next = points[(size_t) dragPoint + 1].x;
            target.x = target.x < previous ? previous : juce::jmin (next, target.x);
        }

        p.x = target.x;
        p.y = target.y;
        // Each step is stored at once. The working copy is not read back, so the dragged index
        // keeps its meaning even if the owner normalises what it gets.
        commit();
    }
    else if (dragPoint < 0 && dragSegment >= 0 && dragSegment + 1 < count)
    {
        auto& p = points[(size_t) dragSegment];
        auto d = (dragStartY - e.position.y) / plot().height;

        // An upward drag bends the segment upwards whichever way it runs.
        if (points[(size_t) dragSegment + 1].y > p.y)
            d = -d;

        // Half the plot's height changes the curve value by 1. On a rising segment that starts at
        // 0, dragging up 50 px in a plot 200 px high makes d -0.25 and the curve -0.5.
        p.curve = juce::jlimit (-1.0f, 1.0f, dragStartCurve + 2.0f * d);
        commit();
    }
}

void CurvePointEditor::mouseUp (const juce::MouseEvent&)
{
    dragPoint = -1;
    dragSegment = -1;
}

void CurvePointEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    reloadIfChangedElsewhere();
    if (! hasPlotArea())
        return;

    const auto i = hitPoint (e.position);
    const auto count = (int) points.size();

    // Only inner points can be removed. A double-click on an end point matches neither branch and
    // leaves the list as it is.
    if (i > 0 && i < count - 1)
    {
        points.erase (points.begin() + i);
    }
    else if (i < 0)
    {
        const auto at = pointAt (e.position, e.mods.isAltDown());
        Mod::ShapePoint p;
        p.x = at.x;
        p.y = at.y;
        // The new point goes after those with the same x, so the order holds: x 0.5 added to 0,
        // 0.5, 1 lands at index 2.
        const auto after = std::upper_bound (points.begin(), points.end(), p.x,
                                             [] (float x, const Mod::ShapePoint& q) { return x < q.x; });
        points.insert (after, p);
    }

    commit();
}

void CurvePointEditor::resized()
{
    // The buttons share the width inside 8 px margins, PRESETS first and GRID with what remains,
    // each at most 90 px. At a width of 136 they get 90 and 30 px and just touch at x 98. The jmax
    // calls keep sizes from going negative in a tiny editor.
    const auto w = getWidth(), h = getHeight(), s = stripHeight();
    const auto bw = juce::jmax (0, w - 16);
    const auto presetsWidth = juce::jmin (bw, 90);
    const auto rowHeight = juce::jmax (0, s - 8);
    const auto gridWidth = juce::jmin (bw - presetsWidth, 90);

    presetsButton.setBounds (8, h - s + 4, presetsWidth, rowHeight);
    gridNumber.setBounds (8 + bw - gridWidth, h - s + 4, gridWidth, rowHeight);
}

//==============================================================================
int CurvePointEditor::gridDivisions() const
{
    // The cast drops any fraction, and the lower limit of 1 keeps the result usable as a divisor.
    return juce::jmax (1, (int) gridNumber.getValue());
}

void CurvePointEditor::paintHandlesAndPoints (juce::Graphics& g, juce::Colour curveColour) const
{
    const auto handleColour = curveColour.withAlpha (0.6f);

    for (int i = 0; i + 1 < (int) points.size(); ++i)
    {
        if (! showsHandle (i))
            continue;

        const auto c = handlePosition (i);
        juce::Path diamond;
        diamond.addRectangle (-3.5f, -3.5f, 7.0f, 7.0f);
        // The square is centred on the origin, so it has to be rotated before it is moved; the
        // other order would swing it around the component's corner.
        diamond.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi * 0.25f).translated (c));
        g.setColour (i == hoverSegment || i == dragSegment ? juce::Colours::white : handleColour);
        g.fillPath (diamond);
    }

    // Points are drawn after the handles and so lie on top, matching the order of the hit tests.
    const auto area = plot();
    for (int i = 0; i < (int) points.size(); ++i)
    {
        const auto active = i == hoverPoint || i == dragPoint;
        const auto r = active ? 6.0f : 4.5f;
        const auto c = area.toScreen (points[(size_t) i].x, points[(size_t) i].y);

        g.setColour (currentPalette.screen);
        // A disc 3 px wider in the screen colour leaves a 1.5 px ring that sets the point apart
        // from the curve.
        g.fillEllipse (juce::Rectangle<float> (2.0f * r + 3.0f, 2.0f * r + 3.0f).withCentre (c));
        g.setColour (active ? juce::Colours::white : curveColour);
        g.fillEllipse (juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (c));
    }
}

void CurvePointEditor::paintHint (juce::Graphics& g, const juce::String& hint) const
{
    const auto s = stripHeight();
    g.setColour (juce::Colour (UiColours::whiteAt102));
    // Keeping 110 px free on each side clears the two buttons, which end 98 px from the edges at
    // full width.
    const juce::Rectangle<int> area (110, getHeight() - s, juce::jmax (0, getWidth() - 220), s);
    // A long hint steps down a size rather than losing its end.
    auto font = juce::Font (10.5f);
    if (font.getStringWidthFloat (hint) > (float) area.getWidth())
        font = juce::Font (9.5f);
    g.setFont (font);
    g.drawText (hint, area,
                juce::Justification::centred, true);
}
