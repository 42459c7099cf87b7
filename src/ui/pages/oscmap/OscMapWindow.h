#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TavrinAudioProcessor;

/**
    The oscillator key and velocity map, shown over the pages on request (OSC MAP).
    Placeholder: an empty titled section. Message thread only.
*/
class OscMapWindow : public juce::Component
{
public:
    explicit OscMapWindow (TavrinAudioProcessor& processor);
    ~OscMapWindow() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;
    /** The open typed-entry box, null when none is open. */
    std::unique_ptr<juce::TextEditor> valueEditor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscMapWindow)
};
