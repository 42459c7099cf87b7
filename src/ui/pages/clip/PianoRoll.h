#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The piano roll of a clip page. Placeholder: an empty screen. Message thread only.
*/
class PianoRoll : public juce::Component
{
public:
    PianoRoll (TavrinAudioProcessor& processor, bool patternMode);
    ~PianoRoll() override;

    void paint (juce::Graphics&) override;

    /** Fits the view to the edited clip; nothing yet. */
    void fitView() {}
    /** Scrolls during a drag that presses against an edge; nothing yet. */
    void autoScroll (double /*nowMs*/) {}
    /** The running drag, 0 = none; the page never re-reads the clip during a drag. */
    int dragMode = 0;

    TavrinAudioProcessor& processor;
    const bool patternMode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoRoll)
};
