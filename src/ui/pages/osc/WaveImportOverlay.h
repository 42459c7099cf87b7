#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The full-window overlay in which the oscillator panels show wave imports. It never takes
    mouse clicks (nor do its children) and stays on top. Placeholder: paints nothing.
    Message thread only.
*/
class WaveImportOverlay : public juce::Component
{
public:
    WaveImportOverlay();
    ~WaveImportOverlay() override;

    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveImportOverlay)
};
