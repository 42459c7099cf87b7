#pragma once

#include "engine/mod/ShapePoint.h"
#include "ui/widgets/DragNumber.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class TavrinAudioProcessor;

/**
    The mouse rules and controls both drawn-curve editors share (the spectral filter editor
    and the warp remap editor): a working copy of a point list over a plot, draggable points
    whose ends move only vertically, bendable segments, double-click to add or remove a point,
    Alt snapping to the grid, a PRESETS button and a GRID number on the bottom strip.

    Every drag step, double-click and preset hands the whole list to the owner of the curve
    (store) at once. The editor never writes a stale copy: each press first reloads when the
    stored curve no longer matches what the editor stored or loaded last (a preset load, an
    undo or a host restore in between). Message thread only.
*/
class CurvePointEditor : public juce::Component
{
public:
    /** Where the plot lies in the editor: x 0..1 spans left..left + width, y 0..1 spans
        top + height..top. */
    struct Plot
    {
        float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;

        juce::Point<float> toScreen (float x, float y) const noexcept { return { left + width * x, top + height - height * y }; }
    };

    CurvePointEditor (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour, const juce::String& presetsTooltip);
    ~CurvePointEditor() override;

    //==============================================================================
    /** [message] The working copy becomes the stored curve; repaints. */
    void reload();

    /** [message] Hands the working copy to the curve's owner; repaints. */
    void commit();

    /** [message] Reloads when the stored curve changed since the editor's last load or
        commit; true when it did. */
    bool reloadIfChangedElsewhere();

    //==============================================================================
    int hitPoint (juce::Point<float> position) const;
    int hitSegment (juce::Point<float> position) const;
    /** Where segment i's bend handle lies: half-way through its parameter, on the curve. */
    juce::Point<float> handlePosition (int segment) const;
    /** The curve position (x, y in 0..1) under a position; snapped to the grid when snap. */
    juce::Point<float> pointAt (juce::Point<float> position, bool snap) const;
    /** True when the plot has a width and a height; mouse edits need both. */
    bool hasPlotArea() const;
    /** True when segment i is wide and high enough (0.01 each) to show its handle. */
    bool showsHandle (int segment) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void resized() override;

    //==============================================================================
    TavrinAudioProcessor& processor;
    const int oscIndex;
    const juce::Colour colour;
    std::vector<Mod::ShapePoint> points;
    int dragPoint = -1, dragSegment = -1, hoverPoint = -1, hoverSegment = -1;
    float dragStartCurve = 0.0f, dragStartY = 0.0f;
    juce::TextButton presetsButton { "PRESETS" };
    DragNumber gridNumber;

    /** The text of the stored curve as of the last load or commit. */
    juce::String storedText;

    //==============================================================================
    /** The plot's place for the current size. */
    virtual Plot plot() const = 0;
    /** The curve as its owner stores it now. */
    virtual std::vector<Mod::ShapePoint> storedCurve() const = 0;
    /** Hands a curve to its owner. */
    virtual void store (const std::vector<Mod::ShapePoint>& curve) = 0;
    /** Snapping steps per unit of x and y while Alt is held. */
    virtual juce::Point<float> snapDivisions() const = 0;
    /** Shows the PRESETS menu. */
    virtual void showPresets() = 0;

protected:
    /** The GRID value as an integer, at least 1. */
    int gridDivisions() const;
    /** Segment handles and points over the curve, in the given curve colour. */
    void paintHandlesAndPoints (juce::Graphics& g, juce::Colour curveColour) const;
    /** The hint line centred in the bottom strip. */
    void paintHint (juce::Graphics& g, const juce::String& hint) const;
    /** The bottom strip's height. */
    int stripHeight() const noexcept { return juce::jmin (getHeight(), 30); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CurvePointEditor)
};
