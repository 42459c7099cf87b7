#pragma once

#include "ui/pages/osc/OscPanel.h"

#include <array>

class TavrinAudioProcessor;

/**
    Page 0, OSC: the three oscillator panels among the page's other controls. Placeholder: the
    three panels side by side. Message thread only.
*/
class OscPage : public juce::Component
{
public:
    explicit OscPage (TavrinAudioProcessor& processor);
    ~OscPage() override;

    /** The panels of oscillators A, B and C. */
    std::array<OscPanel*, 3> panels() noexcept { return { &oscA, &oscB, &oscC }; }

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;
    OscPanel oscA, oscB, oscC;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscPage)
};
