#pragma once

#include <array>

#include "ui/pages/clip/PianoRollGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ClipBank;
class ClipPage;
class PreviewPlayer;

/**
    The piano roll of a clip page: the edited clip's notes as rectangles on pitch rows (clip
    mode) or step rows with the pinned Accent and Strum rows (pattern mode) against beats,
    with the ruler, the keyboard strip and the corner boxes.

    The page owns the roll and the view state it shares with the lane view; the roll reads
    the page's working copy and the clip bank's published play positions. Message thread
    only.
*/
class PianoRoll : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** The running gesture; the page never re-reads the clip while it is not none. */
    enum DragModes
    {
        dragNone = 0,
        dragMove,
        dragStart,
        dragEnd,
        dragSelectBand,
        dragZoomBand,
        dragNode,
        dragMarker,
        dragOther,
        dragPan,
        dragZoomDrag,
        dragStartMarker,
        dragEndMarker,
        dragOffsetMarker,
        dragGrid,
        dragCursor
    };

    PianoRoll (const ClipBank& clips, PreviewPlayer& preview, bool patternMode);
    ~PianoRoll() override;

    /** Ties the roll to its page (the page's constructor calls it). */
    void setPage (ClipPage& page);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // Editing (PianoRollEditing.cpp)
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** Fits the view to the edited clip; stays pending until the note area is larger than
        10 x 10 px (resized retries). */
    void fitView();
    /** One auto-scroll step of a note or node drag held against the top or bottom row: at
        most one row per 100 ms (nowMs on the frame clock's high-resolution time), the
        dragged notes or node following. */
    void autoScroll (double nowMs);
    /** Applies pointer p to the running move or resize (recomputed from the press snapshot). */
    void dragNotes (juce::Point<float> p, bool free);
    /** Applies pointer p to the running node drag. */
    void dragNodeTo (juce::Point<float> p, bool free);

    //==============================================================================
    // Menus (PianoRollMenus.cpp): builders, handlers and the show functions that join them.
    juce::PopupMenu buildNoteMenu() const;
    juce::PopupMenu buildEmptyMenu() const;
    juce::PopupMenu buildGridMenu() const;
    juce::PopupMenu buildMarkerMenu() const;
    static juce::PopupMenu buildNodeMenu();
    void handleCommandMenuResult (int result);
    void handleGridMenuResult (int result);
    void handleMarkerMenuResult (int result);
    void handleNodeMenuResult (int result, int noteId, int node);
    /** The node menu's action on one note's slide: 1 deletes node (a slide never keeps a
        single node), 2 resets its value to 0; invalid nodes are ignored. */
    static void applyNodeMenu (ClipAdv::Note& note, int result, int node);
    void showNoteMenu();
    void showEmptyMenu();
    void showGridMenu();
    void showMarkerMenu();
    void showNodeMenu (int noteId, int node);

    /** One wheel step (the handler's logic, for callers without a mouse event). */
    void wheel (juce::Point<float> position, float deltaX, float deltaY, juce::ModifierKeys mods);

    //==============================================================================
    // Coordinates (pixels in the roll); the row list follows the page's clip and switches.
    double xOfBeat (double beat) const noexcept { return geometry.xOfBeat (beat); }
    double beatAt (double x) const noexcept { return geometry.beatAt (x); }
    const std::vector<int>& rows();
    int rowOfPitch (int pitch);
    float rowTop (int row);
    int rowAt (float y);
    int pitchAt (float y);
    juce::Rectangle<float> noteRect (const ClipAdv::Note& note);
    PianoRollGeometry::Hit noteAt (juce::Point<float> p);
    float noteCentreY (const ClipAdv::Note& note);
    juce::Point<float> nodePoint (const ClipAdv::Note& note, int node);
    PianoRollGeometry::NodeHit nodeAt (juce::Point<float> p);
    int curveNoteAt (juce::Point<float> p);
    void clampView();

    /** The geometry with the row list of the page's clip as it is now. */
    PianoRollGeometry& currentGeometry();

    //==============================================================================
    // Read-out texts

    /** bar.beat.sixteenth, each from 1, after rounding max(beat, 0) to a quarter beat. */
    static juce::String positionText (double beat);
    /** A node's value: "+1.50 st", "-2.00 st", "0.00 st". */
    static juce::String nodeValueText (float semitones);
    /** The read-out of a note: "C3 2.1.3 - 2.2.1", or "Step 3 1.1.1 - 1.2.1" for a step. */
    juce::String noteReadout (const ClipAdv::Note& note) const;
    /** The name of grid division index (clamped): "1/1" .. "1/64". */
    static juce::String gridName (int index);

    //==============================================================================
    /** The running drag (DragModes), dragNone = none. */
    int dragMode = dragNone;
    /** Id of the note a move or resize holds, 0 = none. */
    int anchorId = 0;
    /** Id of the hovered note and the part under the pointer. */
    int hoverId = 0;
    PianoRollGeometry::Part hoverPart = PianoRollGeometry::Part::none;
    /** The band of a band selection or band zoom, in roll pixels. */
    juce::Rectangle<float> band;
    /** The node being dragged: note id and node index (-1 = none). */
    int dragNodeNoteId = 0, dragNodeIndex = -1;
    /** A fit still to be done once the roll has a usable size. */
    bool fitPending = true;
    /** The note made by the first click of a possible double-click, 0 = none. */
    int justAddedId = 0;

    const ClipBank& clips;
    PreviewPlayer& previewPlayer;
    const bool patternMode;

private:
    void updateRows();
    void paintRows (juce::Graphics&, float areaBottom);
    void paintGrid (juce::Graphics&, float areaBottom);
    /** What lies under the notes: rows, grid, the shade outside the clip, the time range and
        the selection's span. */
    void paintBackground (juce::Graphics&, juce::Rectangle<float> area, float areaBottom);
    void paintBackgroundLayers (juce::Graphics&, juce::Rectangle<float> area, float areaBottom, bool range, bool span,
                                double spanFirst, double spanLast);
    juce::Colour rowFill (int pitch) const;
    void paintNotes (juce::Graphics&, juce::Rectangle<float> area);
    void paintCurves (juce::Graphics&, juce::Rectangle<float> area);
    void paintRecording (juce::Graphics&);
    void paintReadout (juce::Graphics&);
    void paintFocusSign (juce::Graphics&);
    void paintPinned (juce::Graphics&);
    void paintRuler (juce::Graphics&);
    void paintKeys (juce::Graphics&);
    void paintCorner (juce::Graphics&);
    const ClipAdv::Note* noteById (int id) const;
    ClipAdv::Note* editNoteById (int id);
    void addNoteAt (juce::Point<float> p);
    bool pressNodes (const juce::MouseEvent& e);
    void startNoteDrag (int id, int mode, juce::Point<float> p);
    void releaseBand (bool moved, float x);
    void updateHover (juce::Point<float> p);
    void preview (int pitch, float velocity);
    double snap (double beat) const;
    /** Selection test during a paint (the selection sorted once per paint). */
    bool isSelectedNow (int id) const;

    ClipPage* page = nullptr;
    PianoRollViewport ownView;
    PianoRollGeometry geometry;
    std::vector<int> rowScratch;
    std::vector<int> sortedSelection;

    /** The kept background: what it shows (view, rows, size, scale) and its device pixels.
        A picture is kept once two paints in a row show it, so a view that changes every
        frame (scrolling, zooming) paints directly and does not pay for the copy. */
    struct BackgroundKey
    {
        std::array<double, 16> view {};
        juce::Rectangle<int> deviceBox;
        float scale = 0.0f;
        bool operator== (const BackgroundKey&) const = default;
    };
    BackgroundKey keptKey, lastKey;
    juce::Image keptBackground;


    // The running gesture.
    juce::Point<float> pressPos, lastPos;
    bool moved = false, freeDrag = false, additive = false;
    int pressRow = 0, pressGrid = 0;
    double pressScrollBeat = 0.0, pressZoom = 1.0, pressBeat = 0.0;
    float pressScrollRow = 0.0f, pressRowHeight = 12.0f;
    /** The notes at the press, and (tag, index) pairs into it sorted by tag. */
    std::vector<ClipAdv::Note> snapshot;
    std::vector<std::pair<int, int>> snapshotTags;
    std::vector<int> dragRows;
    int lastPreviewPitch = -1;
    /** The edge the last move step was held at: -1 top, +1 bottom, 0 none. */
    int verticalLimit = 0;
    double lastScrollMs = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRoll)
};
