/*
 * Draws and edits one of two point lists, chosen by editVelocity, over a 0..1 by 0..1 plot. An
 * edit takes a fresh copy through activeCurve, changes it and hands the whole list back through
 * storeCurve. mouseDown picks a point or a segment by index, mouseDrag works on that index and
 * mouseUp drops it. Hit tests and paint share toScreen and handlePosition, so what is drawn is
 * also what can be grabbed. timerCallback compares the processor's state with the last shown
 * snapshot to catch changes made elsewhere.
 */
#include "ui/panels/VeloPanel.h"

#include "engine/mod/ModShape.h"
#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/content/CurveState.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/ThemeState.h"

#include <algorithm>
#include <cmath>
#include "ui/look/PanelOcclusion.h"
#include "ui/look/UiColours.h"

namespace
{
    const juce::Colour veloPanelBlue (UiColours::blue);

    // A nearly flat segment gets no handle: the bend is scaled by the height difference of its
    // ends, so bending it would hardly show. Reads point i + 1, so i must not be the last index;
    // the callers' loops stop before it.
    bool hasHandle (const std::vector<Mod::ShapePoint>& points, int i)
    {
        return std::abs (points[(size_t) i + 1].y - points[(size_t) i].y) > 0.02f;
    }
}

VeloPanel::VeloPanel (TavrinAudioProcessor& p) : processor (p), veloCurveParameter (p.apvts.getParameter (ParamIds::veloCurve.getParamID()))
{
    PanelOcclusion::markSectionPanel (*this);
    for (auto* button : { &veloButton, &noteButton })
    {
        button->setClickingTogglesState (true);
        button->setRadioGroupId (6100);
        button->setColour (juce::TextButton::buttonOnColourId, veloPanelBlue);
        addAndMakeVisible (*button);
    }
    // Matches the initial editVelocity. Set without a notification because nothing has changed
    // yet.
    veloButton.setToggleState (true, juce::dontSendNotification);
    veloButton.onClick = [this] { editVelocity = true; repaint(); };
    noteButton.onClick = [this] { editVelocity = false; repaint(); };

    setTooltip ("VELO: velocity in -> out.  NOTE: key -> the Note source.  "
                "Double-click adds / removes a point, drag points, drag the diamonds to bend.");
    startFrames();
}

std::vector<Mod::ShapePoint> VeloPanel::activeCurve() const
{
    return processor.curveState().keyCurve (editVelocity);
}

// The plot's top left corner is at (12, 32) and y is flipped, so curve value 0 lies at the bottom.
// In a 224 x 142 panel the plot is 200 x 100 and the point (0.5, 0.25) lands at (112, 107).
// mouseDrag and mouseDoubleClick hold the inverse of this mapping, so the margins must change in
// all of them together.
juce::Point<float> VeloPanel::toScreen (float x, float y) const
{
    const auto pw = plotWidth(), ph = plotHeight();
    return { 12.0f + pw * x, 32.0f + ph - ph * y };
}

int VeloPanel::pointAt (juce::Point<float> p) const
{
    const auto points = activeCurve();
    for (int i = 0; i < (int) points.size(); ++i)
        if (toScreen (points[(size_t) i].x, points[(size_t) i].y).getDistanceFrom (p) < 7.0f)
            return i;
    return -1;
}

juce::Point<float> VeloPanel::handlePosition (const std::vector<Mod::ShapePoint>& points, int i) const
{
    const auto& a = points[(size_t) i];
    const auto& b = points[(size_t) i + 1];
    // The handle sits on the bent segment half way between its ends. shapeCurve gives the fraction
    // of the rise reached there: with ends at 0.2 and 0.6, a fraction of 0.5 gives 0.4. The bend
    // is read from the left point, so a point's curve field belongs to the segment on its right.
    const auto y = a.y + shapeCurve (0.5f, a.curve) * (b.y - a.y);
    return { 12.0f + plotWidth() * (a.x + b.x) / 2.0f, toScreen (0.0f, y).y };
}

int VeloPanel::segmentHandleAt (juce::Point<float> p) const
{
    const auto points = activeCurve();
    for (int i = 0; i + 1 < (int) points.size(); ++i)
        if (hasHandle (points, i) && handlePosition (points, i).getDistanceFrom (p) < 6.0f)
            return i;
    return -1;
}

// Replaces the whole list of the current mode. Changes to the copy from activeCurve have no effect
// until they pass through here.
void VeloPanel::storeCurve (const std::vector<Mod::ShapePoint>& points)
{
    if (editVelocity)
        processor.curveState().setVelocityCurve (points);
    else
        processor.curveState().setNoteCurve (points);
    repaint();
}

void VeloPanel::mouseMove (const juce::MouseEvent& e)
{
    const auto hp = pointAt (e.position);
    // A point wins over a handle, in the same order as in mouseDown, so the highlight shows what a
    // press would grab.
    const auto hs = hp < 0 ? segmentHandleAt (e.position) : -1;
    if (hp != hoverPoint || hs != hoverSegment)
    {
        hoverPoint = hp;
        hoverSegment = hs;
        repaint();
    }
}

void VeloPanel::mouseDown (const juce::MouseEvent& e)
{
    dragPoint = pointAt (e.position);
    if (dragPoint >= 0)
    {
        bendSegment = -1;
        return;
    }
    bendSegment = segmentHandleAt (e.position);
    if (bendSegment >= 0)
    {
        // The bend is measured from the press and not from the previous event, so returning the
        // mouse to its start restores the starting curve.
        bendStartCurve = activeCurve()[(size_t) bendSegment].curve;
        bendStartY = e.position.y;
    }
}

void VeloPanel::mouseDrag (const juce::MouseEvent& e)
{
    // The conversion to curve space divides by the plot size: an empty plot would store NaN.
    if (plotIsEmpty())
        return;

    const auto pw = plotWidth(), ph = plotHeight();
    // Inverse of toScreen, clamped so that a drag outside the plot stops at its edge.
    const auto nx = juce::jlimit (0.0f, 1.0f, (e.position.x - 12.0f) / pw);
    const auto ny = juce::jlimit (0.0f, 1.0f, (ph + 32.0f - e.position.y) / ph);
    auto points = activeCurve();
    const auto n = (int) points.size();

    // The index dates from the press but the list is read anew on each drag event, so it is
    // checked against the current size in case the list became shorter meanwhile.
    if (dragPoint >= 0 && dragPoint < n)
    {
        auto& point = points[(size_t) dragPoint];
        point.y = ny;
        // The end points move only up and down. Pinned at x = 0 and x = 1, they keep the curve
        // defined over the full input range.
        if (dragPoint == 0)
            point.x = 0.0f;
        else if (dragPoint == n - 1)
            point.x = 1.0f;
        else
        {
            // An inner point stops at its neighbours, which keeps the list sorted by x; the
            // insertion in mouseDoubleClick depends on that order. Between neighbours at 0.3 and
            // 0.6, a drag to 0.8 stores 0.6. Equal x values are allowed.
            const auto previous = points[(size_t) dragPoint - 1].x;
            point.x = nx < previous ? previous : juce::jmin (points[(size_t) dragPoint + 1].x, nx);
        }
        storeCurve (points);
    }
    else if (bendSegment >= 0 && bendSegment + 1 < n)
    {
        // d is the upward travel as a fraction of the plot height, with its sign reversed on a
        // rising segment. On a plot 100 px high, dragging up 25 px from curve 0 gives -0.5 on a
        // rising segment and +0.5 on a falling one.
        auto d = (bendStartY - e.position.y) / ph;
        if (points[(size_t) bendSegment + 1].y > points[(size_t) bendSegment].y)
            d = -d;
        points[(size_t) bendSegment].curve = juce::jlimit (-1.0f, 1.0f, bendStartCurve + 2.0f * d);
        storeCurve (points);
    }
}

void VeloPanel::mouseUp (const juce::MouseEvent&)
{
    dragPoint = -1;
    bendSegment = -1;
}

void VeloPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (plotIsEmpty())
        return;

    const auto pw = plotWidth(), ph = plotHeight();
    const auto nx = juce::jlimit (0.0f, 1.0f, (e.position.x - 12.0f) / pw);
    const auto ny = juce::jlimit (0.0f, 1.0f, (ph + 32.0f - e.position.y) / ph);
    auto points = activeCurve();
    const auto n = (int) points.size();
    const auto h = pointAt (e.position);

    // Only inner points can be removed. A double-click on an end point enters neither branch and
    // stores the list as it was.
    if (h > 0 && h < n - 1)
    {
        points.erase (points.begin() + h);
    }
    else if (h < 0)
    {
        // Inserts before the first point with a larger x, so the list stays sorted. With points at
        // 0, 0.5 and 1, a click at x = 0.5 goes in at index 2, after the existing one.
        auto at = points.begin();
        while (at != points.end() && at->x <= nx)
            ++at;
        Mod::ShapePoint point;
        point.x = nx;
        point.y = ny;
        points.insert (at, point);
    }
    storeCurve (points);
}

// getValue is normalised to 0..1, so it is converted to the parameter's own range. Without a
// parameter the result is 0, which paint treats as no extra bend.
float VeloPanel::veloCurveValue() const
{
    if (auto* parameter = veloCurveParameter)
        return parameter->convertFrom0to1 (parameter->getValue());
    return 0.0f;
}

void VeloPanel::paint (juce::Graphics& g)
{
    const auto pw = plotWidth(), ph = plotHeight();
    drawSectionPanel (g, getLocalBounds(), veloPanelBlue, {}, 12);
    drawScreen (g, juce::Rectangle<float> (8.0f, 28.0f, pw + 8.0f, ph + 8.0f), 4.0f);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 15));
    for (int j = 1; j <= 3; ++j)
    {
        // The cast to int puts the line on a whole pixel so that it stays sharp: with a plot 202
        // px wide the first one moves from 62.5 to 62.
        if (ph > 0.0f)
            g.fillRect (juce::Rectangle<float> ((float) (int) (12.0f + (float) j * pw / 4.0f), 32.0f, 1.0f, ph));
        if (pw > 0.0f)
            g.fillRect (juce::Rectangle<float> (12.0f, (float) (int) (32.0f + (float) j * ph / 4.0f), pw, 1.0f));
    }

    const auto points = activeCurve();
    const auto v = veloCurveValue();
    const auto k = -8.0f * v;
    juce::Path curvePath, effectivePath;
    for (int j = 0; j <= 80; ++j)
    {
        const auto t = (float) j / 80.0f;
        const auto m = Mod::evaluateShape (points, t);
        auto e = juce::jlimit (0.0f, 1.0f, m);
        // Bends the value exponentially while 0 and 1 stay fixed. With v = 0.25, k is -2 and 0.5
        // becomes about 0.73; with v = -0.25 it becomes about 0.27. Near v = 0 the divisor
        // approaches zero, so the value is left unbent there.
        if (std::abs (v) >= 0.001f)
            e = (std::exp (k * e) - 1.0f) / (std::exp (k) - 1.0f);
        const auto x = 12.0f + pw * t;
        const juce::Point<float> pc (x, 32.0f + ph - ph * m), pe (x, 32.0f + ph - ph * e);
        if (j == 0)
        {
            curvePath.startNewSubPath (pc);
            effectivePath.startNewSubPath (pe);
        }
        else
        {
            curvePath.lineTo (pc);
            effectivePath.lineTo (pe);
        }
    }

    // A copy is closed along the bottom edge for the fill, because curvePath itself must stay open
    // for the stroke below.
    auto area = curvePath;
    area.lineTo (12.0f + pw, 32.0f + ph);
    area.lineTo (12.0f, 32.0f + ph);
    area.closeSubPath();
    g.setColour (veloPanelBlue.withAlpha ((juce::uint8) 38));
    g.fillPath (area);

    // The thin second line shows the curve after the veloCurve bend. It is left out in note mode
    // and where it would coincide with the main line.
    if (editVelocity && std::abs (v) > 0.001f)
    {
        g.setColour (veloPanelBlue.withAlpha ((juce::uint8) 89));
        g.strokePath (effectivePath, juce::PathStrokeType (1.0f));
    }
    g.setColour (veloPanelBlue);
    g.strokePath (curvePath, juce::PathStrokeType (1.8f));

    for (int i = 0; i + 1 < (int) points.size(); ++i)
    {
        if (! hasHandle (points, i))
            continue;
        const auto c = handlePosition (points, i);
        juce::Path diamond;
        // The square is centred on the origin so that the rotation turns it in place; the move to
        // the handle must come after it.
        diamond.addRectangle (-3.0f, -3.0f, 6.0f, 6.0f);
        diamond.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi / 4.0f).translated (c));
        g.setColour (i == hoverSegment || i == bendSegment ? juce::Colours::white : veloPanelBlue.withAlpha ((juce::uint8) 153));
        g.fillPath (diamond);
    }

    // Points are drawn after the diamonds and so cover them, in line with their priority in the
    // hit tests.
    for (int i = 0; i < (int) points.size(); ++i)
    {
        const auto c = toScreen (points[(size_t) i].x, points[(size_t) i].y);
        const auto lit = i == hoverPoint || i == dragPoint;
        const auto r = lit ? 4.5f : 3.5f;
        g.setColour (currentPalette.screen);
        // A rim in the screen colour, 1 px wider than the dot, sets it off from the curve.
        g.fillEllipse (c.x - r - 1.0f, c.y - r - 1.0f, 2.0f * (r + 1.0f), 2.0f * (r + 1.0f));
        g.setColour (lit ? juce::Colours::white : veloPanelBlue);
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 89));
    g.setFont (juce::Font (9.5f));
    g.drawText (editVelocity ? "velocity in -> out" : "note C-2 ... G8 -> Note",
                juce::Rectangle<float> (14.0f, 33.0f, juce::jmax (0.0f, pw - 4.0f), juce::jmax (0.0f, ph - 2.0f)),
                juce::Justification::topLeft, true);
}

void VeloPanel::resized()
{
    const auto w = juce::jmax (0, getWidth() - 12);
    const auto half = w / 2;
    const auto rh = juce::jmin (18, juce::jmax (0, getHeight() - 8));
    veloButton.setBounds (7, 4, juce::jmax (0, half - 2), rh);
    noteButton.setBounds (half + 7, 4, juce::jmax (0, w - half - 2), rh);
}

// Only a difference updates the snapshot, and reporting it uses it up, so a second caller would
// make timerCallback miss changes. The first call returns true because shownValid is still false.
bool VeloPanel::shownStateChanged()
{
    const auto curve = processor.curveState().keyCurve (editVelocity);
    const auto v = veloCurveValue();
    const auto same = [] (const Mod::ShapePoint& a, const Mod::ShapePoint& b)
    { return a.x == b.x && a.y == b.y && a.curve == b.curve; };

    if (shownValid && shownEditVelocity == editVelocity && shownVeloCurve == v
        && std::equal (curve.begin(), curve.end(), shownCurve.begin(), shownCurve.end(), same))
        return false;

    shownValid = true;
    shownEditVelocity = editVelocity;
    shownVeloCurve = v;
    shownCurve = curve;
    return true;
}

void VeloPanel::timerCallback()
{
    if (shownStateChanged())
        repaint();
}
