#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WavetableEditorPanel;

/**
    The wavetable editor's drawing view: the current frame over the grid. Reads and writes
    the document through its panel. Owned by the panel; message thread.
*/
class WaveDrawView : public juce::Component
{
public:
    explicit WaveDrawView (WavetableEditorPanel& owner);

    void paint (juce::Graphics&) override;

private:
    WavetableEditorPanel* panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveDrawView)
};
