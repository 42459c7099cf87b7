#pragma once

#include "content/wtedit/WTEditFft.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WavetableEditorPanel;

/**
    The wavetable editor's harmonics view: magnitude bars of harmonics 1 … 256 of the
    current frame over their phase bars. Dragging draws magnitudes (with each harmonic's
    remembered phase) or phases, a right click removes a harmonic, ZOOM shows 256 down to 16
    harmonics and the wheel scrolls through them. Every edit resynthesises the frame through
    the panel's transform. Owned by the panel; message thread.
*/
class HarmonicView : public juce::Component
{
public:
    explicit HarmonicView (WavetableEditorPanel& owner);

    /** Re-analyses the current frame and repaints. */
    void refresh();

    /** Shows 256 / zoom harmonics (zoom 1, 2, 4, 8 or 16), the scroll clamped to fit. */
    void setZoom (int zoom);
    int getZoom() const noexcept { return zoom; }

    /** One drag step at a position in the view: magnitudes or phases from the last step's
        harmonic to this one on a straight line. */
    void editAt (juce::Point<float> position);

    /** True while the user drags in this view (the panel then skips its refresh). */
    bool isDragging() const noexcept { return dragging; }

    /** How often refresh ran; lets tests see when the panel re-analyses. */
    int getRefreshCount() const noexcept { return refreshCount; }

    /** The number of visible harmonics, and the first of them (0-based). */
    int visibleCount() const noexcept { return 256 / juce::jmax (zoom, 1); }
    int getScroll() const noexcept { return scroll; }

    /** The upper (magnitudes) and lower (phases) areas. */
    juce::Rectangle<float> getMagnitudeArea() const noexcept;
    juce::Rectangle<float> getPhaseArea() const noexcept;

    /** The caption over the bars: "HARMONICS 1-64   (wheel: scroll)". */
    juce::String caption() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    std::vector<float> magnitudes, phases, heldPhases;

private:
    int harmonicAt (float x) const noexcept;
    std::vector<float>& currentFrame();
    void resynthesise();

    WavetableEditorPanel* panel;
    WTEdit::Spectrum spectrum;
    WTEdit::Frame scratch;
    int zoom = 4;
    int scroll = 0;
    int lastIndex = -1;
    float lastValue = 0.0f;
    bool editingPhase = false;
    bool dragging = false;
    int refreshCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonicView)
};
