#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class WavetableEditorPanel;

/**
    The wavetable editor's drawing view: the current frame large over the grid, drawn with
    the pencil (straight segments between mouse positions) or one of the eleven brushes
    (one grid cell per stroke step, its height snapped to the grid rows), mirrored or
    inverted about the centre when the panel's mirror mode is on. Every stroke step is a
    live edit and the mouse-up a finished one. Reads and writes the document through its
    panel. Owned by the panel; message thread.
*/
class WaveDrawView : public juce::Component
{
public:
    explicit WaveDrawView (WavetableEditorPanel& owner);

    /** One stroke step at a position in the view; isDown starts a new pencil line. */
    void drawAt (juce::Point<float> position, bool isDown);

    /** The tool in use: the first brush button that is on, 0 (pencil) when none is. */
    int currentTool() const;

    /** The caption: "FRAME 3", with "  (KEY)" while the current frame is a key frame. */
    juce::String caption() const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void write (std::vector<float>& frame, int index, float value) const;

    WavetableEditorPanel* panel;
    juce::Point<float> lastPoint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveDrawView)
};
