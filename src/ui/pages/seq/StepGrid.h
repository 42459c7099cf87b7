#pragma once

#include "ui/FrameTimer.h"
#include "ui/look/SplitLayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class TavrinAudioProcessor;

/**
    The 16 steps of the step sequencer in four lanes, ON, PITCH, VELOCITY and MOD, with a
    label column on the left and the step numbers below.

    A press picks the lane under the pointer and edits the step under it; the drag edits
    the steps it crosses in that lane (ON paints the state the first click produced). The
    steps are the sequencer's atomics: each value is written with one atomic exchange, then
    the processor stores them into the patch. Steps past "seqSteps" are drawn at 30 %; the
    step the audio thread played last is highlighted, checked on every frame.

    Every cell's picture is kept as a layer keyed on what it is drawn from, and a frame
    repaints only the cells whose key changed: a full paint copies layers, a moving played
    step repaints its old and new columns. Message thread only.
*/
class StepGrid : public juce::Component, public FrameTimer
{
public:
    enum Lane { onLane = 0, pitchLane, velocityLane, modLane, numLanes };

    explicit StepGrid (TavrinAudioProcessor& processor);
    ~StepGrid() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    /** Repaints what changed since the last frame, so the played step follows the audio
        thread. */
    void timerCallback() override;

    /** The edit of a press (isPress true) or drag at point p. */
    void editAt (juce::Point<float> p, bool isPress);

    //==============================================================================
    // Geometry
    static constexpr std::array<int, numLanes> laneHeights { 34, 160, 90, 90 };
    static constexpr int laneGap = 14;
    static constexpr int numbersY = 418;
    static int laneTop (int lane) noexcept;
    /** The label column's width: min(width, 90). */
    float labelWidth() const noexcept;
    /** The width of a step column. */
    float columnWidth() const noexcept;
    /** From the label column to the right edge, over the lane's row. */
    juce::Rectangle<float> laneRect (int lane) const noexcept;
    /** Step column k over the lane's row (before the 3 px drawing inset). */
    juce::Rectangle<float> cellRect (int lane, int step) const noexcept;

    TavrinAudioProcessor& processor;
    /** The lane of the running gesture, -1 = none. */
    int activeLane = -1;
    /** The ON state a press produced, given to every step the drag crosses. */
    bool paintOn = true;

    /** Paints through kept layers when true; false draws every shape directly, the picture
        the layers are checked against. */
    bool keepLayers = true;

    /** The parts whose picture changed since the last call (the whole grid when what every
        cell depends on changed: theme, size); what they show then counts as shown. The
        frame timer repaints just these, so a moving played step repaints two columns. */
    juce::RectangleList<int> takeChangedArea();

    /** What the cell of lane and step can touch (its column less the 3 px insets, with the
        shadow reach of the current theme). */
    juce::Rectangle<float> cellLayerBounds (int lane, int step) const noexcept;

private:
    void repaintChanged();
    /** Everything every cell depends on besides its own state. */
    juce::uint64 sharedKey() const;
    /** Everything the cell's picture is drawn from. */
    juce::uint64 cellKey (juce::uint64 shared, int lane, int step, int steps, int played) const;

    void paintDirect (juce::Graphics& g, int steps, int played);
    void paintLabels (juce::Graphics& g);
    void paintNumbers (juce::Graphics& g);
    void paintCell (juce::Graphics& g, int lane, int step, int steps, int played);

    /** What both themes' cell pictures start from. */
    struct CellFacts
    {
        int step;
        juce::Rectangle<float> cell; // the cell's box inside its column
        float dim;                   // 1 inside the pattern's length, 0.3 past its end
        bool isOn;
        bool current;                // the step playing now
    };

    void paintFlatCell (juce::Graphics& g, int lane, const CellFacts& facts);
    void paintHardwareCell (juce::Graphics& g, int lane, const CellFacts& facts);

    static constexpr int numCells = numLanes * 16;

    /** The last two pictures of each cell: a playing step flips between two. */
    struct KeptCell
    {
        juce::uint64 key = 0;
        float scale = 0.0f;
        SplitLayer layer;
    };
    std::array<std::array<KeptCell, 2>, numCells> kept;
    /** The label column and the row of numbers, keyed on the size. */
    std::array<KeptCell, 2> keptText;
    /** Where layers are drawn during a paint: the grid's own device pixels, so that every
        shape lands on the very coordinates a direct paint uses (curves are flattened alike).
        Released when the paint ends. */
    juce::Image canvas;
    /** Blits cell's layer, first drawing it with paint when its key, scale or box differ. */
    template <typename Paint>
    void blitKept (juce::Graphics& g, KeptCell& cell, juce::uint64 key, juce::Rectangle<float> bounds, float scale, Paint&& paint);
    /** The slot of each cell used last; a new picture replaces the other. */
    std::array<juce::uint8, numCells> lastSlot {};
    /** The keys repaints were last asked for. */
    std::array<juce::uint64, numCells> shownKeys {};
    juce::uint64 shownShared = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepGrid)
};
