#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    A padlock toggle on a small screen: closed and lit in the lock colour while on (locked),
    open and grey while off. Named "lock"; its text is never drawn. Used for the quality and
    tuning locks of the GLOBAL page. Message thread only.
*/
class LockButton : public juce::Button
{
public:
    explicit LockButton (juce::Colour lockColour);
    ~LockButton() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The shackle's path for a button of w x h: the right leg ends on the body when
        locked, above it when open. */
    static juce::Path shacklePath (float w, float h, bool locked);
    /** The body's rectangle for a button of w x h. */
    static juce::Rectangle<float> bodyArea (float w, float h);

    /** The padlock's colour while locked. */
    juce::Colour lockColour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockButton)
};
