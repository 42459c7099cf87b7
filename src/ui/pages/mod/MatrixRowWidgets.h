#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include "ui/look/UiColours.h"

/*  The small components of a modulation matrix row: the OUT scope, the glyph toggles (POL,
    INV, bypass) and the curve-tension view. They know nothing of the processor; the row
    feeds and reads them. Message thread only.
*/

/** Fills a small arrow head whose tip lies on point, pointing along angle (radians, y down,
    so positive angles turn clockwise), in the current colour. */
void drawArrowHead (juce::Graphics& g, juce::Point<float> point, float angle);

/** The slot's recent output as a filled line, scaled to its own peak (at least 0.05). */
class OutScope : public juce::Component
{
public:
    OutScope() = default;

    void paint (juce::Graphics&) override;

    juce::Colour colour { UiColours::matrixAmount };
    /** Ring of output values; the value at writeIndex is the oldest. */
    std::array<float, 48> history {};
    int writeIndex = 0;
};

/** A toggle button drawn as a glyph: kind 0 polarity, 1 inversion, 2 bypass. */
class GlyphToggle : public juce::Button
{
public:
    explicit GlyphToggle (int kind);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    juce::Colour colour { UiColours::matrixVia };
    int kind = 0;
};

/** A curve tension -1..1 drawn as a bent line and edited by dragging up and down
    (100 px per 1.0, 500 px with Shift); a double-click straightens it. */
class MiniCurve : public juce::Component, public juce::SettableTooltipClient
{
public:
    MiniCurve();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics&) override;

    /** Called with the new value after every user change. */
    std::function<void (float)> onChange;
    juce::Colour colour { juce::Colours::white };
    float value = 0.0f;
    float dragStartValue = 0.0f;
};
