/*
 * Splits the list in two and hands each half to layoutRow with a limit of 50.
 */
#include "ui/pages/mod/TwoRowLayout.h"

#include "ui/widgets/RowLayout.h"

void layoutTwoRows (const std::vector<juce::Component*>& components, juce::Rectangle<int> area)
{
    const auto n = (int) components.size();
    if (n == 0)
        return;

    const auto h = area.getHeight();
    // A height of 100 gives rows of 46, 8 and 46 px.
    const auto top = juce::jmin (h, h / 2 - 4);
    const auto gap = juce::jmin (h - top, 8);
    const auto first = (n + 1) / 2;

    const std::vector<juce::Component*> upper (components.begin(), components.begin() + first);
    const std::vector<juce::Component*> lower (components.begin() + first, components.end());

    layoutRow (upper, { area.getX(), area.getY(), area.getWidth(), top }, 50);
    if (! lower.empty())
    {
        // The lower row's area is cut to 50 px per component: two components in a 300 px area get
        // 100 px.
        const auto w2 = juce::jlimit (0, area.getWidth(), 50 * (int) lower.size());
        layoutRow (lower, { area.getX(), area.getY() + top + gap, w2, h - top - gap }, 50);
    }
}
