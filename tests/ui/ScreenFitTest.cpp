/*
 * Checks the two calculations that fit a window to a display: the largest scale at which the
 * window, frame included, stays inside the area, and the shift that brings a window back onto it.
 * Both take plain rectangles, so tables of cases can stand in for real displays.
 */
#include "ui/ScreenFit.h"

#include <gtest/gtest.h>

namespace screenFitTest
{

TEST (ScreenFit, LargestScaleKeepsTheWindowWithItsFrameInsideTheArea)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<int> area;
        juce::BorderSize<int> frame;
        float expected;
    };
    // A title bar of 26 and a border of 1 around, as a window of our own draws them.
    const juce::BorderSize<int> titled (27, 1, 1, 1);
    // Each known area gives the smaller of two ratios, held between 0.5 and 2. First row: (1920 -
    // 2) / 1600 = 1.199 against (1200 - 28) / 864 = 1.356, so the width decides.
    const Case cases[] {
        { "1920 x 1200: the width decides", { 0, 0, 1920, 1200 }, titled, 1918.0f / 1600.0f },
        { "1366 x 768 less a panel: the height", { 0, 24, 1366, 744 }, titled, 716.0f / 864.0f },
        { "2560 x 1080: the height", { 0, 0, 2560, 1080 }, titled, 1052.0f / 864.0f },
        { "no frame: the whole area", { 0, 0, 1600, 864 }, {}, 1.0f },
        { "a second display to the right", { 1920, 0, 3840, 2160 }, titled, 2.0f },
        { "too small for 50 %", { 0, 0, 640, 400 }, titled, 0.5f },
        { "nothing known about the display", {}, titled, 2.0f },
    };
    for (const auto& c : cases)
    {
        const auto s = ScreenFit::largestScale (c.area, c.frame, 1600, 864);
        EXPECT_NEAR (s, c.expected, 1.0e-5f) << c.name;
        // At the lowest scale the window may be larger than the area, and an empty area has no
        // size to fit.
        if (c.area.isEmpty() || s <= ScreenFit::minScale)
            continue;
        EXPECT_LE (juce::roundToInt (1600.0f * s) + c.frame.getLeftAndRight(), c.area.getWidth()) << c.name;
        EXPECT_LE (juce::roundToInt (864.0f * s) + c.frame.getTopAndBottom(), c.area.getHeight()) << c.name;
    }
}

TEST (ScreenFit, MovedInsideShiftsAWindowOntoTheAreaWithoutResizingIt)
{
    const juce::Rectangle<int> area (0, 0, 1920, 1200);
    struct Case
    {
        juce::Rectangle<int> bounds, expected;
    };
    // Second row: the furthest corner that still fits is 1920 - 1602 = 318 across and 1200 - 890 =
    // 310 down.
    const Case cases[] {
        { { 100, 100, 1602, 890 }, { 100, 100, 1602, 890 } }, // inside: kept
        { { 600, 400, 1602, 890 }, { 318, 310, 1602, 890 } }, // off the right and bottom
        { { -50, -20, 800, 400 }, { 0, 0, 800, 400 } },       // off the top-left
        { { 300, 300, 2402, 1324 }, { 0, 0, 2402, 1324 } },   // larger than the area: its corner
    };
    for (const auto& c : cases)
        EXPECT_EQ (ScreenFit::movedInside (c.bounds, area), c.expected) << c.bounds.toString();
    // An empty area leaves the bounds as they are.
    EXPECT_EQ (ScreenFit::movedInside ({ 5000, 5000, 10, 10 }, {}), juce::Rectangle<int> (5000, 5000, 10, 10));
}

} // namespace screenFitTest
