#pragma once

#include "engine/mod/ShapePoint.h"
#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class TavrinAudioProcessor;

namespace juce
{
class RangedAudioParameter;
}

/**
    The curve editor of the two key curves: VELO (velocity in -> out) and NOTE (key -> the
    "Note" source). Double-clicks add and remove points, points drag, diamonds bend segments.
    Every edit goes straight to the processor (which normalises, stores and bakes it); the panel
    keeps no curve of its own and repaints every frame while showing, so outside changes show.
    Mouse edits are ignored while the plot has no width or height. Message thread only.

    A frame repaints only when the shown curve, the mode or "veloCurve" changed since the last
    frame (a full paint costs about 1 ms in the textured themes); the panel's own edits and
    hover changes repaint at once.
*/
class VeloPanel : public juce::Component, public juce::SettableTooltipClient, public FrameTimer
{
public:
    explicit VeloPanel (TavrinAudioProcessor& processor);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    /** A copy of the list being edited. */
    std::vector<Mod::ShapePoint> activeCurve() const;
    /** Where a curve point is drawn. */
    juce::Point<float> toScreen (float x, float y) const;
    /** Index of the first point drawn less than 7 px from p; -1 when none. */
    int pointAt (juce::Point<float> p) const;
    /** Index of the first segment whose bend handle lies less than 6 px from p; -1 when none. */
    int segmentHandleAt (juce::Point<float> p) const;
    /** The handle position of segment i of the list. */
    juce::Point<float> handlePosition (const std::vector<Mod::ShapePoint>& points, int i) const;
    /** [frame] True when the shown curve, the mode or "veloCurve" changed since the last call. */
    bool shownStateChanged();
    float plotWidth() const noexcept { return (float) juce::jmax (0, getWidth() - 24); }
    float plotHeight() const noexcept { return (float) juce::jmax (0, getHeight() - 42); }

    TavrinAudioProcessor& processor;
    juce::RangedAudioParameter* const veloCurveParameter;
    juce::TextButton veloButton { "VELO" }, noteButton { "NOTE" };
    bool editVelocity = true;
    int dragPoint = -1, bendSegment = -1;
    int hoverPoint = -1, hoverSegment = -1;
    float bendStartCurve = 0.0f;
    float bendStartY = 0.0f;

private:
    std::vector<Mod::ShapePoint> shownCurve;
    float shownVeloCurve = 0.0f;
    bool shownEditVelocity = true;
    bool shownValid = false;

    void storeCurve (const std::vector<Mod::ShapePoint>& points);
    bool plotIsEmpty() const noexcept { return plotWidth() <= 0.0f || plotHeight() <= 0.0f; }
    float veloCurveValue() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeloPanel)
};
