#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

/**
    A two-option switch: the left half selects option 0, the right half option 1; the
    selected half is lit in the accent colour. Used for the preference rows of the GLOBAL
    page. The owner writes the index for display without notification and reacts to clicks
    through onChange. Message thread only.
*/
class ChoiceSwitch : public juce::Component, public juce::SettableTooltipClient
{
public:
    /** Index 0, pointing-hand cursor. */
    ChoiceSwitch (const juce::String& option0, const juce::String& option1, juce::Colour accent);
    ~ChoiceSwitch() override;

    /** Selects index (clamped to 0..1); nothing when it is already selected. With notify,
        calls onChange with the new index. */
    void setIndex (int newIndex, bool notify);
    /** The selected option, 0 or 1. */
    int getIndex() const noexcept { return index; }

    /** The half under x (x >= width / 2 in integers gives 1). */
    int halfAt (int x) const noexcept { return x >= getWidth() / 2 ? 1 : 0; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Called with the new index after a click changed it. */
    std::function<void (int)> onChange;
    /** Option 0 (left) and option 1 (right). */
    std::array<juce::String, 2> options;
    /** Accent of the selected option. */
    juce::Colour colour;

private:
    void setHover (int half);

    int index = 0;
    int hover = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceSwitch)
};
