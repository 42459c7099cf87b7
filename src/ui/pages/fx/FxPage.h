#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    Page 3, FX: the effect racks MAIN, BUS 1 and BUS 2. Placeholder: an empty titled section
    naming the selected rack. Message thread only.
*/
class FxPage : public juce::Component
{
public:
    explicit FxPage (TavrinAudioProcessor& processor);
    ~FxPage() override;

    /** Shows rack n (clamped to 0 .. 2: MAIN, BUS 1, BUS 2) and stores it as "fxRack". */
    void selectRack (int rack);

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxPage)
};
