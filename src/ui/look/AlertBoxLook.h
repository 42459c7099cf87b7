#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The look of the editor's message and question boxes: JUCE's own, except that the icon
    sits whole inside the column left of the text (JUCE's draws it partly outside the box's
    top-left corner, where it is cut off).

    Owned by the editor's TavrinLookAndFeel, which installs it on every alert box it
    creates. Message thread only.
*/
class AlertBoxLook : public juce::LookAndFeel_V4
{
public:
    AlertBoxLook() = default;

    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlertBoxLook)
};
