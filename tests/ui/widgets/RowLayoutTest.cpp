/*
 * Checks that layoutRow places components side by side from the left of an area, all equally wide.
 */
#include "ui/widgets/RowLayout.h"

#include <gtest/gtest.h>

namespace rowLayoutTest
{

TEST (RowLayout, WidthsFollowTheShareAndTheLimit)
{
    struct Case
    {
        int maxWidth;
        int expected;
    };
    // The share is 100 / 3 = 33 whole pixels: a limit of 40 leaves it alone, one of 20 cuts it.
    for (const auto& c : { Case { 40, 33 }, Case { 20, 20 } })
    {
        juce::Component a, b, d;
        layoutRow ({ &a, &b, &d }, { 10, 5, 100, 30 }, c.maxWidth);
        EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (10, 5, c.expected, 30));
        EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (10 + c.expected, 5, c.expected, 30));
        EXPECT_EQ (d.getBounds(), juce::Rectangle<int> (10 + 2 * c.expected, 5, c.expected, 30));
    }
    layoutRow ({}, { 0, 0, 100, 30 }, 40); // nothing to place
}

} // namespace rowLayoutTest
