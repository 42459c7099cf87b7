#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WavetableEditorPanel;

/**
    The wavetable editor's row of frame thumbnails under the drawing view: 62-px cells with
    the wave, the frame number, the current frame, the multiselection and the key marks.
    Clicks select (Shift: a range from the anchor, Ctrl: add or remove one), a double-click
    toggles a key mark, the wheel scrolls, and the cell after the last frame adds a frame.
    Reads and writes the document through its panel and keeps no copy of it. Owned by the
    panel; message thread.
*/
class FrameStrip : public juce::Component
{
public:
    explicit FrameStrip (WavetableEditorPanel& owner);

    /** Scrolls so that frame `index` is in a whole cell; does not clamp to the frame count. */
    void ensureVisible (int index);

    /** The frame in the leftmost cell. */
    int getFirstVisible() const noexcept { return firstVisible; }

    /** The frame under x (cell x / 62 after the first visible). */
    int frameAt (float x) const noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    static constexpr int cellWidth = 62;

private:
    int visibleCells() const noexcept { return juce::jmax (1, getWidth() / cellWidth); }

    WavetableEditorPanel* panel;
    int firstVisible = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameStrip)
};
