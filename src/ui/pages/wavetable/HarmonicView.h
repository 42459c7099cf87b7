#pragma once

#include "content/wtedit/WTEditFft.h"

#include <juce_gui_basics/juce_gui_basics.h>

class WavetableEditorPanel;

/**
    The wavetable editor's harmonics view: magnitudes and phases of the current frame's
    harmonics. Analyses the frame through the panel's transform. Owned by the panel;
    message thread.
*/
class HarmonicView : public juce::Component
{
public:
    explicit HarmonicView (WavetableEditorPanel& owner);

    /** Re-analyses the current frame and repaints. */
    void refresh();

    /** Shows 256 / zoom harmonics; zoom is 1, 2, 4, 8 or 16 (other values are clamped). */
    void setZoom (int zoom);
    int getZoom() const noexcept { return zoom; }

    /** True while the user drags in this view (the panel then skips its refresh). */
    bool isDragging() const noexcept { return dragging; }

    /** How often refresh ran; lets tests see when the panel re-analyses. */
    int getRefreshCount() const noexcept { return refreshCount; }

    void paint (juce::Graphics&) override;

private:
    WavetableEditorPanel* panel;
    WTEdit::Spectrum spectrum;
    int zoom = 4;
    bool dragging = false;
    int refreshCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonicView)
};
