#pragma once

#include "ui/pages/clip/PianoRoll.h"

#include <functional>

class TavrinAudioProcessor;

/**
    The clip page: the clip player (patternMode false, covering the whole content area) or the
    arpeggiator pattern editor (patternMode true, above the bottom panel). Placeholder: a
    titled section around the piano roll. Message thread only.
*/
class ClipPage : public juce::Component
{
public:
    ClipPage (TavrinAudioProcessor& processor, bool patternMode);
    ~ClipPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;
    const bool patternMode;
    /** When set, the piano roll draws its drag preview. */
    bool dragPreview = false;
    /** Called when the page asks to be closed. */
    std::function<void()> onClose;
    PianoRoll pianoRoll;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipPage)
};
