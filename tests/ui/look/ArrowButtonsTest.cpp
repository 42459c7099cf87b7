#include "PaintProbe.h"

#include "ui/look/HardwareControls.h"
#include "ui/look/RetroControls.h"

#include <gtest/gtest.h>

namespace arrowButtonsTest
{

// The arrow of a step button is found by its ink colour; a triangle's centroid sits a
// third of the way from its base, so the tip lies opposite the base from the centroid.

namespace
{
struct Ink
{
    juce::Point<float> centroid;
    juce::Rectangle<int> bounds;
    int count = 0;
};

Ink findInk (const PaintProbe& probe, juce::Colour ink)
{
    Ink result;
    juce::Point<float> sum;
    for (int y = 0; y < probe.image.getHeight(); ++y)
        for (int x = 0; x < probe.image.getWidth(); ++x)
        {
            const auto c = probe.colourAt (x, y);
            if (std::abs (c.getRed() - ink.getRed()) + std::abs (c.getGreen() - ink.getGreen()) + std::abs (c.getBlue() - ink.getBlue()) < 12
                && c.getAlpha() == 255)
            {
                sum += { (float) x + 0.5f, (float) y + 0.5f };
                result.bounds = result.count == 0 ? juce::Rectangle<int> (x, y, 1, 1)
                                                  : result.bounds.getUnion ({ x, y, 1, 1 });
                ++result.count;
            }
        }
    if (result.count > 0)
        result.centroid = sum / (float) result.count;
    return result;
}

/** The direction the arrow points: 0 right, 1 down, 2 left, 3 up. */
int pointing (const Ink& ink)
{
    const auto d = ink.bounds.toFloat().getCentre() - ink.centroid;
    if (std::abs (d.x) > std::abs (d.y))
        return d.x > 0 ? 0 : 2;
    return d.y > 0 ? 1 : 3;
}
} // namespace

TEST (ArrowButtons, PointRightDownLeftUp)
{
    const juce::Colour blue (0xff2060ff);
    for (int quarter = 0; quarter < 4; ++quarter)
    {
        const auto turns = 0.25f * (float) quarter;

        PaintProbe retro (120, 120);
        retro.paint ([&] (juce::Graphics& g) { drawRetroArrowButton (g, { 10, 10, 100, 100 }, turns, blue, false, false); });
        const auto retroInk = findInk (retro, blue.darker (0.55f));
        ASSERT_GT (retroInk.count, 50) << quarter;
        EXPECT_EQ (pointing (retroInk), quarter);

        PaintProbe hardware (120, 120);
        hardware.paint ([&] (juce::Graphics& g) { drawHardwareArrowButton (g, { 10, 10, 100, 100 }, turns, blue, false, false); });
        const auto hardwareInk = findInk (hardware, blue.brighter (0.2f));
        ASSERT_GT (hardwareInk.count, 10) << quarter;
        EXPECT_EQ (pointing (hardwareInk), quarter);
    }
}

TEST (ArrowButtons, RetroArrowSinksWithThePressedFace)
{
    // A key 20 high has depth 2.8: pressed, face and arrow sit d - 0.5 = 2.3 lower.
    const juce::Colour blue (0xff2060ff);
    const auto arrowY = [&] (bool down)
    {
        PaintProbe probe (60, 40);
        probe.paint ([&] (juce::Graphics& g) { drawRetroArrowButton (g, { 10, 10, 40, 20 }, 0.0f, blue, false, down); });
        return findInk (probe, blue.darker (0.55f)).centroid.y;
    };
    EXPECT_NEAR (arrowY (true) - arrowY (false), 2.3f, 0.4f);
}

} // namespace arrowButtonsTest
