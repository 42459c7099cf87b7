#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;
class WaveImportOverlay;

/**
    One oscillator's panel on the OSC page (oscillators A, B and C). Placeholder: it paints an
    empty titled section until the panel's controls are built. Message thread only.
*/
class OscPanel : public juce::Component
{
public:
    OscPanel (TavrinAudioProcessor& processor, int oscIndex);
    ~OscPanel() override;

    /** Shows and hides the controls for the source type and `advanced`, then lays them out. */
    void updateVisibility();

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;
    const int oscIndex;             ///< 0 = A, 1 = B, 2 = C
    bool advanced = true;           ///< true: every control; false: only the essential ones
    WaveImportOverlay* importOverlay = nullptr; ///< the editor's full-window import overlay

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscPanel)
};
