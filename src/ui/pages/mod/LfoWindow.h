#pragma once

#include "ui/pages/filter/CurveWindow.h"

class LfoEditPanel;
class TavrinAudioProcessor;

/**
    The floating "LFO n" window: one LFO in a large editor with its mode, preset, direction,
    axis, chaos, tool and grid controls (LfoEditPanel), always on top, 900 x 460 at the start,
    resizable within 560 x 280 .. 3000 x 1600. Closing only hides it; its owner creates it
    once and points it at the selected LFO on every open request. Message thread only; needs
    a display.
*/
class LfoWindow : public CurveWindow
{
public:
    /** A window on LFO 1. A null look-and-feel keeps the default one. */
    explicit LfoWindow (TavrinAudioProcessor& processor, juce::LookAndFeel* windowLookAndFeel = nullptr);
    ~LfoWindow() override;

    /** [message] Titles the window "LFO " + (lfo + 1) and points the panel at LFO lfo. */
    void setLfo (int lfo);

    LfoEditPanel* const panel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoWindow)
};
