#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace PresetPacks
{
    /** The "Lock Author" switch of the export panel, drawn as a padlock. [message] */
    class LockButton : public juce::Button
    {
    public:
        LockButton();

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockButton)
    };
}
