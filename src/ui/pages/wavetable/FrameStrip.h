#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WavetableEditorPanel;

/**
    The wavetable editor's row of frame thumbnails under the drawing view. Reads the
    document through its panel and keeps no copy of it. Owned by the panel; message thread.
*/
class FrameStrip : public juce::Component
{
public:
    explicit FrameStrip (WavetableEditorPanel& owner);

    /** Scrolls so that frame `index` is visible. */
    void ensureVisible (int index);

    void paint (juce::Graphics&) override;

private:
    WavetableEditorPanel* panel;
    int firstVisible = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrameStrip)
};
