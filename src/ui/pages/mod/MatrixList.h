#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The modulation matrix list of the MOD page. Placeholder: an empty titled section.
    Message thread only.
*/
class MatrixList : public juce::Component
{
public:
    explicit MatrixList (TavrinAudioProcessor& processor);
    ~MatrixList() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixList)
};
