/*
 * Draws one lane of the edited clip along the piano roll's time axis and turns mouse gestures on
 * it into edits of note attributes or automation points. A press picks one gesture (pan, dot drag,
 * paint, point drag), dragStep carries it out for the press and for each later move, and mouseUp
 * finishes the edit. Zoom, scroll, selection and current lane live in the page's view state, which
 * the roll reads too, so changes end in a repaint of both. Hit testing and painting go through the
 * same beat/x and value/y conversions, so what is drawn is what can be grabbed. Painting keeps a
 * finished picture between frames and draws the play line and focus badge over it.
 */
#include "ui/pages/clip/LaneView.h"

#include "ui/Prompts.h"
#include "ui/look/LayerCache.h"
#include "ui/look/UiColours.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    const juce::Colour laneViewAccent (UiColours::clipGreen);
    const juce::Colour white = juce::Colours::white;
    const juce::Colour black = juce::Colours::black;

    // Leaves 6 px between the 22 px header and the top of the value range. valueSpan takes off 12
    // px in all, so 6 px stay free at the bottom too, and dots at either extreme are not cut off.
    constexpr float valueTop = 28.0f;
    // Twice the 3.5 px radius at which dots and points are drawn, so a near miss still grabs them.
    constexpr float hitRadius = 7.0f;
    constexpr int firstTabX = 50;

    // One font for both measuring and drawing: tabWidth sizes the tabs with it and paintHeader
    // writes the names with it, so the two must not drift apart.
    juce::Font tabFont() { return juce::Font (10.5f, juce::Font::bold); }

    /** Nearest whole number, halves to even. */
    long long wholeNumber (double v) { return (long long) std::nearbyint (v); }
}

//==============================================================================
LaneView::LaneView (ClipPage& p) : page (p), view (p.view)
{
    // Without this grabKeyboardFocus in mouseDown has no effect, and keyPressed would have no keys
    // to hand on to the roll.
    setWantsKeyboardFocus (true);
    // paint covers every pixel.
    setOpaque (true);
    getProperties().set ("keepFocus", true);
    setTooltip ("Velocity and the other lanes: drag a note's dot (or paint across), double-click to reset it. Automation "
                "lanes: double-click to add / remove a point. + adds lanes. The button on the right: Edit the nodes of a "
                "note expression (each note's pitch slide: click a note to add a node, drag it - grid sideways, semitones "
                "up / down, Alt = free; right-click or double-click a node removes it)");
}

LaneView::~LaneView() = default;

//==============================================================================
int LaneView::tabWidth (const juce::String& name)
{
    return juce::roundToInt (tabFont().getStringWidthFloat (name)) + 26;
}

// Rebuilt from the lane list on each call, so there is no layout to keep in step. Rectangle i
// belongs to page.editClip.lanes[i]; pressHeader and paintHeader index both lists with the same i.
// A first tab 60 px wide covers x 50 to 110, and the next one starts at 111.
std::vector<juce::Rectangle<int>> LaneView::tabRects() const
{
    std::vector<juce::Rectangle<int>> rects;
    rects.reserve (page.editClip.lanes.size());
    auto x = firstTabX;
    for (const auto lane : page.editClip.lanes)
    {
        const auto w = tabWidth (ClipAdv::laneInfo (lane).name);
        rects.emplace_back (x, 1, w, 21);
        x += w + 1;
    }
    return rects;
}

juce::Rectangle<int> LaneView::addButtonRect() const
{
    const auto tabs = tabRects();
    const auto x = tabs.empty() ? firstTabX : tabs.back().getRight() + 1;
    return { x, 1, 26, 21 };
}

juce::Rectangle<int> LaneView::nodeButtonRect() const
{
    return { getWidth() - 34, 2, 30, 18 };
}

// Inverse of xOfBeat, with zoom in pixels per beat, which must not be zero. With zoom 20 and
// scrollBeat 4, x 148 gives (148 - 48) / 20 + 4 = beat 9, and beat 9 maps back to x 148.
double LaneView::beatAt (double x) const noexcept
{
    return (x - scaleWidth) / view.zoom + view.scrollBeat;
}

double LaneView::xOfBeat (double beat) const noexcept
{
    return (beat - view.scrollBeat) * view.zoom + scaleWidth;
}

// Stops at 0 when the component is too low to have a value area, so callers don't get a negative
// span.
float LaneView::valueSpan() const noexcept
{
    return (float) juce::jmax (getHeight() - headerHeight - 12, 0);
}

// Turns y into a fraction, 0 at the bottom and 1 at the top, and lets the page map it to the
// lane's range. At height 134 the span is 100, so y 53 gives (28 + 100 - 53) / 100 = 0.75. Outside
// the span the fraction passes 0 or 1 and goes on unclamped. The divisor is at least 1 so that an
// empty span doesn't divide by zero.
float LaneView::valueAt (float y) const
{
    const auto m = valueSpan();
    return page.laneValueAt (view.currentLane, (double) (valueTop + m - y) / juce::jmax (m, 1.0f));
}

// Places the value linearly between the lane's minimum and maximum: on a 0 to 1 lane with span
// 100, 0.75 lands at 128 - 75 = 53. The tiny lower bound on the divisor covers a lane whose
// minimum equals its maximum.
float LaneView::yOfValue (float value) const
{
    const auto info = page.laneInfo (view.currentLane);
    const auto m = valueSpan();
    const auto f = (value - info.minimum) / juce::jmax (info.maximum - info.minimum, 0.000001f);
    return valueTop + m - f * m;
}

bool LaneView::isAutomationLane() const noexcept
{
    return view.currentLane >= ClipAdv::firstAutomationRow;
}

float LaneView::laneValueOf (const ClipAdv::Note& note) const noexcept
{
    // The clamp keeps the index inside the attribute array even when the current lane is an
    // automation row.
    return note.attributes[(size_t) juce::jlimit (0, ClipAdv::numNoteAttributes - 1, view.currentLane)];
}

int LaneView::dotAt (juce::Point<float> p) const
{
    if (isAutomationLane())
        return -1;
    const auto& notes = page.editClip.notes;
    // Runs backwards because paintNotes draws in list order: of overlapping dots, the one painted
    // last lies on top and is the one the pointer should get.
    for (int i = (int) notes.size(); --i >= 0;)
    {
        const auto& note = notes[(size_t) i];
        const juce::Point<float> dot ((float) xOfBeat (note.start), yOfValue (laneValueOf (note)));
        if (dot.getDistanceFrom (p) < hitRadius)
            return i;
    }
    return -1;
}

int LaneView::pointAt (juce::Point<float> p) const
{
    // The upper bound matters as much as the lane kind: a row at or past numLaneRows has no entry
    // in the automation array.
    if (! isAutomationLane() || view.currentLane >= ClipAdv::numLaneRows)
        return -1;
    const auto& points = page.editClip.automation[(size_t) (view.currentLane - ClipAdv::firstAutomationRow)];
    for (int i = 0; i < (int) points.size(); ++i)
    {
        const auto& point = points[(size_t) i];
        if (juce::Point<float> ((float) xOfBeat (point.beat), yOfValue (point.value)).getDistanceFrom (p) < hitRadius)
            return i;
    }
    return -1;
}

void LaneView::repaintBoth()
{
    repaint();
    page.pianoRoll.repaint();
}

//==============================================================================
void LaneView::mouseDown (const juce::MouseEvent& e)
{
    // Clears what the last gesture left, so an early return below can't leave an old index for
    // mouseDrag to act on.
    dragNote = dragPoint = -1;
    painting = false;
    edited = false;
    pressX = e.position.x;

    // Tested before the area check, so a pan can start anywhere, header and scale column included.
    // It returns before the focus and snapshot steps because it changes no notes.
    if (e.mods.isMiddleButtonDown())
    {
        panning = true;
        panStartBeat = view.scrollBeat;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return;
    }

    const auto p = e.position;
    if (p.x >= (float) scaleWidth && p.x < (float) getWidth() && p.y >= (float) headerHeight && p.y < (float) getHeight())
    {
        grabKeyboardFocus();
        // A group drag works out each new value from these press-time values, not from the last
        // step's result, so rounding can't build up and dragging back restores the spacing.
        snapshot = page.editClip.notes;

        if (isAutomationLane())
        {
            dragPoint = pointAt (p);
            // A right press on a point removes it at once. dragPoint goes back to -1 so that the
            // moves and release that follow don't act on the point that has slid into its index.
            if (dragPoint >= 0 && e.mods.isRightButtonDown())
            {
                auto& points = page.editClip.automation[(size_t) (view.currentLane - ClipAdv::firstAutomationRow)];
                points.erase (points.begin() + dragPoint);
                dragPoint = -1;
                page.commitEdit (true);
                repaintBoth();
                return;
            }
        }
        else
        {
            dragNote = dotAt (p);
            if (dragNote < 0)
            {
                // No dot under the pointer: the gesture paints values onto the notes it passes
                // over.
                painting = true;
            }
            else
            {
                const auto id = page.editClip.notes[(size_t) dragNote].editorTag;
                // Shift adds the note to the selection. A plain press replaces the selection only
                // if the note wasn't in it; pressing a note already selected leaves the group
                // whole, so that it can be dragged together.
                if (e.mods.isShiftDown())
                {
                    if (! view.isSelected (id))
                        view.selectedIds.push_back (id);
                }
                else if (! view.isSelected (id))
                {
                    view.selectedIds = { id };
                }
                page.pianoRoll.repaint();
            }
        }
        // The press is itself the first drag step, so a click without any movement already sets
        // the value under the pointer.
        dragStep (p, e.mods.isAltDown());
        return;
    }

    if (p.y < (float) headerHeight)
        pressHeader (e);
}

void LaneView::pressHeader (const juce::MouseEvent& e)
{
    const auto pos = e.getPosition();
    const auto tabs = tabRects();
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        if (! tabs[i].contains (pos))
            continue;
        const auto lane = page.editClip.lanes[i];
        // Lane 0 gets no menu, as removeLane refuses it; a right press on its tab selects it just
        // like a left press.
        if (e.mods.isRightButtonDown() && lane != 0)
        {
            showTabMenu (lane);
        }
        else
        {
            view.currentLane = lane;
            repaintBoth();
        }
        return;
    }

    if (addButtonRect().contains (pos))
    {
        page.showLaneAdd (this);
        return;
    }

    if (nodeButtonRect().contains (pos))
    {
        view.editNodes = ! view.editNodes;
        repaintBoth();
    }
}

void LaneView::mouseDrag (const juce::MouseEvent& e)
{
    dragStep (e.position, e.mods.isAltDown());
}

// Applies the running gesture for pointer position p. The branches are tried in order, pan first,
// and mouseDown sets up at most one of them. Steps commit with false; mouseUp commits once with
// true when the gesture has changed something.
void LaneView::dragStep (juce::Point<float> p, bool alt)
{
    auto& clip = page.editClip;

    if (panning)
    {
        // Measured from the press position and the scroll at that time, in whole pixels, so steps
        // don't add up errors. At zoom 20, dragging 40 px to the right moves the view 2 beats
        // back. The result can lie out of range until clampView has run.
        view.scrollBeat = panStartBeat - std::round (p.x - pressX) / view.zoom;
        page.pianoRoll.clampView();
        repaintBoth();
        return;
    }

    const auto lane = view.currentLane;
    const auto v = valueAt (p.y);

    if (dragNote >= 0 && dragNote < (int) snapshot.size())
    {
        const auto attribute = (size_t) juce::jlimit (0, ClipAdv::numNoteAttributes - 1, lane);
        const auto draggedId = snapshot[(size_t) dragNote].editorTag;
        // The move is taken as a share of the lane's range, so the whole group shifts by the same
        // distance on screen. Dragging from fraction 0.5 to 0.7 gives d = 0.2, and another
        // selected note that began at 0.3 goes to 0.5.
        const auto d = page.laneFraction (lane, v) - page.laneFraction (lane, snapshot[(size_t) dragNote].attributes[attribute]);
        const auto group = view.isSelected (draggedId);
        for (size_t i = 0; i < clip.notes.size(); ++i)
        {
            auto& note = clip.notes[i];
            // The dragged note is found by its tag and takes the pointer's value directly. The
            // others read snapshot[i] for notes[i], which relies on the note order staying as it
            // was at the press.
            if (note.editorTag == draggedId)
                note.attributes[attribute] = v;
            else if (group && i < snapshot.size() && view.isSelected (note.editorTag))
                note.attributes[attribute] = page.laneValueAt (lane, page.laneFraction (lane, snapshot[i].attributes[attribute]) + d);
        }
        edited = true;
        page.commitEdit (false);
    }
    else if (painting)
    {
        const auto attribute = (size_t) juce::jlimit (0, ClipAdv::numNoteAttributes - 1, lane);
        const auto beat = beatAt (p.x);
        auto changed = false;
        for (auto& note : clip.notes)
        {
            // A note counts from its start up to, but not including, its end, so notes that touch
            // don't both match at the seam. The 4 px around the start make very short notes
            // paintable: at zoom 10, a note of 0.1 beats is only 1 px wide.
            const auto under = (beat >= note.start && beat < note.start + note.length)
                               || std::abs (xOfBeat (note.start) - (double) p.x) < 4.0;
            // Equal values are skipped, so moving along inside a note at the same height commits
            // nothing.
            if (under && note.attributes[attribute] != v)
            {
                note.attributes[attribute] = v;
                changed = true;
            }
        }
        if (changed)
        {
            edited = true;
            page.commitEdit (false);
        }
    }
    else if (dragPoint >= 0 && lane >= ClipAdv::firstAutomationRow && lane < ClipAdv::numLaneRows)
    {
        auto& points = clip.automation[(size_t) (lane - ClipAdv::firstAutomationRow)];
        if (dragPoint < (int) points.size())
        {
            auto beat = beatAt (p.x);
            const auto g = view.gridBeats();
            // Snaps to the nearest grid line unless Alt is held: with a grid of 0.25, beat 1.3
            // becomes round(5.2) * 0.25 = 1.25. A grid of 0 means no snapping and must not reach
            // the division.
            if (! alt && g > 0.0)
                beat = std::round (beat / g) * g;
            // A point can't pass its neighbours, which keeps the list sorted by beat and dragPoint
            // naming the same point. The first point stops at beat 0 and the last at a far upper
            // limit. The inner jmax is there because jlimit needs its lower bound not to exceed
            // the upper one.
            const auto lo = dragPoint > 0 ? points[(size_t) dragPoint - 1].beat : 0.0;
            const auto hi = dragPoint + 1 < (int) points.size() ? points[(size_t) dragPoint + 1].beat : 1000000.0;
            points[(size_t) dragPoint] = { juce::jlimit (lo, juce::jmax (lo, hi), beat), v };
            edited = true;
            page.commitEdit (false);
        }
    }

    repaintBoth();
}

void LaneView::mouseUp (const juce::MouseEvent&)
{
    if (panning)
    {
        panning = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }
    else if (edited && (dragNote >= 0 || dragPoint >= 0 || painting))
    {
        // Read from the snapshot before the commit; 0 stands for no dragged note.
        const auto draggedId = dragNote >= 0 && dragNote < (int) snapshot.size() ? snapshot[(size_t) dragNote].editorTag : 0;
        page.commitEdit (true);
        // After a velocity drag, the dragged note's final value becomes the velocity for new
        // notes. It is looked up again by tag after the commit, so the value is the one the clip
        // now holds. Painting doesn't change it, since dragNote is then -1.
        if (draggedId != 0 && view.currentLane == ClipAdv::velocityRow)
            for (const auto& note : page.editClip.notes)
                if (note.editorTag == draggedId)
                    view.newNoteVelocity = note.attributes[(size_t) ClipAdv::velocityRow];
    }
    dragNote = dragPoint = -1;
    painting = false;
    edited = false;
}

void LaneView::mouseDoubleClick (const juce::MouseEvent& e)
{
    const auto p = e.position;
    if (! (p.x >= (float) scaleWidth && p.x < (float) getWidth() && p.y >= (float) headerHeight && p.y < (float) getHeight()))
        return;

    const auto lane = view.currentLane;
    if (isAutomationLane())
    {
        if (lane >= ClipAdv::numLaneRows)
            return;
        auto& points = page.editClip.automation[(size_t) (lane - ClipAdv::firstAutomationRow)];
        const auto hit = pointAt (p);
        if (hit >= 0)
        {
            points.erase (points.begin() + hit);
        }
        else
        {
            // Positions before the clip's start are pulled to beat 0 first; snapping then works as
            // it does in dragStep.
            auto beat = juce::jmax (0.0, beatAt (p.x));
            const auto g = view.gridBeats();
            if (! e.mods.isAltDown() && g > 0.0)
                beat = std::round (beat / g) * g;
            points.push_back ({ beat, valueAt (p.y) });
            // Drawing and the neighbour limits in dragStep need the points in beat order. The sort
            // is stable and the new point is appended last, so it ends up after existing points on
            // the same beat.
            std::stable_sort (points.begin(), points.end(),
                              [] (const ClipAdv::Point& a, const ClipAdv::Point& b) { return a.beat < b.beat; });
        }
        page.commitEdit (true);
        repaintBoth();
        return;
    }

    const auto hit = dotAt (p);
    if (hit < 0)
        return;
    // Resets the hit note alone, even when it is part of a selection. The lane is a valid
    // attribute index here because dotAt finds nothing on automation lanes.
    page.editClip.notes[(size_t) hit].attributes[(size_t) lane] = page.laneInfo (lane).defaultValue;
    page.commitEdit (true);
    repaintBoth();
}

void LaneView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& w)
{
    // Vertical movement wins; a purely horizontal wheel or swipe is used when there is none.
    const auto d = (double) (w.deltaY != 0.0f ? w.deltaY : w.deltaX);
    // The exponential makes each wheel step a constant factor, so equal steps in and out cancel: d
    // = 0.25 zooms by about 1.45. Without the modifier the view moves 160 px per unit at any zoom,
    // so d = 0.25 at zoom 20 is 40 px, or 2 beats.
    if (e.mods.isCtrlDown() || e.mods.isCommandDown())
        view.zoom = juce::jlimit (0.01, 2000.0, view.zoom * std::exp (1.5 * d));
    else
        view.scrollBeat -= 160.0 * d / view.zoom;
    page.pianoRoll.clampView();
    repaintBoth();
}

void LaneView::mouseMove (const juce::MouseEvent& e)
{
    // Both tests can be asked without checking the lane, as each answers -1 for the other kind.
    const auto overHandle = e.position.y >= (float) headerHeight && e.position.x >= (float) scaleWidth
                            && (dotAt (e.position) >= 0 || pointAt (e.position) >= 0);
    setMouseCursor (overHandle ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

bool LaneView::keyPressed (const juce::KeyPress& key)
{
    return page.pianoRoll.keyPressed (key);
}

//==============================================================================
juce::PopupMenu LaneView::buildTabMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, "Remove Lane (its values go back to normal)");
    return menu;
}

void LaneView::showTabMenu (int lane)
{
    // The menu can outlast this component, so the callback holds a SafePointer and does nothing
    // once the view is gone. The lane is captured by value because the current lane may differ
    // from the tab that was pressed.
    auto handler = [safe = juce::Component::SafePointer<LaneView> (this), lane] (int result)
    {
        if (safe != nullptr)
            safe->handleTabMenuResult (result, lane);
    };
    Prompts::showMenu (buildTabMenu(), juce::PopupMenu::Options().withTargetComponent (this), handler);
}

void LaneView::handleTabMenuResult (int result, int lane)
{
    if (result == 1)
        removeLane (lane);
}

void LaneView::removeLane (int lane)
{
    // Keeps row 0, the lane that the view falls back to below, and shields the array accesses from
    // rows out of range.
    if (lane <= 0 || lane >= ClipAdv::numLaneRows)
        return;
    auto& clip = page.editClip;
    clip.lanes.erase (std::remove (clip.lanes.begin(), clip.lanes.end(), lane), clip.lanes.end());
    if (lane >= ClipAdv::firstAutomationRow)
    {
        clip.automation[(size_t) (lane - ClipAdv::firstAutomationRow)].clear();
    }
    else
    {
        const auto value = page.laneInfo (lane).defaultValue;
        for (auto& note : clip.notes)
            note.attributes[(size_t) lane] = value;
    }
    // The view must not stay on a lane without a tab, so it returns to row 0. Removing another
    // lane leaves the current one alone.
    if (view.currentLane == lane)
        view.currentLane = 0;
    page.commitEdit (true);
    repaintBoth();
}

//==============================================================================
std::vector<LaneView::ScaleMark> LaneView::scaleMarks (const ClipAdv::LaneInfo& info, int lane, bool patternMode, int areaHeight)
{
    std::vector<ScaleMark> marks;
    const auto whole = [] (double v) { return juce::String (wholeNumber (v)); };

    if (lane == ClipAdv::velocityRow)
    {
        // Below 70 px the five velocity labels would crowd each other, so only the two ends
        // remain, in both modes.
        const auto small = areaHeight < 70;
        const std::vector<float> values = patternMode ? (small ? std::vector<float> { 0, 200 } : std::vector<float> { 0, 50, 100, 150, 200 })
                                                      : (small ? std::vector<float> { 1, 127 } : std::vector<float> { 1, 32, 64, 95, 127 });
        for (auto v : values)
            marks.push_back ({ v, whole (v) });
        return marks;
    }

    // Other lanes get their minimum, middle and maximum. On a 0 to 1 lane the percent labels read
    // 0%, 50% and 100%.
    const float values[] = { info.minimum, (info.minimum + info.maximum) * 0.5f, info.maximum };
    for (auto v : values)
    {
        juce::String label;
        if (lane == 7)
            label = whole (v);
        else if (lane == 3 || lane == 5 || lane == 25)
            label = (wholeNumber (v) >= 1 ? "+" : "") + whole (v);
        else if (lane == 23)
            label = v >= 0.5f ? "On" : "Off";
        else
            label = whole ((double) v * 100.0) + "%";
        marks.push_back ({ v, label });
    }
    return marks;
}

//==============================================================================
void LaneView::paint (juce::Graphics& g)
{
    const auto w = getWidth(), h = getHeight();
    const juce::Rectangle<int> area (scaleWidth, headerHeight, juce::jmax (w - scaleWidth, 0), juce::jmax (h - headerHeight, 0));

    // The frame repaints mostly find nothing changed but the play line: the rest of the
    // picture is kept, keyed on everything it is drawn from.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = getLocalBounds().toFloat();
    PictureKey key;
    key.scale = scale;
    key.deviceBox = LayerCache::deviceBoxFor (bounds, scale);
    key.hash = pictureHash (area);

    // A key without device pixels, or with the hash 0 that pictureHash returns for unusable
    // numbers, is never kept or matched.
    const auto keepable = ! key.deviceBox.isEmpty() && key.hash != 0;
    if (keepable && key == keptKey && keptPicture.isValid())
    {
        LayerCache::blit (g, keptPicture, key.deviceBox, scale);
    }
    else if (keepable && key == lastKey)
    {
        // The same picture twice in a row: keep it for the frames that follow.
        const auto opaque = LayerCache::coversWholePixels (bounds, scale);
        // An opaque RGB image will do only if the bounds fill whole device pixels. Otherwise the
        // edge pixels are partly covered and need alpha to blend with what lies behind.
        juce::Image layer (opaque ? juce::Image::RGB : juce::Image::ARGB, key.deviceBox.getWidth(), key.deviceBox.getHeight(), true);
        {
            juce::Graphics lg (layer);
            // Scales to device pixels and shifts the device box's corner to (0, 0), so the picture
            // fills the image exactly.
            lg.addTransform (juce::AffineTransform::scale (scale).translated ((float) -key.deviceBox.getX(), (float) -key.deviceBox.getY()));
            paintPicture (lg, area);
        }
        keptPicture = std::move (layer);
        keptKey = key;
        LayerCache::blit (g, keptPicture, key.deviceBox, scale);
    }
    else
    {
        // The picture has just changed, so it is drawn directly and the old image dropped. During
        // a scroll or drag, where each frame differs, no image is rendered only to be thrown away.
        keptPicture = {};
        keptKey = {};
        paintPicture (g, area);
    }
    lastKey = keepable ? key : PictureKey();

    if (area.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    // Drawn over the kept picture and left out of its hash: while only the play line moves, the
    // picture can be reused. A negative position means there is no line to draw.
    const auto play = page.playPosition();
    if (play >= 0.0)
    {
        const auto x = (float) xOfBeat (play);
        g.setColour (white.withAlpha (0.6f));
        g.fillRect (juce::Rectangle<float> (x - 0.6f, (float) area.getY(), 1.2f, (float) area.getHeight()));
    }

    paintFocusBadge (g);
}

// Folds the bytes of each value into one number by xor and multiply, so both values and their
// order count. Whatever paintPicture or its helpers come to depend on has to be mixed in here, or
// a stale picture stays on screen.
juce::uint64 LaneView::pictureHash (juce::Rectangle<int> area)
{
    auto hash = (juce::uint64) 1469598103934665603ull;
    const auto mix = [&hash] (double x)
    {
        juce::uint64 bits;
        static_assert (sizeof (bits) == sizeof (x));
        std::memcpy (&bits, &x, sizeof (bits));
        for (int i = 0; i < 8; ++i)
            hash = (hash ^ ((bits >> (8 * i)) & 0xff)) * 1099511628211ull;
    };

    const auto info = page.laneInfo (view.currentLane);
    for (const auto x : { (double) getWidth(), (double) getHeight(), view.zoom, view.scrollBeat, (double) view.currentLane,
                          view.editNodes ? 1.0 : 0.0, page.patternMode ? 1.0 : 0.0, page.editClip.end, (double) info.minimum,
                          (double) info.maximum, (double) info.defaultValue, info.stepped ? 1.0 : 0.0 })
        mix (x);
    // The count goes in before the entries, so that lists of different lengths can't run into the
    // values that follow.
    mix ((double) page.editClip.lanes.size());
    for (const auto lane : page.editClip.lanes)
        mix ((double) lane);

    if (isAutomationLane())
    {
        if (view.currentLane < ClipAdv::numLaneRows)
        {
            const auto& points = page.editClip.automation[(size_t) (view.currentLane - ClipAdv::firstAutomationRow)];
            mix ((double) points.size());
            for (const auto& point : points)
            {
                mix (point.beat);
                mix ((double) point.value);
            }
        }
    }
    else
    {
        // Hashes the dots as drawn instead of the raw notes, so an edit to a note outside the view
        // leaves the kept picture valid.
        collectDots (area);
        mix ((double) dots.size());
        for (const auto& dot : dots)
        {
            mix (dot.x0);
            mix (dot.x1);
            mix ((double) dot.y);
            mix ((double) dot.colour.getARGB());
            mix (dot.selected ? 1.0 : 0.0);
        }
    }

    for (const auto x : { (double) getWidth(), (double) getHeight() })
        if (! std::isfinite (x))
            return 0;
    if (! std::isfinite (view.zoom) || ! std::isfinite (view.scrollBeat))
        return 0;
    // 0 is reserved for not keepable, so a real hash that happens to be 0 becomes 1.
    return hash == 0 ? 1 : hash;
}

void LaneView::collectDots (juce::Rectangle<int> area)
{
    dots.clear();
    // A sorted copy serves the binary search for each note and leaves the order of the page's own
    // selection untouched.
    sortedSelection.assign (view.selectedIds.begin(), view.selectedIds.end());
    std::sort (sortedSelection.begin(), sortedSelection.end());

    // The selection ring reaches 4.75 px from its centre (9 px across plus half the line width),
    // so notes up to 5 px outside the area can still show.
    const auto left = (double) area.getX() - 5.0, right = (double) area.getRight() + 5.0;
    for (const auto& note : page.editClip.notes)
    {
        const auto x0 = xOfBeat (note.start);
        const auto x1 = xOfBeat (note.start + note.length);
        if (x1 < left || x0 > right)
            continue;
        const auto selected = std::binary_search (sortedSelection.begin(), sortedSelection.end(), note.editorTag);
        // Muted wins over just recorded, and that over selected. The selected flag is stored
        // separately, so a muted note in the selection keeps its muted colour but still gets the
        // ring.
        const auto colour = note.muted ? juce::Colour (UiColours::mutedNote)
                          : note.justRecorded ? juce::Colour (UiColours::recordRed)
                          : selected ? juce::Colour (UiColours::selectedNote)
                                     : laneViewAccent;
        dots.push_back ({ x0, x1, yOfValue (laneValueOf (note)), colour, selected });
    }
}

void LaneView::paintPicture (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto w = getWidth();
    g.fillAll (juce::Colour (UiColours::well));
    g.setColour (juce::Colour (UiColours::laneRule));
    g.fillRect (0, 0, w, headerHeight);

    paintHeader (g);

    const auto info = page.laneInfo (view.currentLane);
    // Comes before the clip region is narrowed, since the scale column lies left of the area.
    paintScale (g, info);

    if (area.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);

    paintBeatLines (g, area);

    const auto endX = xOfBeat (page.editClip.end);
    // Darkens what lies past the clip's end. If the end is scrolled off to the left, jmax starts
    // the shade at the area's edge and all of it is dimmed.
    if (endX < (double) area.getRight())
    {
        const auto x = (float) juce::jmax ((double) area.getX(), endX);
        g.setColour (black.withAlpha ((juce::uint8) 89));
        g.fillRect (juce::Rectangle<float> (x, (float) area.getY(), (float) area.getRight() - x, (float) area.getHeight()));
    }

    if (isAutomationLane())
        paintAutomation (g, info, area);
    else
        paintNotes (g, info, area);
}

void LaneView::paintHeader (juce::Graphics& g)
{
    const auto tabs = tabRects();
    g.setFont (tabFont());
    for (size_t i = 0; i < tabs.size(); ++i)
    {
        const auto lane = page.editClip.lanes[i];
        const auto current = lane == view.currentLane;
        g.setColour (juce::Colour (current ? UiColours::laneCellCurrent : UiColours::laneCell));
        g.fillRect (tabs[i]);
        g.setColour (current ? laneViewAccent.brighter (0.2f) : white.withAlpha (0.55f));
        g.drawText (ClipAdv::laneInfo (lane).name, tabs[i], juce::Justification::centred, true);
    }

    const auto plus = addButtonRect();
    g.setColour (juce::Colour (UiColours::laneCell));
    g.fillRect (plus);
    const auto c = plus.toFloat().getCentre();
    g.setColour (white.withAlpha (0.7f));
    g.fillRect (juce::Rectangle<float> (9.0f, 1.6f).withCentre (c));
    g.fillRect (juce::Rectangle<float> (1.6f, 9.0f).withCentre (c));

    const auto node = nodeButtonRect().toFloat();
    const auto on = view.editNodes;
    g.setColour (on ? laneViewAccent.withAlpha (0.85f) : juce::Colour (UiColours::laneCell));
    g.fillRoundedRectangle (node, 2.5f);
    const auto x = node.getX();
    const juce::Point<float> corners[] = { { x + 6.0f, 15.0f }, { x + 13.0f, 8.0f }, { x + 18.0f, 11.0f }, { x + 24.0f, 7.0f } };
    juce::Path zigzag;
    zigzag.startNewSubPath (corners[0]);
    for (int i = 1; i < 4; ++i)
        zigzag.lineTo (corners[i]);
    g.setColour (on ? black : white.withAlpha (0.7f));
    g.strokePath (zigzag, juce::PathStrokeType (1.2f));
    for (const auto i : { 0, 1, 3 })
        g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (corners[i]));
}

void LaneView::paintScale (juce::Graphics& g, const ClipAdv::LaneInfo& info)
{
    const auto w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (UiColours::laneRuler));
    g.fillRect (0, headerHeight, scaleWidth, juce::jmax (h - headerHeight, 0));

    g.setFont (juce::Font (9.0f));
    for (const auto& mark : scaleMarks (info, view.currentLane, page.patternMode, h - headerHeight))
    {
        const auto y = yOfValue (mark.value);
        g.setColour (white.withAlpha (0.06f));
        g.fillRect (juce::Rectangle<float> ((float) scaleWidth, y, (float) juce::jmax (w - scaleWidth, 0), 1.0f));
        g.setColour (white.withAlpha (0.6f));
        g.drawText (mark.label, juce::Rectangle<float> (2.0f, y - 6.0f, 40.0f, 12.0f), juce::Justification::centredRight, false);
        g.fillRect (juce::Rectangle<float> (43.0f, y, 4.0f, 1.0f));
    }
}

void LaneView::paintBeatLines (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Written as a negation so that NaN is turned away too; beatAt divides by the zoom, and the
    // loop below needs finite limits.
    if (! (view.zoom > 0.0))
        return;
    double s = 1.0;
    // Doubles the spacing until lines are at least 6 px apart or the cap is reached. At zoom 1 the
    // step goes 2, 4, 8 and stops at 8 px.
    if (view.zoom < 6.0)
    {
        s = 2.0;
        while (s < 16384.0 && view.zoom * s < 6.0)
            s *= 2.0;
    }
    const auto left = beatAt ((double) area.getX());
    const auto right = beatAt ((double) area.getRight());
    const auto top = (float) area.getY(), height = (float) area.getHeight();
    const auto strong = black.withAlpha (0.6f), weak = black.withAlpha (0.3f);
    // Starts at the multiple of s at or before the left edge, so lines stay on the same beats
    // while scrolling: with left 5.3 and s 2, the first is beat 4.
    for (auto beat = std::floor (left / s) * s; beat <= right; beat += s)
    {
        // Every fourth beat is drawn stronger. The small offset before fmod lets a value just
        // under a multiple of 4 match as well: beat 8 leaves 0.000001, which is below the limit.
        const auto bar = std::fmod (std::abs (beat) + 0.000001, 4.0) < 0.000002;
        g.setColour (bar ? strong : weak);
        g.fillRect (juce::Rectangle<float> ((float) std::round (xOfBeat (beat)), top, 1.0f, height));
    }
}

void LaneView::paintAutomation (juce::Graphics& g, const ClipAdv::LaneInfo& info, juce::Rectangle<int> area)
{
    const auto lane = view.currentLane;
    if (lane >= ClipAdv::numLaneRows)
        return;
    const auto& points = page.editClip.automation[(size_t) (lane - ClipAdv::firstAutomationRow)];
    const auto left = (float) area.getX(), right = (float) area.getRight();

    if (points.empty())
    {
        const auto y = yOfValue (info.defaultValue);
        const float dashes[] = { 4.0f, 4.0f };
        g.setColour (laneViewAccent.withAlpha ((juce::uint8) 89));
        g.drawDashedLine (juce::Line<float> (left, y, right, y), dashes, 2, 1.0f);
        return;
    }

    juce::Path curve;
    // The first value is held from the left edge to the first point, and below the last value is
    // held to the right edge.
    auto lastY = yOfValue (points.front().value);
    curve.startNewSubPath (left, lastY);
    for (const auto& point : points)
    {
        const auto x = (float) xOfBeat (point.beat);
        const auto y = yOfValue (point.value);
        // On a stepped lane the old value runs on to the next point's x and then jumps, instead of
        // sloping towards it.
        if (info.stepped)
            curve.lineTo (x, lastY);
        curve.lineTo (x, y);
        lastY = y;
    }
    curve.lineTo (right, lastY);
    g.setColour (laneViewAccent);
    g.strokePath (curve, juce::PathStrokeType (1.5f));

    for (const auto& point : points)
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ (float) xOfBeat (point.beat), yOfValue (point.value) }));
}

void LaneView::paintNotes (juce::Graphics& g, const ClipAdv::LaneInfo&, juce::Rectangle<int> area)
{
    collectDots (area);
    for (const auto& dot : dots)
    {
        const auto x = (float) dot.x0, y = dot.y;
        g.setColour (dot.colour.withAlpha (0.8f));
        // The bar ends 1 px early so that notes in a row show a gap, but is at least 2 px long: a
        // 40 px note gets 39 px.
        g.fillRect (juce::Rectangle<float> (x, y - 0.6f, (float) juce::jmax (dot.x1 - dot.x0 - 1.0, 2.0), 1.2f));
        g.setColour (dot.colour);
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ x, y }));
        if (dot.selected)
        {
            g.setColour (white);
            g.drawEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre ({ x, y }), 0.5f);
        }
    }
}

void LaneView::paintFocusBadge (juce::Graphics& g)
{
    // Passing true counts focus held by a child component as well.
    if (! hasKeyboardFocus (true))
        return;
    const juce::Rectangle<float> r ((float) getWidth() - 34.0f, 28.0f, 26.0f, 16.0f);
    g.setColour (white.withAlpha (0.55f));
    g.drawRoundedRectangle (r.reduced (0.5f), 2.0f, 1.0f);
    const auto x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // Two rows of five keys, with a wide bar below as the third row. In the 26 x 16 box the keys
    // sit 4.4 px apart and the rows 4 px, each key 3 px high.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 5; ++i)
            g.fillRect (juce::Rectangle<float> (x + 2.0f + (w - 4.0f) * (float) i / 5.0f, y + 2.0f + (float) row * (h - 4.0f) / 3.0f,
                                                w / 7.0f - 1.0f, (h - 4.0f) / 3.0f - 1.0f));
    g.fillRect (juce::Rectangle<float> (x + w / 4.0f, y + 2.0f + 2.0f * (h - 4.0f) / 3.0f, w / 2.0f - 1.0f, (h - 4.0f) / 3.0f - 1.0f));
}
