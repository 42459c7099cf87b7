#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The editor of the selected LFO's shape. Placeholder: an empty screen. Message thread only.
*/
class LfoEditor : public juce::Component
{
public:
    explicit LfoEditor (TavrinAudioProcessor& processor);
    ~LfoEditor() override;

    /** Re-reads the selected LFO's drawn points and path from the processor and repaints. */
    void reload();

    void paint (juce::Graphics&) override;

    TavrinAudioProcessor& processor;
    int reloadCount = 0; ///< how often reload() ran

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoEditor)
};
