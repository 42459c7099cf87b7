#pragma once

#include "ui/pages/clip/PianoRollGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;
class ClipPage;

/**
    The piano roll of a clip page: the edited clip's notes as rectangles on pitch rows (clip
    mode) or step rows with the pinned Accent and Strum rows (pattern mode) against beats,
    with the ruler, the keyboard strip and the corner boxes.

    The page owns the roll and the view state it shares with the lane view; the roll reads
    the page's working copy and the processor's published play positions. Message thread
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
        dragOther
    };

    PianoRoll (TavrinAudioProcessor& processor, bool patternMode);
    ~PianoRoll() override;

    /** Ties the roll to its page (the page's constructor calls it). */
    void setPage (ClipPage& page);

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Fits the view to the edited clip; stays pending until the note area is larger than
        10 x 10 px (resized retries). */
    void fitView();
    /** Scrolls during a drag that presses against an edge; comes with the roll's editing. */
    void autoScroll (double /*nowMs*/) {}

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

    TavrinAudioProcessor& processor;
    const bool patternMode;

private:
    void updateRows();
    void paintRows (juce::Graphics&, float areaBottom);
    void paintGrid (juce::Graphics&, float areaBottom);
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
    /** Selection test during a paint (the selection sorted once per paint). */
    bool isSelectedNow (int id) const;

    ClipPage* page = nullptr;
    PianoRollViewport ownView;
    PianoRollGeometry geometry;
    std::vector<int> rowScratch;
    std::vector<int> sortedSelection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRoll)
};
