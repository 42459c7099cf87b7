/*
 * Edits one LFO's shape or path with the mouse and hands the drawing of each mode to its view.
 * points and path are working copies: reload() fetches them from the processor, the handlers
 * change them, and commitShape() or commitPath() writes them back. lfoType routes the mouse, with
 * 0 editing the shape and 1 the path, while the other modes ignore it. A press records what was
 * grabbed, drags work from that record and mouseUp() clears it. Selections and drags hold indices
 * into the lists, so an edit that reorders or resizes a list has to deal with them.
 */
#include "ui/pages/mod/LfoEditor.h"

#include "engine/EngineMonitor.h"
#include "engine/mod/ModShape.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "engine/tables/TempoTables.h"
#include "plugin/mod/LfoShapeState.h"
#include "plugin/mod/ModMatrixState.h"
#include "ui/Prompts.h"
#include "ui/pages/mod/LfoAnimation.h"
#include "ui/pages/mod/LfoBuses.h"
#include "ui/pages/mod/LfoChaosView.h"
#include "ui/pages/mod/LfoPathEdit.h"
#include "ui/pages/mod/LfoPathView.h"
#include "ui/pages/mod/LfoPointMenu.h"
#include "ui/pages/mod/LfoShapeCopy.h"
#include "ui/pages/mod/LfoShapeEdit.h"
#include "ui/pages/mod/LfoShapePainter.h"
#include "ui/pages/mod/LfoShView.h"
#include "ui/widgets/EditorModSources.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float plotLeft = 14.0f, plotTop = 12.0f;
    constexpr float pointHitPx = 8.0f, handleHitPx = 7.0f;
    constexpr float lfoEditorMinHandleSpan = 0.01f;
    constexpr int pathTableSize = 512;

    int intProperty (const TavrinAudioProcessor& processor, const juce::String& key, int fallback, int lo, int hi)
    {
        // A missing property reads as void and gives the fallback; a stored value is limited
        // instead. For the grid columns (1 .. 64) a stored 100 gives 64, and a missing entry gives
        // 8.
        const auto v = processor.patchState().getProperty (juce::Identifier (key), {});
        return juce::jlimit (lo, hi, v.isVoid() ? fallback : (int) v);
    }

    bool isListed (const std::vector<int>& list, int value)
    {
        return std::find (list.begin(), list.end(), value) != list.end();
    }
}

LfoEditor::LfoEditor (TavrinAudioProcessor& p) : processor (p)
{
    setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // The path tables must exist before the first frame, whatever the shape version is.
    reload();
    startFrames();
}

LfoEditor::~LfoEditor()
{
    stopFrames();
}

//==============================================================================
void LfoEditor::reload()
{
    ++reloadCount;
    shapeVersionSeen = processor.lfoShapes().version();
    points = LfoShapeCopy::shape (processor, lfoIndex);
    path = LfoShapeCopy::path (processor, lfoIndex);

    // A user's choice of mode 2 survives a path with one or no gap, and mode 1 one gap.
    const auto gaps = (int) path.excluded.size();
    if (gaps >= 2)
        gapMode = 2;
    else if (gaps == 1 && gapMode == 0)
        gapMode = 1;
    else if (gaps == 0 && gapMode == 1)
        gapMode = 0;

    lfoType = readLfoType();
    // Both tables are sized before render() fills them through raw pointers, so their length must
    // equal the count passed. They start at 0.5, the middle of the unit square.
    pathTableX.assign ((size_t) pathTableSize, 0.5f);
    pathTableY.assign ((size_t) pathTableSize, 0.5f);
    path.render (pathTableX.data(), pathTableY.data(), pathTableSize);
    repaint();
}

void LfoEditor::setLfo (int index)
{
    lfoIndex = juce::jlimit (0, ParamFamilies::lfos - 1, index);
    // The trails belong to the LFO shown before. A previewMode of -1 equals no mode, so the stored
    // chaos orbit no longer counts as a match for any.
    pathTrail.clear();
    chaosTrail.clear();
    previewMode = -1;
    reload();
}

void LfoEditor::setTool (int t)
{
    tool = t;
    setMouseCursor (t != 0 ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::CrosshairCursor);
}

int LfoEditor::readLfoType() const
{
    // The parameter is looked up again only when lfoIndex has changed, which saves building the id
    // string and searching on each call. The pointer stays valid because the parameters live as
    // long as the processor.
    if (lfoTypeParameterFor != lfoIndex)
    {
        lfoTypeParameter = processor.apvts.getParameter (lfoId (lfoIndex, ParamSuffix::Lfo::type));
        lfoTypeParameterFor = lfoIndex;
    }
    return (int) getParameterValue (lfoTypeParameter);
}

void LfoEditor::commitShape()
{
    // The whole list is written on each call, so a drag commits at every mouse event and the
    // change is heard at once rather than on release.
    processor.lfoShapes().setShape (lfoIndex, points);
    repaint();
}

void LfoEditor::commitPath()
{
    processor.lfoShapes().setPath (lfoIndex, path);
    // The version is read after the write, so shapeVersionSeen names the state that path already
    // holds. The tables are then rendered again, as they would otherwise still show the path
    // before the edit.
    shapeVersionSeen = processor.lfoShapes().version();
    pathTableX.assign ((size_t) pathTableSize, 0.5f);
    pathTableY.assign ((size_t) pathTableSize, 0.5f);
    path.render (pathTableX.data(), pathTableY.data(), pathTableSize);
    repaint();
}

void LfoEditor::setGapMode (int mode)
{
    // applyGapMode() may change the path and returns the mode to keep. The path is committed
    // before the callback, so a listener finds mode and stored path in agreement.
    gapMode = LfoPathEdit::applyGapMode (path, mode);
    commitPath();
    if (onGapModeChanged)
        onGapModeChanged();
}

double LfoEditor::currentRateHz() const
{
    const auto value = [this] (const char* suffix) { return getParameterValue (processor.apvts, lfoId (lfoIndex, suffix)); };
    if (value (ParamSuffix::Lfo::sync) > 0.5f)
    {
        const auto tempo = (double) processor.getEngineMonitor().tempo.load (std::memory_order_relaxed);
        // Beats per second divided by beats per cycle. At 120 BPM and a cycle of 4 beats this is
        // 120 / 60 / 4 = 0.5 Hz.
        return tempo / 60.0 / syncRateBeats (value (ParamSuffix::Lfo::beat), value (ParamSuffix::Lfo::trip) > 0.5f, value (ParamSuffix::Lfo::dot) > 0.5f);
    }
    return (double) value (ParamSuffix::Lfo::rate);
}

int LfoEditor::outputAxis() const
{
    return juce::jlimit (0, 2, (int) getParameterValue (processor.apvts, lfoId (lfoIndex, ParamSuffix::Lfo::axis)));
}

float LfoEditor::liveOutput() const noexcept
{
    const auto& monitor = processor.getEngineMonitor();
    if (! monitor.modulationActive.load (std::memory_order_relaxed))
        return 0.0f;
    const auto v = monitor.lfoValue[(size_t) juce::jlimit (0, ParamFamilies::lfos - 1, lfoIndex)].load (std::memory_order_relaxed);
    // The finite check is needed because jlimit lets NaN through: its comparisons are all false
    // for it. Infinite values also give 0 rather than the nearer limit.
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}

//==============================================================================
int LfoEditor::pathPointAt (juce::Point<float> mouse) const
{
    return LfoPathView::pointAt (*this, mouse);
}

int LfoEditor::segmentAt (juce::Point<float> mouse) const
{
    return LfoPathView::segmentAt (*this, mouse);
}

void LfoEditor::buildChaosPreview (int mode, float amount)
{
    previewMode = mode;
    previewAmount = amount;
    chaosPreviewPath = LfoChaosView::buildPreview (mode, amount);
    // The raised version lets pictures made from the orbit, such as LfoChaosView::GlowLayers, be
    // recognised as out of date.
    ++previewVersion;
}

void LfoEditor::pushShSample (double seconds, float value, bool live)
{
    // The window length is worked out for each sample, so a changed rate or view setting counts
    // from the next sample on.
    LfoShView::push ({ shHistory, shWriteIndex, shScroll }, seconds, shWindowSeconds(), value, live);
}

double LfoEditor::shWindowSeconds() const
{
    const auto view = intProperty (processor, "lfoView" + juce::String (lfoIndex), 8, 1, 16);
    return LfoShView::windowSeconds (view, currentRateHz());
}

//==============================================================================
int LfoEditor::gridColumns() const
{
    // The lower limit of 1 matters: toShape() divides by this number and paintWithTool() limits
    // the column to 0 .. columns - 1.
    return intProperty (processor, "lfoGridX" + juce::String (lfoIndex), 8, 1, 64);
}

int LfoEditor::gridRows() const
{
    return intProperty (processor, "lfoGridY" + juce::String (lfoIndex), 8, 1, 32);
}

int LfoEditor::shiftFunction() const
{
    // The value 0 .. 2 stands for painting tool 1 .. 3, so callers add 1. The key has no LFO
    // index, so all LFOs share the choice.
    return intProperty (processor, "uiLfoShiftFn", 0, 0, 2);
}

void LfoEditor::setShiftFunction (int f)
{
    processor.patchState().setProperty ("uiLfoShiftFn", juce::jlimit (0, 2, f));
}

juce::Rectangle<float> LfoEditor::plotArea() const noexcept
{
    // The margins are 14 at each side and 12 above and below. An editor of 884 x 344 has a plot of
    // 856 x 320, and a smaller one than the margins gets size 0, never a negative one.
    return { plotLeft, plotTop, (float) juce::jmax (0, getWidth() - 28), (float) juce::jmax (0, getHeight() - 24) };
}

bool LfoEditor::hasPlot() const noexcept
{
    return getWidth() > 28 && getHeight() > 24;
}

juce::Point<float> LfoEditor::toScreen (float x, float y) const noexcept
{
    const auto plot = plotArea();
    // Shape y points upwards and screen y downwards. In a plot of 856 x 320 the point (0.5, 0.25)
    // lands at x 14 + 428 = 442 and y 12 + 320 - 80 = 252.
    return { plotLeft + plot.getWidth() * x, plotTop + plot.getHeight() - plot.getHeight() * y };
}

juce::Point<float> LfoEditor::toShape (juce::Point<float> mouse, bool snap) const
{
    const auto plot = plotArea();
    // A plot without width or height has no positions: everything maps to its corner.
    auto x = plot.getWidth() > 0.0f ? juce::jlimit (0.0f, 1.0f, (mouse.x - plotLeft) / plot.getWidth()) : 0.0f;
    auto y = plot.getHeight() > 0.0f ? juce::jlimit (0.0f, 1.0f, (plotTop + plot.getHeight() - mouse.y) / plot.getHeight()) : 0.0f;
    if (snap)
    {
        // std::round takes halves away from zero.
        const auto cols = (float) gridColumns(), rows = (float) gridRows();
        x = std::round (x * cols) / cols;
        y = std::round (y * rows) / rows;
    }
    return { x, y };
}

int LfoEditor::pointAt (juce::Point<float> mouse) const
{
    // The first point within 8 px wins, not the nearest, so of two points lying on top of each
    // other the one with the lower index is grabbed.
    for (int i = 0; i < (int) points.size(); ++i)
        if (toScreen (points[(size_t) i].x, points[(size_t) i].y).getDistanceFrom (mouse) < pointHitPx)
            return i;
    return -1;
}

bool LfoEditor::hasCurveHandle (int segment) const
{
    if (segment < 0 || segment + 1 >= (int) points.size())
        return false;
    const auto& a = points[(size_t) segment];
    const auto& b = points[(size_t) segment + 1];
    // A curve changes nothing on a flat segment and has no width to act in on a vertical one, so
    // these get no handle. From y 0.5 to 0.505 the height is below 0.01 and the segment has none.
    return b.x - a.x >= lfoEditorMinHandleSpan && std::abs (b.y - a.y) >= lfoEditorMinHandleSpan;
}

juce::Point<float> LfoEditor::curveHandlePosition (int segment) const
{
    if (segment < 0 || segment + 1 >= (int) points.size())
        return {};
    const auto& a = points[(size_t) segment];
    const auto& b = points[(size_t) segment + 1];
    // The handle sits on the curve itself, half way along in x. If shapeCurve() gives 0.75 there,
    // a segment from y 0.2 to 0.6 has its handle at 0.2 + 0.75 x 0.4 = 0.5.
    return toScreen ((a.x + b.x) * 0.5f, a.y + shapeCurve (0.5f, a.curve) * (b.y - a.y));
}

int LfoEditor::curveHandleAt (juce::Point<float> mouse) const
{
    for (int i = 0; i + 1 < (int) points.size(); ++i)
        if (hasCurveHandle (i) && curveHandlePosition (i).getDistanceFrom (mouse) < handleHitPx)
            return i;
    return -1;
}

//==============================================================================
void LfoEditor::paintAt (juce::Point<float> mouse)
{
    paintWithTool (mouse, tool);
}

void LfoEditor::paintCell (int column, float value)
{
    // Unlike paintAt(), this needs no plot and leaves the stroke memory in lastPaintCell and
    // lastPaintValue alone.
    paintCellWith (column, value, tool);
}

void LfoEditor::paintWithTool (juce::Point<float> mouse, int paintTool)
{
    if (! hasPlot())
        return;
    const auto plot = plotArea();
    const auto cols = gridColumns();
    const auto v = juce::jlimit (0.0f, 1.0f, (plotTop + plot.getHeight() - mouse.y) / plot.getHeight());
    const auto u = juce::jlimit (0.0f, 1.0f, (mouse.x - plotLeft) / plot.getWidth());
    // At the right edge u is 1 and the product equals the column count, one past the last column,
    // so the limit is needed.
    const auto k = juce::jlimit (0, cols - 1, (int) ((float) cols * u));

    // A fast stroke skips columns between two mouse events: fill them along the way.
    const auto j = lastPaintCell;
    if (j >= 0 && std::abs (k - j) > 1)
    {
        const auto step = k > j ? 1 : -1;
        // The skipped columns get values on a straight line between both events. From column 2 at
        // 0.2 to column 5 at 0.8, column 3 gets 0.4 and column 4 gets 0.6.
        for (auto m = j + step; m != k; m += step)
            paintCellWith (m, lastPaintValue + (float) (m - j) * (v - lastPaintValue) / (float) (k - j), paintTool);
    }
    paintCellWith (k, v, paintTool);
    lastPaintValue = v;
    lastPaintCell = k;
}

void LfoEditor::paintCellWith (int column, float value, int paintTool)
{
    points = LfoShapeEdit::paintCell (points, gridColumns(), column, value, paintTool);
    commitShape();
}

//==============================================================================
void LfoEditor::mouseMove (const juce::MouseEvent& e)
{
    if (lfoType == 1)
        pathMouseMove (e);
    if (lfoType != 0 || tool != 0)
        return;
    const auto h = pointAt (e.position);
    // Points come before curve handles where both are in reach, the same order that pressPoint()
    // uses, so the highlight shows what a press will grab.
    const auto c = h < 0 ? curveHandleAt (e.position) : -1;
    if (h == hoveredPoint && c == hoveredCurve)
        return;
    hoveredPoint = h;
    hoveredCurve = c;
    setMouseCursor (h < 0 && c < 0 ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::DraggingHandCursor);
    repaint();
}

void LfoEditor::mouseDown (const juce::MouseEvent& e)
{
    if (lfoType == 1)
        pathMouseDown (e);
    if (lfoType != 0)
        return;

    if (e.mods.isPopupMenu())
    {
        auto i = pointAt (e.position);
        auto c = -1;
        if (i < 0)
        {
            c = curveHandleAt (e.position);
            // For a curve handle the index is that of the point where the segment starts, since
            // that point stores the curve. The second argument tells the menu which of the two was
            // hit.
            if (c >= 0)
                i = c;
        }
        showPointMenu (i, c >= 0);
        return;
    }

    // Positions on a plot without width or height mean nothing; never let one reach the shape.
    if (! hasPlot())
        return;

    if (tool == 0 && e.mods.isShiftDown())
    {
        // The flag is kept for the whole stroke, so letting go of Shift during the drag doesn't
        // turn painting into point editing. mouseUp() clears it.
        shiftPainting = true;
        lastPaintCell = -1;
        paintWithTool (e.position, shiftFunction() + 1);
        selection.clear();
    }
    else if (tool >= 1 && tool <= 3)
    {
        shiftPainting = false;
        // With -1 the stroke has no previous column, so nothing is filled in between the end of
        // the last stroke and this press.
        lastPaintCell = -1;
        paintWithTool (e.position, tool);
        // Painting replaces the point list, so the selected indices may no longer name the same
        // points.
        selection.clear();
    }
    else if (tool == 0)
    {
        shiftPainting = false;
        pressPoint (e);
    }
}

void LfoEditor::pressPoint (const juce::MouseEvent& e)
{
    draggedPoint = pointAt (e.position);
    draggedCurve = draggedPoint < 0 ? curveHandleAt (e.position) : -1;

    if (draggedPoint < 0 && draggedCurve < 0)
    {
        rubberBandActive = true;
        // Both corners start at the press, so the band is empty until the first drag. With Ctrl
        // held the existing selection stays and the band adds to it.
        rubberBandStart = rubberBandEnd = e.position;
        if (! e.mods.isCtrlDown())
            selection.clear();
    }
    else if (draggedCurve >= 0)
    {
        curveDragStartValue = points[(size_t) draggedCurve].curve;
        curveDragStartY = e.position.y;
    }
    else
    {
        const auto p = draggedPoint;
        if (e.mods.isCtrlDown())
        {
            if (const auto it = std::find (selection.begin(), selection.end(), p); it != selection.end())
                selection.erase (it);
            else
                selection.push_back (p);
        }
        else if (! isListed (selection, p))
        {
            // A press on a point that is already selected keeps the whole selection, which is what
            // lets a group be dragged by one of its members.
            selection = { p };
        }

        // A stale index reads the nearest end point.
        const auto last = (int) points.size() - 1;
        // selectionStartY runs parallel to selection, entry for entry. dragPoint() moves the group
        // from these heights, so both are set together after the selection is final.
        selectionStartY.clear();
        for (const auto s : selection)
            selectionStartY.push_back (points[(size_t) juce::jlimit (0, last, s)].y);
        grabStartY = points[(size_t) p].y;
    }
    repaint();
}

void LfoEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (lfoType == 1)
        pathMouseDrag (e);
    if (lfoType != 0 || e.mods.isPopupMenu() || ! hasPlot())
        return;

    if (tool == 0 && ! shiftPainting)
    {
        if (rubberBandActive)
            dragRubberBand (e);
        else if (draggedPoint >= 0)
            dragPoint (e);
        else if (draggedCurve >= 0)
            dragCurve (e);
        return;
    }
    paintWithTool (e.position, shiftPainting ? shiftFunction() + 1 : tool);
}

void LfoEditor::dragRubberBand (const juce::MouseEvent& e)
{
    rubberBandEnd = e.position;
    // Without Ctrl the selection is rebuilt at each event, so points that the band leaves drop out
    // again. With Ctrl, points once caught stay.
    if (! e.mods.isCtrlDown())
        selection.clear();
    const auto lo = juce::Point<float> (juce::jmin (rubberBandStart.x, rubberBandEnd.x), juce::jmin (rubberBandStart.y, rubberBandEnd.y));
    const auto hi = juce::Point<float> (juce::jmax (rubberBandStart.x, rubberBandEnd.x), juce::jmax (rubberBandStart.y, rubberBandEnd.y));
    for (int i = 0; i < (int) points.size(); ++i)
    {
        const auto s = toScreen (points[(size_t) i].x, points[(size_t) i].y);
        // The left and top edges count as inside, the right and bottom ones don't, so a band
        // without width or height selects nothing.
        if (lo.x <= s.x && s.x < hi.x && lo.y <= s.y && s.y < hi.y && ! isListed (selection, i))
            selection.push_back (i);
    }
    repaint();
}

void LfoEditor::dragPoint (const juce::MouseEvent& e)
{
    // A state restore during the drag may have shortened the list: the index then names
    // nothing and the drag does nothing.
    const auto count = (int) points.size();
    const auto i = draggedPoint;
    if (i >= count || count < 2)
        return;

    const auto target = toShape (e.position, e.mods.isAltDown());
    auto& p = points[(size_t) i];
    // The first and last point keep x 0 and 1, and an inner point stays between its neighbours.
    // The list thus stays sorted by x, which the neighbour limits themselves rely on.
    if (i == 0)
        p.x = 0.0f;
    else if (i == count - 1)
        p.x = 1.0f;
    else
        p.x = juce::jlimit (points[(size_t) i - 1].x, points[(size_t) i + 1].x, target.x);
    p.y = target.y;

    for (size_t k = 0; k < selection.size() && k < selectionStartY.size(); ++k)
    {
        const auto s = selection[k];
        // The others move only in height, by the distance from the press and not from the last
        // event, so limiting loses nothing. If 0.4 is grabbed and another point starts at 0.9, a
        // drag to 0.6 holds that one at 1, and back at 0.4 it is at 0.9 again.
        if (s >= 0 && s < count && s != i)
            points[(size_t) s].y = juce::jlimit (0.0f, 1.0f, selectionStartY[k] + target.y - grabStartY);
    }
    commitShape();
}

void LfoEditor::dragCurve (const juce::MouseEvent& e)
{
    const auto i = draggedCurve;
    if (i + 1 >= (int) points.size())
        return;
    auto d = (curveDragStartY - e.position.y) / plotArea().getHeight();
    // The curve sets how far the line has gone from the start height to the end height, so the
    // same change bends a rising segment one way and a falling one the other. On a plot 320 high,
    // 40 px upwards gives d 0.125, and the curve changes by -0.25 when rising and +0.25 when
    // falling.
    if (points[(size_t) i + 1].y > points[(size_t) i].y)
        d = -d;
    points[(size_t) i].curve = juce::jlimit (-1.0f, 1.0f, curveDragStartValue + 2.0f * d);
    commitShape();
}

void LfoEditor::mouseUp (const juce::MouseEvent&)
{
    // The selection outlives the release, and so does lastToggledGap, which a following
    // double-click still needs.
    draggedPathPoint = draggedPoint = draggedCurve = -1;
    rubberBandActive = shiftPainting = false;
    repaint();
}

void LfoEditor::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (lfoType == 1)
        pathMouseDoubleClick (e);
    if (lfoType != 0 || tool != 0 || ! hasPlot())
        return;

    const auto i = pointAt (e.position);
    const auto count = (int) points.size();
    // Inserting or erasing shifts the indices behind the spot, so the selection can't be kept.
    selection.clear();
    // Only inner points are removed, so the shape keeps its ends at x 0 and 1. A double-click on
    // an end point leaves the points as they are.
    if (i > 0 && i < count - 1)
    {
        points.erase (points.begin() + i);
    }
    else if (i < 0)
    {
        const auto at = toShape (e.position, e.mods.isAltDown());
        Mod::ShapePoint p;
        p.x = at.x;
        p.y = at.y;
        points.insert (points.begin() + LfoShapeEdit::insertionIndex (points, p.x), p);
    }
    commitShape();
}

//==============================================================================
void LfoEditor::pathMouseMove (const juce::MouseEvent& e)
{
    const auto h = pathPointAt (e.position);
    if (h == hoveredPathPoint)
        return;
    hoveredPathPoint = h;
    setMouseCursor (h < 0 ? juce::MouseCursor::NormalCursor : juce::MouseCursor::DraggingHandCursor);
    repaint();
}

void LfoEditor::pathMouseDown (const juce::MouseEvent& e)
{
    draggedPathPoint = pathPointAt (e.position);
    // The second press of a double-click stops here. It must not toggle the gap again, and
    // lastToggledGap has to survive for pathMouseDoubleClick().
    if (e.getNumberOfClicks() != 1)
        return;
    lastToggledGap = -1;
    if (draggedPathPoint >= 0 || gapMode == 0)
        return;
    const auto s = segmentAt (e.position);
    if (! LfoPathEdit::clickSegment (path, gapMode, s))
        return;
    lastToggledGap = s;
    commitPath();
}

void LfoEditor::pathMouseDrag (const juce::MouseEvent& e)
{
    // A state restore during the drag may have shortened the path: the index then names nothing.
    if (draggedPathPoint < 0 || draggedPathPoint >= (int) path.points.size() || ! hasPlot())
        return;
    // Shift snaps to the grid here, while in the shape Alt does, because Shift paints there. Path
    // points move freely in both directions, with no order in x to keep.
    const auto p = toShape (e.position, e.mods.isShiftDown());
    path.points[(size_t) draggedPathPoint] = { p.x, p.y };
    commitPath();
}

void LfoEditor::pathMouseDoubleClick (const juce::MouseEvent& e)
{
    if (! hasPlot())
        return;
    if (lastToggledGap >= 0)
    {
        // The first click of the double-click has already toggled a gap, so in mode 2 it is
        // toggled back. This comes before the insertion below, which can shift the segment
        // numbers.
        if (gapMode == 2)
            LfoPathEdit::toggleGap (path, lastToggledGap);
        lastToggledGap = -1;
    }

    const auto h = pathPointAt (e.position);
    if (h < 0)
    {
        const auto p = toShape (e.position, e.mods.isShiftDown());
        LfoPathEdit::insertPoint (path, { p.x, p.y });
    }
    else
    {
        LfoPathEdit::removePoint (path, h);
    }
    // Adding or removing a point changes which segments exist, so the gap list is tidied before
    // the path is stored.
    path.tidyExcluded();
    commitPath();
}

//==============================================================================
void LfoEditor::showPointMenu (int index, bool curveOnly)
{
    if (index >= 0 && ! isListed (selection, index))
    {
        selection.push_back (index);
        repaint();
    }
    const auto mouse = juce::Desktop::getMousePosition();
    // The menu answers later, when the editor may be gone, hence the safe pointer. A result of 0
    // means it was closed without a choice.
    juce::Component::SafePointer<LfoEditor> safe (this);
    Prompts::showMenu (LfoPointMenu::build (*this, index, curveOnly),
                       juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 }),
                        [safe, index] (int result)
                        {
                            if (safe != nullptr && result != 0)
                                LfoPointMenu::handleResult (*safe, index, result);
                        });
}

bool LfoEditor::linkPointToBus (int index, int target, int bus, int source)
{
    const auto count = (int) points.size();
    // Target 0 is the height, 1 the x position and 2 the curve. Bus 0 stands for no link, so valid
    // buses run from 1 to numShapeInputs.
    if (index < 0 || index >= count || bus < 0 || bus > Mod::numShapeInputs || target < 0 || target > 2)
        return false;

    auto& p = points[(size_t) index];
    auto& field = target == 0 ? p.ySource : target == 1 ? p.xSource : p.curveSource;

    // The end points keep x 0 and 1, and the last point's curve shapes nothing: such links
    // can only be removed.
    const auto fixed = (target == 1 && (index == 0 || index == count - 1)) || (target == 2 && index == count - 1);
    if (fixed && bus > 0)
        return false;

    if (! fixed && bus > 0 && source >= 0)
    {
        const auto d = busDestination (bus);
        if (d < 0)
            return false;
        const auto current = busSource (bus);
        // A bus without a source gets a new matrix slot at amount 0.25. A bus that already has
        // this source is used as it is, and one with another source is refused, since changing it
        // would affect the other points linked to that bus.
        if (current < 0)
        {
            auto& matrix = processor.modMatrix();
            if (! matrix.addSlot (source, d, 0.25f))
                return false;
            const auto added = matrix.findSlot (source, d);
            auto slot = matrix.slots()[(size_t) added];
            slot.bipolar = LfoBuses::isBipolarSource (source);
            matrix.setSlot (added, slot);
        }
        else if (current != source)
        {
            return false;
        }
    }

    // The link is written only after every check has passed, so a refused call leaves the shape
    // unchanged. A negative source skips the matrix and sets the link alone.
    field = bus;
    commitShape();
    return true;
}

void LfoEditor::setLoopPoint (int index)
{
    LfoShapeEdit::setLoopPoint (points, index);
    commitShape();
}

void LfoEditor::removeSelectedPoints()
{
    LfoShapeEdit::removePoints (points, selection);
    selection.clear();
    commitShape();
}

void LfoEditor::flip (bool vertical)
{
    if (points.size() < 2)
        return;
    LfoShapeEdit::flip (points, vertical);
    // The indices may name other points after a flip, so the selection is dropped as it is after a
    // removal.
    selection.clear();
    commitShape();
}

//==============================================================================
int LfoEditor::busDestination (int bus) const { return LfoBuses::destination (processor, lfoIndex, bus); }
int LfoEditor::busSource (int bus) const { return LfoBuses::source (processor, lfoIndex, bus); }
float LfoEditor::busValue (int bus) const { return LfoBuses::value (processor, lfoIndex, bus); }

bool LfoEditor::hasLinkedPoints() const noexcept
{
    return std::any_of (points.begin(), points.end(),
                        [] (const Mod::ShapePoint& p) { return p.xSource > 0 || p.ySource > 0 || p.curveSource > 0; });
}

std::vector<Mod::ShapePoint> LfoEditor::effectivePoints() const
{
    // Without links the stored points are already the result. Otherwise the modulated shape goes
    // into a separate list of the same size, so live modulation never gets into the points that
    // are edited and committed.
    if (! hasLinkedPoints())
        return points;
    std::vector<Mod::ShapePoint> out (points.size());
    Mod::modulateShape (points.data(), (int) points.size(), LfoBuses::inputs (processor, lfoIndex), out.data());
    return out;
}

//==============================================================================
void LfoEditor::paint (juce::Graphics& g)
{
    // The shape painter runs in each mode and comes first, so the path, chaos or S&H view is drawn
    // on top of it.
    LfoShapePainter::paint (g, *this);
    if (lfoType == 1)
        LfoPathView::paint (g, *this);
    else if (lfoType == 2 || lfoType == 3)
        LfoChaosView::paint (g, *this);
    else if (lfoType == 4)
        LfoShView::paint (g, *this);
}

juce::Point<float> LfoEditor::playheadFor (float phase) const
{
    const auto plot = plotArea();
    // The height comes from the modulated points, so the playhead stays on the shape as it
    // currently sounds and not on the stored one.
    const auto y = Mod::evaluateShape (effectivePoints(), phase);
    return { plotLeft + phase * plot.getWidth(), plotTop + plot.getHeight() - y * plot.getHeight() };
}

void LfoEditor::timerCallback()
{
    LfoAnimation::tick (*this);
}
