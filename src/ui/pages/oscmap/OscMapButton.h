#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The keyboard bar's OSC MAP button: its text right-aligned beside a small drawn icon of a
    zone over a key axis. Behaves as a plain text button. Message thread only. */
class OscMapButton : public juce::TextButton
{
public:
    OscMapButton();

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
