// The piano roll's mouse and keyboard editing: notes, markers, cursor, bands, pan and zoom
// drags, the corner boxes, slide nodes, previews and auto-scroll. Every clip change goes
// through the page's write-back: not final during a drag, final when a gesture ends.

#include "ui/pages/clip/PianoRoll.h"

#include "plugin/preview/PreviewPlayer.h"
#include "sequencer/arp/ArpPattern.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/clip/NoteEditCommands.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Short local names for the geometry's strip width and ruler height, so hit tests and view
    // arithmetic use the same borders as the geometry.
    constexpr float pianoRollEditingKeysW = PianoRollGeometry::keysWidth;
    constexpr float pianoRollEditingRulerH = PianoRollGeometry::rulerHeight;
    // Shortest length, in beats, that an edge drag leaves a note while Alt is held; without Alt
    // the limit is one grid step.
    constexpr double freeMinimum = 1.0 / 128.0;
    // Keeps the clip's offset strictly below its end: with end at 4.0 the offset can reach
    // 3.999999 but not 4.0.
    constexpr double offsetGap = 0.000001;

    // Treats x1 and y1 as the last pixels inside the box, hence the + 1: with x1 = 45, an x of
    // 45.9 is inside and 46.0 is outside.
    bool inBox (juce::Point<float> p, float x0, float y0, float x1, float y1)
    {
        return p.x >= x0 && p.x < x1 + 1.0f && p.y >= y0 && p.y < y1 + 1.0f;
    }

    bool isGridBox (juce::Point<float> p) { return inBox (p, 2.0f, 2.0f, 45.0f, 16.0f); }
    bool isFoldBox (juce::Point<float> p) { return inBox (p, 2.0f, 19.0f, 22.0f, 31.0f); }
    bool isFitBox (juce::Point<float> p) { return inBox (p, 25.0f, 19.0f, 45.0f, 31.0f); }
    bool isPreviewBox (juce::Point<float> p) { return inBox (p, 2.0f, 36.0f, 45.0f, 53.0f); }

    // Limits a node's value so that pitch plus value stays within -1 to 128, one semitone past the
    // 0 to 127 note range at both ends. For pitch 60 the range is -61 to +68.
    float clampNodeValue (float value, int pitch)
    {
        return juce::jlimit ((float) -(pitch + 1), (float) (128 - pitch), value);
    }
}

//==============================================================================
double PianoRoll::snap (double beat) const
{
    // Rounds to the nearest grid line, unlike addNoteAt, which rounds down. With a step of 0.25,
    // beat 1.13 is 4.52 steps, rounds to 5 and gives 1.25. Without a page the step is a quarter
    // beat.
    const auto step = page != nullptr ? page->view.gridBeats() : 0.25;
    return std::round (beat / step) * step;
}

// Linear search of the working copy by editorTag; id 0 means no note. The pointer goes into the
// notes vector, so it must not be kept across an insert or erase.
ClipAdv::Note* PianoRoll::editNoteById (int id)
{
    if (page == nullptr || id == 0)
        return nullptr;
    for (auto& note : page->editClip.notes)
        if (note.editorTag == id)
            return &note;
    return nullptr;
}

// Silent in pattern mode, where a row is a step of the pattern and not a pitch to sound.
void PianoRoll::preview (int pitch, float velocity)
{
    if (! patternMode)
        previewPlayer.previewNote (pitch, juce::roundToInt (velocity));
}

//==============================================================================
void PianoRoll::mouseDown (const juce::MouseEvent& e)
{
    if (page == nullptr)
        return;
    auto& v = page->view;
    auto& clip = page->editClip;
    const auto p = e.position;
    const auto mods = e.mods;
    const auto right = mods.isPopupMenu();
    const auto ctrl = mods.isCtrlDown() || mods.isCommandDown();
    pressPos = lastPos = p;
    moved = false;
    freeDrag = mods.isAltDown();
    dragMode = dragNone;
    // Brings the row list up to date with the clip before the hit tests below turn y into rows.
    currentGeometry();

    // Keeps the scroll position of the press; mouseDrag works out the view from it and the total
    // pointer distance, so steps do not add up rounding.
    const auto startPan = [this, &v]
    {
        dragMode = dragPan;
        pressScrollBeat = v.scrollBeat;
        pressScrollRow = v.scrollRow;
    };

    // Tested first, so the middle button pans from anywhere in the roll, boxes and ruler included.
    // mouseUp puts the normal cursor back.
    if (mods.isMiddleButtonDown())
    {
        startPan();
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        return;
    }
    // The boxes come before the key strip test, which returns for a press left of the strip's edge
    // and would swallow them.
    if (isGridBox (p))
    {
        if (right)
            showGridMenu();
        else
        {
            dragMode = dragGrid;
            pressGrid = v.gridIndex;
        }
        return;
    }
    if (isFoldBox (p))
    {
        // Ctrl turns folding on whatever its state; a plain press toggles it. Folding changes
        // which rows exist, so the view is fitted again.
        v.fold = ctrl ? true : ! v.fold;
        fitView();
        repaint();
        return;
    }
    if (isFitBox (p))
    {
        fitView();
        repaint();
        return;
    }
    if (! patternMode && isPreviewBox (p))
    {
        v.audition = ! v.audition;
        repaint();
        return;
    }
    if (p.x < pianoRollEditingKeysW)
    {
        // A press on the strip sounds the pitch of that row at velocity 100 and starts no drag.
        if (p.y >= pianoRollEditingRulerH && p.y < (float) getHeight())
            preview (pitchAt (p.y), 100.0f);
        return;
    }
    if (p.y < pianoRollEditingRulerH)
    {
        // Only the lower part of the ruler grabs markers. The offset is tested first, then the
        // end, then the start, so with offset and start on the same beat a press on them takes the
        // offset. The reaches differ: 6.5 px away from both, the start is taken instead.
        if (p.y > 17.0f)
        {
            const auto near = [&p, this] (double beat, float reach) { return std::abs ((float) xOfBeat (beat) - p.x) <= reach; };
            if (near (clip.offset, 6.0f))
            {
                if (right)
                    showMarkerMenu();
                else
                    dragMode = dragOffsetMarker;
                return;
            }
            if (near (clip.end, 7.0f))
            {
                dragMode = dragEndMarker;
                return;
            }
            if (near (clip.start, 7.0f))
            {
                dragMode = dragStartMarker;
                return;
            }
        }
        // The rest of the ruler places the cursor on the nearest grid line, not before beat 0,
        // drops the time range and tells the page where to play from; dragging goes on moving it.
        v.cursorBeat = juce::jmax (snap (beatAt (p.x)), 0.0);
        v.rangeStart = v.rangeEnd = -1.0;
        page->setPlayFrom (v.cursorBeat);
        dragMode = dragCursor;
        repaint();
        return;
    }

    // The note area.
    if (isShowing())
        grabKeyboardFocus();
    v.lastAddedId = 0;
    // The second press of a double-click keeps justAddedId, because mouseDoubleClick needs it to
    // tell a note made by the first press from one to delete.
    if (e.getNumberOfClicks() < 2)
        justAddedId = 0;

    // The modifier pairs are tested before nodes and notes, so view gestures also work when
    // started on top of a note. With Ctrl, Alt and Shift all held, panning wins.
    if (ctrl && mods.isAltDown())
    {
        startPan();
        return;
    }
    if (mods.isShiftDown() && mods.isAltDown())
    {
        dragMode = dragZoomDrag;
        pressZoom = v.zoom;
        pressRowHeight = v.rowHeight;
        // The beat under the pointer, which the zoom drag then holds at the x of the press.
        pressBeat = beatAt (p.x);
        return;
    }
    if (mods.isShiftDown() && ctrl)
    {
        dragMode = dragZoomBand;
        band = { p.x, p.y, 0.0f, 0.0f };
        return;
    }
    // pressNodes returns false for a press it has no use for, and the press then goes on as an
    // ordinary note press.
    if (v.editNodes && pressNodes (e))
    {
        repaint();
        return;
    }

    // hit.index is a position in the clip's notes vector, while selection and drags work with
    // editorTag, which does not shift when notes are inserted or erased.
    const auto hit = noteAt (p);
    if (hit.index < 0)
    {
        if (right)
            showEmptyMenu();
        else if (ctrl || mods.isShiftDown())
        {
            dragMode = dragSelectBand;
            band = { p.x, p.y, 0.0f, 0.0f };
            // With Shift the band adds to the selection; with Ctrl alone releaseBand clears the
            // old selection first.
            additive = mods.isShiftDown();
        }
        else
            addNoteAt (p);
        repaint();
        return;
    }

    const auto& note = clip.notes[(size_t) hit.index];
    const auto id = note.editorTag;
    if (right)
    {
        // A right press on a selected note keeps the whole selection, so the menu covers all of
        // it; on an unselected note the selection becomes that note.
        if (! v.isSelected (id))
            v.selectedIds = { id };
        repaint();
        showNoteMenu();
        return;
    }
    // Shift toggles the note in the selection and starts no drag.
    if (mods.isShiftDown())
    {
        const auto it = std::find (v.selectedIds.begin(), v.selectedIds.end(), id);
        if (it != v.selectedIds.end())
            v.selectedIds.erase (it);
        else
            v.selectedIds.push_back (id);
        repaint();
        return;
    }

    // A note that is already selected leaves the others selected, so a drag moves them together.
    // If no drag follows, mouseUp reduces the selection to this note.
    if (! v.isSelected (id))
        v.selectedIds = { id };
    // The pressed note lends its length and velocity to the next note that addNoteAt makes.
    v.newNoteLength = note.length;
    v.newNoteVelocity = note.attributes[(size_t) ClipAdv::velocityRow];
    v.rangeStart = v.rangeEnd = -1.0;
    const auto mode = hit.part == PianoRollGeometry::Part::startEdge ? dragStart
                    : hit.part == PianoRollGeometry::Part::endEdge   ? dragEnd
                                                                     : dragMove;
    if (v.audition)
        preview (note.pitch, note.attributes[(size_t) ClipAdv::velocityRow]);
    startNoteDrag (id, mode, p);
    repaint();
}

// Freezes the state that dragNotes calculates from: the row under the pointer and a copy of the
// notes. Call it after any insert or erase, since a note that is not in the copy cannot be
// dragged.
void PianoRoll::startNoteDrag (int id, int mode, juce::Point<float> p)
{
    anchorId = id;
    pressRow = rowAt (p.y);
    snapshot = page->editClip.notes;
    snapshotTags.clear();
    snapshotTags.reserve (snapshot.size());
    // Sorting (tag, index) pairs lets dragNotes find a note's press state by binary search, once
    // per selected note on each mouse event.
    for (int i = 0; i < (int) snapshot.size(); ++i)
        snapshotTags.emplace_back (snapshot[(size_t) i].editorTag, i);
    std::sort (snapshotTags.begin(), snapshotTags.end());
    lastPreviewPitch = -1;
    verticalLimit = 0;
    // Set last, as the gesture is running from here on.
    dragMode = mode;
}

// Adds a note, commits it as a final edit and then starts a move, so the same press can also drag
// the new note. That drag is committed separately in mouseUp, and only if the pointer moved.
void PianoRoll::addNoteAt (juce::Point<float> p)
{
    auto& v = page->view;
    const auto step = v.gridBeats();
    ClipAdv::Note note;
    // Rounds down, so the note begins at the grid cell under the pointer: with a step of 0.25,
    // beat 1.2 gives 1.0 where snap would give 1.25. The small addend stops a beat exactly on a
    // line from falling into the cell before it through floating-point error.
    note.start = juce::jmax (std::floor (beatAt (p.x) / step + 1.0e-9) * step, 0.0);
    // A remembered length of 0 or less, or a negative remembered velocity, means nothing is
    // remembered; the grid step and 100 stand in.
    note.length = v.newNoteLength > 0.0 ? v.newNoteLength : step;
    note.pitch = pitchAt (p.y);
    auto velocity = v.newNoteVelocity >= 0.0f ? v.newNoteVelocity : 100.0f;
    // Control rows in pattern mode start at velocity 100 whatever was remembered.
    if (patternMode && ArpAdv::isControlRow (note.pitch))
        velocity = 100.0f;
    note.attributes = ClipAdv::defaultAttributes();
    note.attributes[(size_t) ClipAdv::velocityRow] = velocity;
    note.editorTag = page->nextNoteId++;
    const auto id = note.editorTag;
    page->editClip.notes.push_back (note);

    v.lastAddedId = id;
    v.selectedIds = { id };
    v.rangeStart = v.rangeEnd = -1.0;
    v.cursorBeat = note.start;
    justAddedId = id;
    v.newNoteLength = note.length;
    v.newNoteVelocity = velocity;
    if (v.audition)
        preview (note.pitch, velocity);
    page->commitEdit (true);
    startNoteDrag (id, dragMove, p);
}

// Handles a press while node editing is on, and returns true when it has used it up. It tries an
// existing node first, then a curve, where it sets or inserts a node and goes straight into
// dragging it.
bool PianoRoll::pressNodes (const juce::MouseEvent& e)
{
    auto& v = page->view;
    auto& notes = page->editClip.notes;
    const auto p = e.position;
    const auto b = beatAt (p.x);
    const auto free = e.mods.isAltDown();
    const auto right = e.mods.isPopupMenu();

    const auto nodeHit = nodeAt (p);
    if (nodeHit.index >= 0)
    {
        auto& note = notes[(size_t) nodeHit.index];
        if (right)
        {
            showNodeMenu (note.editorTag, nodeHit.node);
            return true;
        }
        auto node = nodeHit.node;
        // A slide without stored points gets one, so that index 0 exists for dragNodeTo to write
        // to.
        if (note.slide.empty())
        {
            note.slide = { ClipAdv::Point {} };
            node = 0;
        }
        dragNodeNoteId = note.editorTag;
        dragNodeIndex = juce::jmax (node, 0);
        dragMode = dragNode;
        return true;
    }
    if (right)
    {
        // Off the nodes, a right press on a note is handed back so mouseDown can select it and
        // show the note menu.
        if (noteAt (p).index < 0)
        {
            showEmptyMenu();
            return true;
        }
        return false;
    }

    // Inside a note body the press must be near the curve, or the note itself could not be grabbed
    // in this mode. Outside a body, curveNoteAt looks for a curve that runs away from its note.
    auto target = -1;
    const auto hit = noteAt (p);
    if (hit.index >= 0)
    {
        const auto& note = notes[(size_t) hit.index];
        if (! (patternMode && ArpAdv::isControlRow (note.pitch)))
        {
            // Higher values lie higher on screen, so the value is subtracted from y. The tolerance
            // is half a row but at least 4 px: 6 px for 12 px rows, 4 px for 6 px rows.
            const auto y = noteCentreY (note) - PianoRollGeometry::curveValue (note, b - note.start) * v.rowHeight;
            if (std::abs (y - p.y) <= juce::jmax (v.rowHeight / 2.0f, 4.0f))
                target = hit.index;
        }
    }
    else
        target = curveNoteAt (p);
    if (target < 0)
        return false;

    auto& note = notes[(size_t) target];
    if (note.slide.empty())
        note.slide = { ClipAdv::Point {} };
    // The node's beat counts from the note's start and stays within the note. The value is the
    // distance above the note's centre in rows: 25 px above with 12 px rows is 2.08, rounded to 2
    // unless Alt is held.
    const auto c = juce::jlimit (0.0, note.length, b - note.start);
    auto value = (noteCentreY (note) - p.y) / v.rowHeight;
    if (! free)
        value = std::round (value);
    value = clampNodeValue (value, note.pitch);

    // Looks for a node already at this beat; it then gets the new value, so no second node is put
    // at the same time.
    int node = -1;
    for (int k = 0; k < (int) note.slide.size(); ++k)
        if (std::abs (note.slide[(size_t) k].beat - c) <= 1.0e-9)
            node = k;
    if (node >= 0)
        note.slide[(size_t) node].value = value;
    else
    {
        // A slide takes no more than 128 nodes. The press still counts as used, so it does not
        // turn into a note drag.
        if (note.slide.size() >= 128)
            return true;
        // Inserting at the upper bound keeps the nodes sorted by beat, which dragNodeTo relies on
        // when it takes its limits from the neighbours. The index is worked out first, because the
        // insert invalidates the iterator.
        const auto at = std::upper_bound (note.slide.begin(), note.slide.end(), c,
                                          [] (double beat, const ClipAdv::Point& pt) { return beat < pt.beat; });
        node = (int) (at - note.slide.begin());
        note.slide.insert (at, ClipAdv::Point { c, value });
    }
    dragNodeNoteId = note.editorTag;
    dragNodeIndex = node;
    dragMode = dragNode;
    // Shows the new node at once; the final commit follows in mouseUp even if the pointer never
    // moves.
    page->commitEdit (false);
    return true;
}

//==============================================================================
void PianoRoll::mouseDrag (const juce::MouseEvent& e)
{
    if (page == nullptr || dragMode == dragNone)
        return;
    auto& v = page->view;
    auto& clip = page->editClip;
    const auto p = e.position;
    // Once the pointer has been more than 2 px away, the gesture stays a drag even if it comes
    // back to where it began.
    if (p.getDistanceFrom (pressPos) > 2.0f)
        moved = true;
    // Alt is read on each event, so snapping can be switched in the middle of a drag.
    freeDrag = e.mods.isAltDown();
    lastPos = p;
    const auto step = v.gridBeats();
    const auto pointerBeat = [&] { return freeDrag ? beatAt (p.x) : snap (beatAt (p.x)); };

    switch (dragMode)
    {
        case dragMove:
        case dragStart:
        case dragEnd:
            dragNotes (p, freeDrag);
            break;
        case dragSelectBand:
        case dragZoomBand:
            // Built from two opposite corners, so the band has positive sizes in whichever
            // direction it is drawn.
            band = juce::Rectangle<float> (pressPos, p);
            break;
        case dragPan:
            // zoom is pixels per beat: at a zoom of 50, dragging 100 px to the right scrolls back
            // 2 beats.
            v.scrollBeat = pressScrollBeat - (p.x - pressPos.x) / v.zoom;
            v.scrollRow = juce::jmax (pressScrollRow - (p.y - pressPos.y) / v.rowHeight, 0.0f);
            break;
        case dragZoomDrag:
            // Exponential, so equal distances give equal ratios: 100 px to the right multiplies
            // the zoom by about 2.72, 100 px to the left divides it by the same. Dragging up makes
            // the rows taller.
            v.zoom = juce::jlimit (0.01, 2000.0, pressZoom * std::exp ((p.x - pressPos.x) * 0.01));
            v.rowHeight = juce::jlimit (5.0f, 40.0f, pressRowHeight * std::exp (-(p.y - pressPos.y) * 0.01f));
            // Uses the limited zoom from above to put pressBeat back under the x of the press; it
            // must come after the zoom is set.
            v.scrollBeat = pressBeat - (pressPos.x - pianoRollEditingKeysW) / v.zoom;
            break;
        case dragStartMarker:
        {
            const auto b = pointerBeat();
            // The start stays at least one grid step before the end: with the end at 4.0 and a
            // step of 0.25 it stops at 3.75. The offset is then pulled along to stay between start
            // and end.
            clip.start = b < 0.0 ? 0.0 : juce::jmin (b, clip.end - step);
            clip.offset = juce::jmax (clip.start, juce::jmin (clip.offset, clip.end - offsetGap));
            page->commitEdit (false);
            break;
        }
        case dragEndMarker:
            // The end stops one grid step after the start, and an offset that would lie at or past
            // it is pulled back.
            clip.end = juce::jmax (pointerBeat(), clip.start + step);
            clip.offset = juce::jmin (clip.offset, clip.end - offsetGap);
            page->commitEdit (false);
            break;
        case dragOffsetMarker:
        {
            const auto b = pointerBeat();
            clip.offset = b < clip.start ? clip.start : juce::jmin (b, clip.end - offsetGap);
            page->commitEdit (false);
            break;
        }
        case dragGrid:
            // One grid index per 12 px, upwards raising it: from index 4, dragging up 25 px gives
            // 2.08, so index 6.
            v.gridIndex = juce::jlimit (0, 11, pressGrid + juce::roundToInt (-(p.y - pressPos.y) / 12.0f));
            break;
        case dragNode:
            dragNodeTo (p, freeDrag);
            break;
        case dragCursor:
            v.cursorBeat = juce::jmax (pointerBeat(), 0.0);
            page->setPlayFrom (v.cursorBeat);
            break;
        default:
            break;
    }
    repaint();
}

// Recalculates each selected note from its state at the press and the total pointer movement, not
// from the last step. Repeated calls therefore add up no rounding, and limits hit on the way are
// undone when the pointer returns. autoScroll calls it again with an unmoved pointer once the rows
// have scrolled beneath it.
void PianoRoll::dragNotes (juce::Point<float> p, bool free)
{
    const auto findSnapshot = [this] (int tag) -> const ClipAdv::Note*
    {
        // Indices are never negative, so (tag, -1) sorts before the tag's own pair and the lower
        // bound lands on it.
        const auto it = std::lower_bound (snapshotTags.begin(), snapshotTags.end(), std::make_pair (tag, -1));
        return it != snapshotTags.end() && it->first == tag ? &snapshot[(size_t) it->second] : nullptr;
    };
    const auto* anchorNote = findSnapshot (anchorId);
    if (anchorNote == nullptr)
        return;
    const auto anchor = *anchorNote;

    auto& v = page->view;
    auto& geo = currentGeometry();
    // A copy, so the row to pitch mapping stays fixed while the loop below changes pitches.
    dragRows = geo.rows();
    const auto listLength = (int) dragRows.size();
    const auto rowCount = geo.scrollingRows();
    const auto step = v.gridBeats();
    auto rowDelta = geo.rowAt (p.y) - pressRow;
    const auto beatDelta = (double) (p.x - pressPos.x) / v.zoom;
    const auto movable = [this] (int pitch) { return ! (patternMode && ArpAdv::isControlRow (pitch)); };

    std::vector<int> selected (v.selectedIds);
    std::sort (selected.begin(), selected.end());
    const auto isSelected = [&selected] (int id) { return std::binary_search (selected.begin(), selected.end(), id); };

    if (dragMode == dragMove)
    {
        // Finds the highest and lowest row of the selected notes at the press; control rows are
        // left out since they do not change row.
        int topRow = -1, bottomRow = -1;
        for (const auto& r : snapshot)
        {
            if (! isSelected (r.editorTag) || ! movable (r.pitch))
                continue;
            const auto row = geo.rowOfPitch (r.pitch);
            if (row < 0)
                continue;
            topRow = topRow < 0 ? row : juce::jmin (topRow, row);
            bottomRow = juce::jmax (bottomRow, row);
        }
        verticalLimit = 0;
        if (topRow >= 0)
        {
            // Limits the move to the rows in view. With scrollRow 10 and 20 visible rows, first is
            // 10 and last is 30; notes on rows 12 to 15 may then move by -2 to +14. The 0.001
            // keeps a scroll of 10.0005 from counting as row 11.
            const auto first = (int) std::ceil (v.scrollRow - 0.001f);
            const auto visible = (juce::jmax ((float) getHeight() - pianoRollEditingRulerH, 0.0f) - (patternMode ? 2.0f * v.rowHeight : 0.0f)) / v.rowHeight;
            const auto last = (int) std::floor (visible + v.scrollRow + 0.001f);
            // The limits include 0, so a selection that already reaches out of view is not pushed
            // back by itself.
            const auto lowest = juce::jmin (first - topRow, 0);
            const auto highest = juce::jmax (last - bottomRow - 1, 0);
            if (rowDelta < lowest)
            {
                rowDelta = lowest;
                // autoScroll reads this to see which edge the notes are held at, and scrolls that
                // way.
                verticalLimit = -1;
            }
            else if (rowDelta > highest)
            {
                rowDelta = highest;
                verticalLimit = 1;
            }
        }
    }

    // Only the anchor is snapped; the others move by the same distance and keep their spacing.
    // With a step of 0.25, an anchor at 1.1 dragged by 0.2 lands on 1.25, and a note at 1.6 moves
    // to 1.75.
    const auto snappedAnchor = free ? anchor.start + beatDelta : snap (anchor.start + beatDelta);
    const auto anchorEnd = anchor.start + anchor.length;
    const auto minimum = free ? freeMinimum : step;

    for (auto& note : page->editClip.notes)
    {
        if (! isSelected (note.editorTag))
            continue;
        const auto* r = findSnapshot (note.editorTag);
        if (r == nullptr)
            continue;
        if (dragMode == dragMove)
        {
            note.start = juce::jmax (snappedAnchor - anchor.start + r->start, 0.0);
            const auto row = geo.rowOfPitch (r->pitch);
            // A pitch without a row in the list keeps its pitch and moves in time only.
            if (row >= 0 && listLength > 0)
            {
                const auto newRow = row + rowDelta;
                if (! patternMode)
                    note.pitch = dragRows[(size_t) juce::jlimit (0, rowCount - 1, newRow)];
                else if (movable (r->pitch))
                    note.pitch = dragRows[(size_t) juce::jlimit (0, juce::jmax (listLength - 3, 0), newRow)];
            }
        }
        else if (dragMode == dragEnd)
        {
            // The anchor's end is snapped, and its change is added to each selected length. With a
            // step of 0.25, an end at 2.0 dragged by 0.3 snaps to 2.25, so each length grows by
            // 0.25, and none falls below the minimum.
            auto e = anchorEnd + beatDelta;
            if (! free)
                e = snap (e);
            note.length = juce::jmax (e - anchorEnd + r->length, minimum);
        }
        else if (dragMode == dragStart)
        {
            const auto shift = free ? beatDelta : snap (anchor.start + beatDelta) - anchor.start;
            // The end stays fixed while the start moves. A note from 1.0 to 2.0 shifted by 1.5 at
            // a step of 0.25 stops at 1.75 with length 0.25; one pushed before beat 0 starts at 0
            // and reaches to its old end.
            const auto end = r->start + r->length;
            if (r->start + shift < 0.0)
            {
                note.start = 0.0;
                note.length = end;
            }
            else
            {
                note.start = juce::jmin (end - minimum, r->start + shift);
                note.length = end - note.start;
            }
        }
    }

    if (const auto* a = noteById (anchorId))
    {
        // Sounds the anchor only when its pitch differs from the last one sounded, not on each
        // mouse event.
        if (dragMode == dragMove && ! patternMode && v.audition && a->pitch != lastPreviewPitch)
        {
            preview (a->pitch, 100.0f);
            lastPreviewPitch = a->pitch;
        }
        v.hoverStart = a->start;
        v.hoverEnd = a->start + a->length;
    }
    page->commitEdit (false);
}

// Moves one node between its neighbours. Its index stays valid during the drag because the node
// can never pass another one.
void PianoRoll::dragNodeTo (juce::Point<float> p, bool free)
{
    auto* note = editNoteById (dragNodeNoteId);
    if (note == nullptr || dragNodeIndex < 0 || dragNodeIndex >= (int) note->slide.size())
        return;
    const auto& v = page->view;
    auto offset = beatAt (p.x) - note->start;
    if (! free)
    {
        // Snaps on the clip's grid, not on distances from the note's start, and only when the grid
        // line is within 5 px of the pointer; elsewhere the node follows the pointer freely.
        const auto snapped = snap (note->start + offset) - note->start;
        if (std::abs ((float) xOfBeat (note->start + snapped) - p.x) <= 5.0f)
            offset = snapped;
    }
    const auto k = (size_t) dragNodeIndex;
    const auto lo = k > 0 ? note->slide[k - 1].beat : 0.0;
    const auto hi = k + 1 < note->slide.size() ? note->slide[k + 1].beat : note->length;
    // The upper limit is raised to lo if it lies below it, as jlimit needs an ordered range; a
    // node left behind the end of a shortened note can cause that.
    offset = juce::jlimit (lo, juce::jmax (lo, hi), offset);
    // Holds y inside the roll, so a pointer far outside does not send the value running;
    // autoScroll then brings further rows into reach.
    const auto y = juce::jlimit (35.0f, juce::jmax ((float) getHeight() - 1.0f, 35.0f), p.y);
    auto value = (noteCentreY (*note) - y) / v.rowHeight;
    if (! free)
        value = std::round (value);
    note = editNoteById (dragNodeNoteId);
    note->slide[k] = { offset, clampNodeValue (value, note->pitch) };
    page->commitEdit (false);
}

//==============================================================================
void PianoRoll::mouseUp (const juce::MouseEvent& e)
{
    if (page == nullptr)
        return;
    auto& v = page->view;
    const auto mode = dragMode;
    // Cleared before the commits below, so the final write-back runs with no gesture marked as
    // running.
    dragMode = dragNone;
    if (mode == dragPan)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    lastPreviewPitch = -1;
    verticalLimit = 0;

    switch (mode)
    {
        case dragNone:
            return;
        case dragSelectBand:
            releaseBand (moved, e.position.x);
            break;
        case dragZoomBand:
            // A band of 6 px or less in either direction changes nothing. Both beats are read
            // before the zoom is written, since beatAt depends on it, and both rows before the row
            // height. A band of 4 beats over an 800 px note area gives 200 px per beat.
            if (band.getWidth() > 6.0f && band.getHeight() > 6.0f)
            {
                const auto b0 = beatAt (band.getX()), b1 = beatAt (band.getRight());
                v.zoom = juce::jlimit (0.01, 2000.0, ((double) getWidth() - pianoRollEditingKeysW) / juce::jmax (b1 - b0, 0.05));
                v.scrollBeat = b0;
                const auto top = rowAt (band.getY()), bottom = rowAt (band.getBottom());
                v.rowHeight = juce::jlimit (5.0f, 40.0f, ((float) getHeight() - pianoRollEditingRulerH) / (float) juce::jmax (bottom - top + 1, 1));
                v.scrollRow = (float) juce::jmax (top, 0);
            }
            break;
        case dragPan:
        case dragZoomDrag:
        case dragGrid:
            break;
        // Committed even without movement, because the press itself may have added or changed a
        // node.
        case dragNode:
            page->commitEdit (true);
            break;
        default:
            // Note, marker and cursor drags end here. A plain click on a note reduces a multiple
            // selection to that note, which mouseDown could not do without knowing whether a drag
            // would follow.
            if (moved)
                page->commitEdit (true);
            else if (mode == dragMove && ! e.mods.isShiftDown() && anchorId != 0)
                v.selectedIds = { anchorId };
            if (const auto* a = noteById (anchorId))
            {
                v.newNoteLength = a->length;
                v.newNoteVelocity = a->attributes[(size_t) ClipAdv::velocityRow];
            }
            v.hoverStart = v.hoverEnd = -1.0;
            break;
    }
    repaint();
}

// Without movement the press counts as a click: it clears the selection and range and places the
// cursor. Otherwise the band selects the notes it touches or, if it touches none, becomes a time
// range.
void PianoRoll::releaseBand (bool bandMoved, float x)
{
    auto& v = page->view;
    if (! bandMoved)
    {
        v.selectedIds.clear();
        v.rangeStart = v.rangeEnd = -1.0;
        v.cursorBeat = juce::jmax (snap (beatAt (x)), 0.0);
        return;
    }
    if (! additive)
        v.selectedIds.clear();
    auto any = false;
    auto& geo = currentGeometry();
    for (const auto& note : page->editClip.notes)
    {
        const auto r = geo.noteRect (note);
        if (r.isEmpty() || ! r.intersects (band))
            continue;
        any = true;
        if (! v.isSelected (note.editorTag))
            v.selectedIds.push_back (note.editorTag);
    }
    if (any)
    {
        v.rangeStart = v.rangeEnd = -1.0;
        return;
    }
    // Both sides go to the nearest grid line: with a step of 0.25, a band from 1.1 to 1.9 becomes
    // the range 1.0 to 2.0. If both land on the same line, no range is set.
    const auto a = snap (beatAt (band.getX())), b = snap (beatAt (band.getRight()));
    if (b > a)
    {
        v.rangeStart = juce::jmax (a, 0.0);
        v.rangeEnd = b;
        v.cursorBeat = b;
    }
}

// Deletes the node or note under the pointer, nodes first while node editing is on.
void PianoRoll::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (page == nullptr)
        return;
    const auto p = e.position;
    if (p.x < pianoRollEditingKeysW || p.x >= (float) getWidth() || p.y < pianoRollEditingRulerH || p.y >= (float) getHeight() || e.mods.isPopupMenu())
        return;
    auto& v = page->view;
    auto& notes = page->editClip.notes;

    if (v.editNodes)
    {
        const auto nodeHit = nodeAt (p);
        if (nodeHit.index >= 0)
        {
            auto& slide = notes[(size_t) nodeHit.index].slide;
            if (nodeHit.node >= 0 && nodeHit.node < (int) slide.size())
                slide.erase (slide.begin() + nodeHit.node);
            // Erasing shifts the later nodes, so the remembered index could point at a different
            // one; both are reset.
            dragNodeNoteId = 0;
            dragNodeIndex = -1;
            page->commitEdit (true);
            repaint();
            return;
        }
        // A double-click on a curve stops here, so it does not delete a note beneath it.
        if (curveNoteAt (p) >= 0)
            return;
    }

    const auto hit = noteAt (p);
    if (hit.index < 0)
        return;
    const auto id = notes[(size_t) hit.index].editorTag;
    // The first click made this note, so the double-click leaves it in place; a later one can
    // delete it.
    if (id == justAddedId)
    {
        justAddedId = 0;
        return;
    }
    // The id was read before this erase, which shifts the later notes; it must leave the selection
    // too, or the selection would name a note that is gone.
    notes.erase (notes.begin() + hit.index);
    v.selectedIds.erase (std::remove (v.selectedIds.begin(), v.selectedIds.end(), id), v.selectedIds.end());
    page->commitEdit (true);
    repaint();
}

//==============================================================================
void PianoRoll::updateHover (juce::Point<float> p)
{
    auto& v = page->view;
    const auto& clip = page->editClip;
    const auto inArea = p.x >= pianoRollEditingKeysW && p.y >= pianoRollEditingRulerH && p.x < (float) getWidth() && p.y < (float) getHeight();
    const auto hit = inArea ? noteAt (p) : PianoRollGeometry::Hit {};
    const auto id = hit.index >= 0 ? clip.notes[(size_t) hit.index].editorTag : 0;
    // Repaints only when the note or the part under the pointer changes, not on each move.
    if (inArea && (id != hoverId || hit.part != hoverPart))
    {
        hoverId = id;
        hoverPart = hit.part;
        if (hit.index >= 0)
        {
            v.hoverStart = clip.notes[(size_t) hit.index].start;
            v.hoverEnd = v.hoverStart + clip.notes[(size_t) hit.index].length;
        }
        else
            v.hoverStart = v.hoverEnd = -1.0;
        repaint();
    }

    auto nextCursor = juce::MouseCursor::NormalCursor;
    // The reaches match those in mouseDown; change both together, or the cursor will promise a
    // grab that the press does not make.
    const auto near = [&p, this] (double beat, float reach) { return std::abs ((float) xOfBeat (beat) - p.x) <= reach; };
    if (v.editNodes && inArea && nodeAt (p).index >= 0)
        nextCursor = juce::MouseCursor::UpDownLeftRightResizeCursor;
    else if (hit.part == PianoRollGeometry::Part::startEdge || hit.part == PianoRollGeometry::Part::endEdge)
        nextCursor = juce::MouseCursor::LeftRightResizeCursor;
    else if (hit.index < 0)
    {
        if (p.x >= pianoRollEditingKeysW && p.y >= 18.0f && p.y <= 33.0f
            && (near (clip.start, 7.0f) || near (clip.end, 7.0f) || near (clip.offset, 6.0f)))
            nextCursor = juce::MouseCursor::LeftRightResizeCursor;
        else if (isGridBox (p))
            nextCursor = juce::MouseCursor::UpDownResizeCursor;
    }
    setMouseCursor (nextCursor);
}

void PianoRoll::mouseMove (const juce::MouseEvent& e)
{
    if (page != nullptr)
        updateHover (e.position);
}

void PianoRoll::mouseExit (const juce::MouseEvent&)
{
    // During a drag, hoverStart and hoverEnd follow the held note, so leaving the roll must not
    // clear them.
    if (page == nullptr || dragMode != dragNone)
        return;
    hoverId = 0;
    hoverPart = PianoRollGeometry::Part::none;
    page->view.hoverStart = page->view.hoverEnd = -1.0;
    repaint();
}

//==============================================================================
bool PianoRoll::keyPressed (const juce::KeyPress& key)
{
    if (page == nullptr)
        return false;
    if (const auto command = NoteEditCommands::commandForKey (key); command != 0)
    {
        page->runEditCommand (command);
        return true;
    }

    const auto code = key.getKeyCode();
    const auto left = code == juce::KeyPress::leftKey, rightKey = code == juce::KeyPress::rightKey;
    const auto up = code == juce::KeyPress::upKey, down = code == juce::KeyPress::downKey;
    if (! (left || rightKey || up || down))
        return false;
    const auto selected = page->selectedNoteIndices();
    if (selected.empty())
        return false;

    auto& notes = page->editClip.notes;
    const auto step = page->view.gridBeats();
    const auto shift = key.getModifiers().isShiftDown();
    for (const auto i : selected)
    {
        auto& n = notes[(size_t) i];
        if (left)
        {
            // Shift changes the length in place of the start. Shortening stops at one grid step,
            // so with a step of 0.25 a length of 0.3 becomes 0.25.
            if (shift)
                n.length = juce::jmax (n.length - step, step);
            else
                n.start = juce::jmax (n.start - step, 0.0);
        }
        else if (rightKey)
        {
            if (shift)
                n.length += step;
            else
                n.start += step;
        }
        else
        {
            // One row per key press, or twelve with Shift. Clip notes stay within 0 to 127 and
            // steps within 36 to 82, while control rows keep their place.
            const auto d = (up ? 1 : -1) * (shift ? 12 : 1);
            if (! patternMode)
                n.pitch = juce::jlimit (0, 127, n.pitch + d);
            else if (! ArpAdv::isControlRow (n.pitch))
                n.pitch = juce::jlimit (36, 82, n.pitch + d);
        }
    }
    // Only a single selected note is sounded; a larger selection moves silently.
    if (page->view.audition && selected.size() == 1)
        preview (notes[(size_t) selected.front()].pitch, 100.0f);
    page->commitEdit (true);
    repaint();
    return true;
}

//==============================================================================
void PianoRoll::autoScroll (double nowMs)
{
    if (page == nullptr)
        return;
    int direction = 0;
    if (dragMode == dragMove)
        direction = verticalLimit;
    else if (dragMode == dragNode)
        direction = lastPos.y < 36.0f ? -1 : (lastPos.y > (float) getHeight() - 2.0f ? 1 : 0);
    else
    {
        // A negative time means no scroll is under way, so the next hold at an edge scrolls at
        // once without waiting 100 ms.
        lastScrollMs = -1.0;
        return;
    }
    if (direction == 0)
    {
        lastScrollMs = -1.0;
        return;
    }
    if (lastScrollMs >= 0.0 && nowMs - lastScrollMs < 100.0)
        return;
    lastScrollMs = nowMs;

    auto& v = page->view;
    auto& geo = currentGeometry();
    const auto before = v.scrollRow;
    // Goes to a whole row first, so each step ends with a row aligned to the top.
    v.scrollRow = std::round (v.scrollRow);
    const auto usable = (float) getHeight() - pianoRollEditingRulerH - (patternMode ? 2.0f * v.rowHeight : 0.0f);
    const auto visible = juce::jmax ((int) (usable / v.rowHeight), 0);
    const auto wanted = v.scrollRow + (float) direction;
    // Stops when the last scrolling row is in view: with 128 rows and 30 visible the highest
    // scroll is 98.
    v.scrollRow = wanted < 0.0f ? 0.0f : juce::jmin (wanted, (float) juce::jmax (geo.scrollingRows() - visible, 0));
    // The pointer has not moved, but the row under it has, so the drag is applied again at the
    // last position. For notes this also refreshes verticalLimit for the next step.
    if (v.scrollRow != before)
    {
        if (dragMode == dragMove)
            dragNotes (lastPos, freeDrag);
        else
            dragNodeTo (lastPos, freeDrag);
        repaint();
    }
}
