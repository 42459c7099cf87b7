#pragma once

#include "sequencer/clip/ClipAdv.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <vector>

/** The part of a clip page's view that maps beats and rows to pixels: horizontal zoom
    (pixels per beat), the beat at the note area's left edge, the row height and the
    (fractional) row at the note area's top. The page's view state extends it. */
struct PianoRollViewport
{
    double zoom = 120.0;
    double scrollBeat = 0.0;
    float rowHeight = 12.0f;
    float scrollRow = 0.0f;
};

/**
    The piano roll's geometry: the row list, the mapping between beats, rows and pixels,
    hit tests, the view clamp, the fit and the wheel.

    A plain helper over a viewport it does not own, the roll's size and its row list (top
    to bottom). The keyboard strip is the left 48 px, the ruler the top 34 px; in pattern
    mode the two last rows (Accent and Strum) are pinned to the bottom edge. Message thread
    only; nothing here allocates once the row list has its capacity.
*/
class PianoRollGeometry
{
public:
    static constexpr float keysWidth = 48.0f;
    static constexpr float rulerHeight = 34.0f;

    /** Which part of a note a point hits. */
    enum class Part { none, body, startEdge, endEdge };
    struct Hit
    {
        int index = -1;
        Part part = Part::none;
    };
    struct NodeHit
    {
        int index = -1;
        int node = -1;
    };

    PianoRollGeometry (PianoRollViewport& view, bool patternMode) noexcept;

    /** Points the geometry at another viewport. */
    void setViewport (PianoRollViewport& view) noexcept { viewport = &view; }
    PianoRollViewport& view() const noexcept { return *viewport; }

    void setSize (float width, float height) noexcept;
    float getWidth() const noexcept { return width; }
    float getHeight() const noexcept { return height; }
    bool isPatternMode() const noexcept { return patternMode; }

    //==============================================================================
    // Rows

    /** Builds the row list, top to bottom, into out (its capacity is reused).
        Clip mode: 127..0, or with fold the used pitches (and with a scale, scaleIndex >= 1,
        the scale's pitches an octave around them, 84..48 without notes); an empty list is
        the single row 60. Pattern mode: steps 82..36 (with fold and step notes only the
        steps that carry one), then Accent (2) and Strum (1). */
    static void buildRows (std::vector<int>& out, bool patternMode, bool fold, int scaleIndex,
                           const std::function<bool (int)>& inScale, const std::vector<ClipAdv::Note>& notes);

    /** Takes a row list (top to bottom, pitches 0..127). */
    void setRows (const std::vector<int>& rows);
    const std::vector<int>& rows() const noexcept { return rowList; }
    /** Rows that scroll: every row in clip mode, all but the pinned two in pattern mode. */
    int scrollingRows() const noexcept;
    /** The roll's height, at least 34. */
    float bottom() const noexcept;
    /** The top of the pinned rows (pattern mode); the bottom in clip mode. */
    float pinnedTop() const noexcept;
    /** Index of pitch in the row list, -1 when it has no row. */
    int rowOfPitch (int pitch) const noexcept;
    float rowTop (int row) const noexcept;
    /** The row under y; in clip mode it may lie outside the list. */
    int rowAt (float y) const noexcept;
    /** The pitch of the row under y, clamped to the list. */
    int pitchAt (float y) const noexcept;

    //==============================================================================
    // Beats and notes

    double xOfBeat (double beat) const noexcept { return keysWidth + (beat - viewport->scrollBeat) * viewport->zoom; }
    double beatAt (double x) const noexcept { return (x - keysWidth) / viewport->zoom + viewport->scrollBeat; }

    /** Empty when the pitch has no row; at least 3 px wide. */
    juce::Rectangle<float> noteRect (const ClipAdv::Note& note) const noexcept;
    float noteCentreY (const ClipAdv::Note& note) const noexcept;
    /** The last note of the list whose rectangle holds p, and the part hit. */
    Hit noteAt (const std::vector<ClipAdv::Note>& notes, juce::Point<float> p) const noexcept;
    /** The edge zone of a note w px wide: clamp(w / 4, 3, 8). */
    static float edgeZone (float w) noexcept;

    /** A slide node's point; node -1 is the note's implicit start point. */
    juce::Point<float> nodePoint (const ClipAdv::Note& note, int node) const noexcept;
    /** The slide's value in semitones offset beats after the note's start. */
    static float curveValue (const ClipAdv::Note& note, double offset) noexcept;
    /** The last node (notes and nodes from last to first) closer than 7 px. */
    NodeHit nodeAt (const std::vector<ClipAdv::Note>& notes, juce::Point<float> p) const noexcept;
    /** Among the notes spanning the beat under p, the one whose curve is vertically nearest. */
    int curveNoteAt (const std::vector<ClipAdv::Note>& notes, juce::Point<float> p) const noexcept;

    //==============================================================================
    // View

    /** Keeps zoom within vw / max(end, 4) .. 2000 and the left beat within the clip. */
    void clampView (double clipEnd) noexcept;
    /** Fits the view to the clip; false (still pending) while the note area is 10 px or
        less in either direction. */
    bool fit (const ClipAdv::Clip& clip) noexcept;
    /** One wheel step of d at (x, y): zoom over the ruler or with Ctrl, row zoom with Alt,
        sideways with Shift or a sideways wheel, else vertical scroll. */
    void wheel (float x, float y, float d, bool ctrl, bool alt, bool sideways, double clipEnd) noexcept;

private:
    bool isPinnedRow (int row) const noexcept { return patternMode && row >= scrollingRows(); }

    PianoRollViewport* viewport;
    bool patternMode;
    float width = 0.0f, height = 0.0f;
    std::vector<int> rowList;
    std::array<int, 128> rowIndex {};
};
