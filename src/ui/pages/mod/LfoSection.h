#pragma once

#include "ui/pages/mod/LfoEditor.h"

class TavrinAudioProcessor;

/**
    The LFO section: LFO tabs, rate controls and the LFO editor. Built twice: in the bottom
    panel and, with modPage true, on the MOD page. Placeholder: a titled section around the
    editor. Message thread only.
*/
class LfoSection : public juce::Component
{
public:
    LfoSection (TavrinAudioProcessor& processor, bool modPage);
    ~LfoSection() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;
    const bool modPage;
    LfoEditor editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoSection)
};
