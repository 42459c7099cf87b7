#pragma once

#include "ui/FrameTimer.h"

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
    step the audio thread played last is highlighted, checked on every frame. Message
    thread only.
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
    /** A repaint on every frame where the picture changed, so the played step follows the
        audio thread. */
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

private:
    /** The whole picture, drawn directly. */
    void paintPicture (juce::Graphics& g);
    /** A number folding everything the picture is drawn from. */
    juce::uint64 pictureHash() const;

    /** The picture kept between frames: the second paint of one key keeps it. */
    struct PictureKey
    {
        juce::uint64 hash = 0;
        juce::Rectangle<int> deviceBox;
        float scale = 0.0f;
        bool operator== (const PictureKey& o) const noexcept { return hash == o.hash && deviceBox == o.deviceBox && scale == o.scale; }
    };
    PictureKey keptKey, lastKey;
    /** The hash of the last paint: the frame timer repaints only when it changes. */
    juce::uint64 paintedHash = 0;
    juce::Image keptPicture;

    void paintCells (juce::Graphics& g, int lane, int steps, int played);
    void paintHardwareCells (juce::Graphics& g, int lane, int steps, int played);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepGrid)
};
