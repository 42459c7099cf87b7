#pragma once

#include "engine/filter/DrawSvfNode.h"
#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

class TavrinAudioProcessor;

/**
    The band editor of a "Draw SVF" filter (EDIT NF): a floating panel with a title row, the
    response of the current snapshot's eight bands with one round handle per band, four
    snapshot buttons, COPY TO ALL, FLAT and a hint line.

    A drag moves a band's frequency and its gain (Peak and shelves) or its width (the pass and
    notch shapes); the wheel changes the width; a double-click brings the gain back to 0 dB; a
    right-click on a band opens its menu. Every edit publishes all 32 bands through
    `TavrinAudioProcessor::setDrawSvfNodes`, and the first frame after the patch's or the drawn
    filters' version moved reloads them (at once when the editor is shown again), so restores
    and other editors show at once. Close and Escape only hide the editor.
    Drags in a plot 28 px high or less write nothing. Message thread only.
*/
class DrawSvfEditor : public juce::Component, public FrameTimer
{
public:
    DrawSvfEditor (TavrinAudioProcessor& processor, int filterIndex, juce::Colour colour);
    ~DrawSvfEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    /** Reloads the bands when the patch's or the drawn filters' version moved. */
    void timerCallback() override;
    void visibilityChanged() override;

    /** Publishes the 32 bands to the processor and repaints. */
    void saveState();

    /** The node of band b (0..7) in the current snapshot. */
    DrawSvfNode& band (int b) { return nodes[(size_t) (currentSnapshot * DrawSvfNode::bandsPerSnapshot + juce::jlimit (0, 7, b))]; }

    /** Plot mapping: x of a position, position of an x, y of a gain in dB, the 0 dB line. */
    float xOf (float position) const noexcept;
    float positionOf (float x) const noexcept;
    float yOf (float db) const noexcept;
    juce::Point<float> handleCentre (int b) const;
    using juce::Component::hitTest;
    /** The band whose handle lies nearest to p and less than 14 px away (lowest on ties), or -1. */
    int hitTest (juce::Point<float> p) const;

    /** The hint line's text for the active band (or the default hint). */
    juce::String hintText() const;
    /** The title: "EDIT NF  -  FILTER n  (Draw SVF)". */
    juce::String titleText() const;

    /** The band menu: the seven shapes (current ticked), a separator, "Switch off" / "Switch
        on", "Back to 0 dB". */
    juce::PopupMenu buildBandMenu (int bandIndex) const;
    /** What a band menu result does to the band: nothing for 0. */
    void handleBandMenuResult (int result, int bandIndex);

    /** The 241-point response of the current snapshot alone, in dB (-30..24). */
    std::array<float, 241> responseCurve() const;

    TavrinAudioProcessor& processor;
    const int filterIndex;
    const juce::Colour colour;
    DrawSvfNodes nodes {};
    /** The versions at the last reload. */
    std::uint32_t seenPatchVersion = 0, seenDrawnVersion = 0;
    int currentSnapshot = 0;
    int activeBand = -1;
    juce::TextButton closeButton { "X" };
    std::array<juce::TextButton, 4> snapshotButtons;
    juce::TextButton copyToAllButton { "COPY TO ALL" }, flatButton { "FLAT" };
    juce::Rectangle<int> titleArea, plotArea, hintArea;

    static const char* const shapeNames[7];

private:
    void reload();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawSvfEditor)
};
