#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class TavrinAudioProcessor;

/**
    A launch strip in the editor's bottom row: CLIP (arpMode false) or ARP ADV (arpMode true).
    Clicking its name calls onOpen. Placeholder: the name in a panel, highlighted while lit; a
    click anywhere counts as a click on the name. Message thread only.
*/
class MiniLaunchKeys : public juce::Component
{
public:
    MiniLaunchKeys (TavrinAudioProcessor& processor, bool arpMode);
    ~MiniLaunchKeys() override;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    TavrinAudioProcessor& processor;
    const bool arpMode;
    /** Called when the strip's name is clicked. */
    std::function<void()> onOpen;
    /** Draws the strip highlighted; set by the editor. */
    bool lit = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MiniLaunchKeys)
};
