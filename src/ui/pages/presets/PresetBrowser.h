#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class TavrinAudioProcessor;

/**
    The preset browser, shown in place of the pages while open. Placeholder: an empty titled
    section. Message thread only.
*/
class PresetBrowser : public juce::Component
{
public:
    explicit PresetBrowser (TavrinAudioProcessor& processor);
    ~PresetBrowser() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;
    /** Indices into the preset manager's list of the rows shown, in display order; empty
        before anything was listed. */
    std::vector<int> visibleRows;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
