#pragma once

#include "engine/mod/LfoPath.h"
#include "engine/mod/ShapePoint.h"
#include "ui/pages/mod/LfoChaosView.h"
#include "ui/FrameTimer.h"
#include "ui/widgets/ParamWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <deque>
#include <functional>
#include <vector>

class TavrinAudioProcessor;

/**
    The display and mouse editor of one LFO. In the "Normal" mode it edits the drawn shape:
    points dragged (the end points only vertically, inner points between their neighbours),
    diamonds that bend segments, a rubber band and Ctrl clicks to select points for a group
    drag, Alt snapping to the LFO's grid, double-click to add or remove a point, and grid
    painting of steps and ramps (tools 1 to 3, or Shift with the point tool). A right press
    opens the point menu (LfoPointMenu): the Shift function, bus links, loopback point,
    removal and flips.

    It keeps working copies of the LFO's point list and path and hands every edit to the
    processor at once (LfoShapeState::setShape); the frame callback reloads the processor's normalised
    copy when its shape version changed and no drag holds the copy.

    In the "Path" mode it shows and edits the LFO's closed path (LfoPathView, LfoPathEdit):
    points dragged (Shift snaps), double-click to add or remove, clicks on segments to move
    or toggle gaps. The chaos modes show a preview orbit and the voice's trail
    (LfoChaosView), "S&H" a scrolling history of the output (LfoShView). The frame callback
    (LfoAnimation) feeds the trails and the history from the engine's read-outs.

    Owned by each LFO section and by the LFO editor window; ticked by the frame clock.
    Message thread only.
*/
class LfoEditor : public juce::Component,
                  public FrameTimer
{
public:
    explicit LfoEditor (TavrinAudioProcessor& processor);
    ~LfoEditor() override;

    //==============================================================================
    /** [message] Re-reads the LFO's points, path and mode from the processor; repaints. */
    void reload();
    /** [message] Shows LFO index (0..14) and reloads. */
    void setLfo (int index);
    /** [message] Tool 0 edits points; 1..3 paint flat steps, rising or falling ramps. */
    void setTool (int t);
    /** [message] The LFO's mode parameter as an int: 0 Normal, 1 Path, 2/3 Chaos, 4 S&H. */
    int readLfoType() const;
    /** [message] Hands the working points to the processor and repaints. Leaves
        shapeVersionSeen, so the next frame without a drag reloads the normalised list. */
    void commitShape();
    /** [message] Hands the working path to the processor, takes its shape version (so no
        reload follows), renders the path tables and repaints. */
    void commitPath();
    /** [message] Gap mode 0 (closed), 1 (one gap that clicks move) or 2 (clicks toggle
        gaps); other values are clamped. Adjusts the gap list, commits and calls
        onGapModeChanged. */
    void setGapMode (int mode);
    /** [message] The LFO's rate in cycles per second, unmodulated: the synced note length at
        the engine's tempo, else "Rate". */
    double currentRateHz() const;
    /** The output axis the path and chaos views name: "lfo" + n + "Axis" as 0..2. */
    int outputAxis() const;
    /** The LFO's present output 0..1 in the newest voice, 0 while no voice sounds. */
    float liveOutput() const noexcept;

    //==============================================================================
    /** Grid columns (1..64) and rows (1..32) of the LFO, from "lfoGridX" / "lfoGridY". */
    int gridColumns() const;
    int gridRows() const;
    /** What Shift paints (0 Flat, 1 Ramp Up, 2 Ramp Down), from "uiLfoShiftFn". */
    int shiftFunction() const;
    void setShiftFunction (int f);

    /** The plot: left 14, top 12, width and height never below 0. */
    juce::Rectangle<float> plotArea() const noexcept;
    /** True when the plot has a width and a height: mouse edits need both. */
    bool hasPlot() const noexcept;
    juce::Point<float> toScreen (float x, float y) const noexcept;
    /** The shape position under a mouse position, clamped to 0..1; on the grid when snap. */
    juce::Point<float> toShape (juce::Point<float> mouse, bool snap) const;

    /** Path mode: the first path point less than 9 px from the mouse, else -1. */
    int pathPointAt (juce::Point<float> mouse) const;
    /** Path mode: the segment whose curve passes closest to the mouse, if closer than 9 px,
        else -1. */
    int segmentAt (juce::Point<float> mouse) const;

    /** Chaos modes: computes the 4000-point preview orbit for a mode and amount. */
    void buildChaosPreview (int mode, float amount);
    /** S&H: advances the history by seconds (nothing for <= 0) and writes value (0..1, or -1
        when not live) into the newest column and every column scrolled in. */
    void pushShSample (double seconds, float value, bool live);
    /** S&H: seconds the 1600 history columns span: 8 x "lfoView" (1..16) / rate, in
        0.05 .. 600. */
    double shWindowSeconds() const;

    /** The first point within 8 px of the mouse, else -1. */
    int pointAt (juce::Point<float> mouse) const;
    /** The curve handle of segment i, on screen. */
    juce::Point<float> curveHandlePosition (int segment) const;
    /** True when segment i is wide and high enough (0.01) to show a handle. */
    bool hasCurveHandle (int segment) const;
    /** The first segment whose handle lies within 7 px of the mouse, else -1. */
    int curveHandleAt (juce::Point<float> mouse) const;
    /** Where the playhead of the drawn shape sits at a phase 0..1, in pixels. */
    juce::Point<float> playheadFor (float phase) const;

    /** Paints the grid column under the mouse with the current tool, filling the columns a
        fast stroke skipped. */
    void paintAt (juce::Point<float> mouse);
    /** Paints one column and commits. */
    void paintCell (int column, float value);

    //==============================================================================
    /** [message] Opens the point menu for a point, a curve handle's segment (curveOnly) or
        empty space (-1). */
    void showPointMenu (int index, bool curveOnly);
    /** [message] Links the point's y (target 0), x (1) or curve (2) to bus 1..5, feeding a
        free bus from source first (a new matrix slot of amount 0.25); bus 0 unlinks.
        Returns whether the point changed. */
    bool linkPointToBus (int index, int target, int bus, int source);
    void setLoopPoint (int index);
    void removeSelectedPoints();
    void flip (bool vertical);

    //==============================================================================
    /** Bus k's destination, first source, range and value (see LfoBuses). */
    int busDestination (int bus) const;
    int busSource (int bus) const;
    float busValue (int bus) const;
    /** True when some point follows a bus. */
    bool hasLinkedPoints() const noexcept;
    /** The points with the buses' present values applied (a copy when nothing is linked). */
    std::vector<Mod::ShapePoint> effectivePoints() const;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** Reloads on a new shape version, follows the mode, moves the playhead and repaints in
        full only when something drawn changed. */
    void timerCallback() override;

    //==============================================================================
    int shapeVersionSeen = 0;
    int lastToggledGap = -1;
    std::function<void()> onGapModeChanged;
    int gapMode = 0;
    LfoPath path;
    std::vector<float> pathTableX, pathTableY;
    int draggedPathPoint = -1;
    int hoveredPathPoint = -1;
    std::deque<juce::Point<float>> pathTrail;   ///< unit positions, oldest first

    static constexpr int shColumns = 1600;
    std::vector<float> shHistory;               ///< output 0..1 per column, -1 = no voice
    int shWriteIndex = 0;                       ///< the newest column
    double shScroll = 0.0;                      ///< elapsed fraction of the newest column
    int shReadPos = 0;                          ///< next engine ring sample to take (S&H)

    int chaosResetSeen = 0;                     ///< the last trail reset count seen
    int chaosReadPos = 0;                       ///< next engine ring sample to take (chaos)
    double chaosDrain = 0.0;                    ///< entries still to drop, fractional
    std::deque<juce::Point<float>> chaosTrail;  ///< attractor unit points, oldest first
    int previewMode = -1;                       ///< mode of chaosPreviewPath, -1 = none
    float previewAmount = -1.0f;
    juce::Path chaosPreviewPath;                ///< unit coordinates, y downwards
    int previewVersion = 0;                     ///< counts preview rebuilds
    mutable LfoChaosView::GlowLayers chaosGlow; ///< theme 3's glow of the preview, cached
    double secondsSinceAmountChange = 10.0;
    float colourPhase = 0.0f;                   ///< slow colour drift 0..1

    int lfoType = 0;
    int lastPaintCell = -1;
    float lastPaintValue = 0.0f;
    int tool = 0;
    std::vector<int> selection;
    bool rubberBandActive = false;
    bool shiftPainting = false;
    juce::Point<float> rubberBandStart, rubberBandEnd;
    std::vector<float> selectionStartY;
    float grabStartY = 0.0f;
    TavrinAudioProcessor& processor;
    int lfoIndex = 0;
    /** The type parameter of the LFO shown, looked up once per LFO (it is read every frame). */
    mutable juce::RangedAudioParameter* lfoTypeParameter = nullptr;
    mutable int lfoTypeParameterFor = -1;
    std::vector<Mod::ShapePoint> points;
    int draggedPoint = -1;
    int draggedCurve = -1;
    int hoveredPoint = -1;
    int hoveredCurve = -1;
    ParamWatcher watcher;
    double secondsSinceRepaint = 0.0;
    /** The grid, view, shift function, tempo, theme and size at the last full repaint. */
    std::array<double, 8> lastViewKey {};
    int repaintSignature = -9;
    int shapeVersionPainted = -1;
    bool playheadVisible = false;
    juce::Point<float> playheadPosition;
    float curveDragStartValue = 0.0f;
    float curveDragStartY = 0.0f;

    int reloadCount = 0;       ///< how often reload() ran (tests)
    int fullRepaintCount = 0;  ///< full repaints the frame callback asked for (tests)
    int stripRepaintCount = 0; ///< frames that repainted only playhead strips (tests)

private:
    void pathMouseMove (const juce::MouseEvent&);
    void pathMouseDown (const juce::MouseEvent&);
    void pathMouseDrag (const juce::MouseEvent&);
    void pathMouseDoubleClick (const juce::MouseEvent&);
    void dragPoint (const juce::MouseEvent&);
    void dragCurve (const juce::MouseEvent&);
    void dragRubberBand (const juce::MouseEvent&);
    void pressPoint (const juce::MouseEvent&);
    void paintWithTool (juce::Point<float> mouse, int paintTool);
    void paintCellWith (int column, float value, int paintTool);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoEditor)
};
