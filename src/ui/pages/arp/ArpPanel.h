#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TavrinAudioProcessor;

/**
    The arpeggiator panel inside the bottom panel (built hidden). Placeholder: an empty titled
    section; the callbacks are set by the editor. Message thread only.
*/
class ArpPanel : public juce::Component
{
public:
    explicit ArpPanel (TavrinAudioProcessor& processor);
    ~ArpPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;

    /** Opens (true) or closes (false) the pattern editor. */
    std::function<void (bool)> onShowPattern;
    /** Whether the pattern editor is open. */
    std::function<bool()> isPatternShown;
    /** True when a drag of two of the panel's number fields starts, false when it ends. */
    std::function<void (bool)> onFieldDrag;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpPanel)
};
