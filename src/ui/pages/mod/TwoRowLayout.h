#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** [message] Places the components in two rows inside area, in list order: the first half
    (rounded up) in a top row of height min(h, h/2 - 4), the rest in a row 8 px lower; every
    component at most 50 px wide, both rows starting at the area's left edge. */
void layoutTwoRows (const std::vector<juce::Component*>& components, juce::Rectangle<int> area);
