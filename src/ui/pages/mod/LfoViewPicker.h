#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TavrinAudioProcessor;

/**
    "VIEW:" and the five look-back values 1, 2, 4, 8, 16 of one LFO's sample-and-hold display,
    kept in the patch property "lfoView" + the 0-based LFO index (8 when missing). A click on a
    value writes it. Message thread only.
*/
class LfoViewPicker : public juce::Component,
                      public juce::SettableTooltipClient
{
public:
    explicit LfoViewPicker (TavrinAudioProcessor* processor);

    /** The current value of the LFO shown (8 when the property is missing). */
    int value() const;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    std::function<void()> onChange;
    TavrinAudioProcessor* processor;
    int lfoIndex = 0;

    static constexpr int values[5] { 1, 2, 4, 8, 16 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoViewPicker)
};
