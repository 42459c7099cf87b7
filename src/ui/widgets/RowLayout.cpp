/*
 * Splits a row into equal slots using whole pixels: an area 100 px wide with 3 entries and
 * maxWidth 40 gives 33 px each.
 */
#include "ui/widgets/RowLayout.h"

void layoutRow (const std::vector<juce::Component*>& components, juce::Rectangle<int> area, int maxWidth)
{
    if (components.empty())
        return;
    const int cw = juce::jmin (area.getWidth() / (int) components.size(), maxWidth);
    int x = area.getX();
    int remaining = area.getWidth();
    for (auto* c : components)
    {
        // Keeps widths from going negative when the area's width is.
        const int w = juce::jmax (0, juce::jmin (remaining, cw));
        if (c != nullptr)
            c->setBounds (x, area.getY(), w, area.getHeight());
        x += w;
        remaining -= w;
    }
}
