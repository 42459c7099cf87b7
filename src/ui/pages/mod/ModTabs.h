#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/**
    The row of numbered modulator tabs with "+" and "-" at its right end. It keeps no patch
    data: the owning section sets the count and selection with setCount and hears clicks and
    count requests through the callbacks. Tabs drag their modulation source (firstSource + i)
    onto knobs unless firstSource is negative. Message thread only.
*/
class ModTabs : public juce::Component
{
public:
    ModTabs (const juce::String& name, juce::Colour colour, int maxCount, bool compact, int firstSource);
    ~ModTabs() override;

    /** Shows n tabs (rebuilt only when n changes) and turns tab k on (none when k >= n). */
    void setCount (int n, int k);

    void resized() override;

    std::function<void (int)> onSelect;
    std::function<void (int)> onCountChange;
    std::function<bool (int)> hasXY;

    const juce::String name;
    const juce::Colour colour;
    const int maxCount;
    int count = 0;
    int selected = 0;
    const bool compact;
    const int firstSource;

    juce::OwnedArray<juce::TextButton> tabs;
    juce::TextButton addButton { "+" }, removeButton { "-" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModTabs)
};
