#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class TavrinAudioProcessor;

/**
    The preset bar in the editor's header: the current sound's name, stepping, menus and the
    "Preset browser" button. Placeholder: the browser button and an empty screen.
    Message thread only.
*/
class PresetBar : public juce::Component
{
public:
    explicit PresetBar (TavrinAudioProcessor& processor);
    ~PresetBar() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;

    /** Called by the "Preset browser" button. */
    std::function<void()> onToggleBrowser;
    /** Read when the bar paints its browser button. */
    std::function<bool()> isBrowserOpen;
    /** The preset indices for the previous and next buttons. */
    std::function<std::vector<int>()> getVisiblePresets;

    juce::TextButton browserButton { "Preset browser" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
