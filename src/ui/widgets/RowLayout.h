#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** [message] Places the components side by side from the area's left edge, each
    min(area width / count, maxWidth) wide and as tall as the area; space left over stays
    empty at the right. Null entries keep their slot. */
void layoutRow (const std::vector<juce::Component*>& components, juce::Rectangle<int> area, int maxWidth);
