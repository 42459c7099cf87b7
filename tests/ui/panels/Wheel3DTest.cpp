/*
 * Drives a wheel with synthetic mouse events and checks its value, its callbacks and its picture.
 * A drag is measured from the press point, upwards raises the value, and the result is clamped to
 * -1 to 1 for a bipolar wheel or 0 to 1 for a unipolar one. Drags and double clicks report through
 * onChange, while setValue stays silent, so tests can use it to set a starting point.
 */
#include "ui/panels/Wheel3D.h"
#include "ui/panels/PanelTestSupport.h"

#include <cmath>

namespace wheel3DTest
{

namespace
{
    constexpr double degrees70 = 70.0 * juce::MathConstants<double>::pi / 180.0;
}

TEST (Wheel3D, DragTakesTheRangeOverItsPixelsAndStopsAtTheEnds)
{
    Wheel3D wheel (true, juce::Colours::white);
    wheel.setSize (24, 100);    // the range over 130 px, bipolar span 2
    std::vector<double> changes;
    wheel.onChange = [&] (double v) { changes.push_back (v); };
    int releases = 0;
    wheel.onRelease = [&] { ++releases; };

    wheel.mouseDown (panelMouse (wheel, { 10.0f, 50.0f }));
    EXPECT_TRUE (wheel.dragging);
    // 65 px up of 130 is half the span of 2, so the value goes from 0 to exactly 1, the upper end.
    wheel.mouseDrag (panelMouse (wheel, { 10.0f, 50.0f - 65.0f }, { 10.0f, 50.0f }));
    EXPECT_DOUBLE_EQ (wheel.getValue(), 1.0);
    wheel.mouseDrag (panelMouse (wheel, { 10.0f, 50.0f - 90.0f }, { 10.0f, 50.0f }));
    wheel.mouseDrag (panelMouse (wheel, { 10.0f, 50.0f - 120.0f }, { 10.0f, 50.0f }));
    EXPECT_EQ (changes.size(), 1u) << "at the end further movement sends nothing";
    wheel.mouseUp (panelMouse (wheel, { 10.0f, 50.0f - 120.0f }, { 10.0f, 50.0f }));
    EXPECT_FALSE (wheel.dragging);
    EXPECT_EQ (releases, 1);

    wheel.setValue (0.0);
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    // 65 px down would give -1 at normal speed; a fifth of that is -0.2.
    panelDrag (wheel, { 10.0f, 50.0f }, { { 10.0f, 50.0f + 65.0f } }, shift);
    EXPECT_NEAR (wheel.getValue(), -0.2, 1e-9) << "five times finer with Shift";

    Wheel3D small (false, juce::Colours::blue);
    small.setSize (20, 10);    // max(40, 13) px for span 1
    // 20 px up out of 40 gives 0.5. With a range of 13 px the same drag would run into the upper
    // end.
    panelDrag (small, { 5.0f, 5.0f }, { { 5.0f, -15.0f } });
    EXPECT_DOUBLE_EQ (small.getValue(), 0.5);
}

TEST (Wheel3D, SetValueClampsWithoutNotifyingAndDoubleClickAlwaysSendsZero)
{
    Wheel3D wheel (false, juce::Colours::blue);
    int changes = 0;
    // Starts outside the wheel's range, so the last check can only pass if onChange delivered the
    // 0.
    double last = -5.0;
    wheel.onChange = [&] (double v) { ++changes; last = v; };
    wheel.setValue (3.0);
    EXPECT_DOUBLE_EQ (wheel.getValue(), 1.0);
    wheel.setValue (-1.0);
    EXPECT_DOUBLE_EQ (wheel.getValue(), 0.0) << "unipolar lower bound";
    EXPECT_EQ (changes, 0);

    wheel.mouseDoubleClick (panelMouse (wheel, { 1.0f, 1.0f }));
    // The value is already 0 here, and the callback must still run.
    wheel.mouseDoubleClick (panelMouse (wheel, { 1.0f, 1.0f }));
    EXPECT_EQ (changes, 2);
    EXPECT_EQ (last, 0.0);
}

TEST (Wheel3D, MarkerSitsSeventyDegreesFromTheCentreAtTheEnds)
{
    // Negative angles lie above the centre line. A bipolar wheel has 0 in the middle, a unipolar
    // one has it at the lower end.
    EXPECT_NEAR (Wheel3D::markerAngle (1.0, true), -degrees70, 1e-12);
    EXPECT_NEAR (Wheel3D::markerAngle (0.0, true), 0.0, 1e-12);
    EXPECT_NEAR (Wheel3D::markerAngle (0.0, false), degrees70, 1e-12);
    EXPECT_NEAR (Wheel3D::markerAngle (0.5, false), 0.0, 1e-12);

    // Painted: a red marker at the top of a bipolar wheel, where y = cy - r sin 70 degrees.
    const ScopedTheme theme (0);
    Wheel3D wheel (true, juce::Colour (0xffff0000));
    wheel.setSize (24, 121);
    wheel.setValue (1.0);
    const auto image = wheel.createComponentSnapshot (wheel.getLocalBounds());
    // dh = 113, r = 56.5 and cy = 60.5, so the marker is expected at 60.5 - 53.1 = 7.4, which
    // rounds to row 7.
    const auto dh = 120.0 - 7.0, r = dh / 2.0, cy = r + 4.0;
    const auto y = juce::roundToInt (cy - r * std::sin (degrees70));
    const auto marker = image.getPixelAt (12, y);
    // Compares red with green instead of an exact colour, because shading and smoothing may change
    // the painted value.
    EXPECT_GT (marker.getRed(), marker.getGreen() + 40) << "red marker at y " << y;
    const auto centre = image.getPixelAt (12, juce::roundToInt (cy));
    EXPECT_LT (centre.getRed(), centre.getGreen() + 20) << "no marker on the centre line";
    EXPECT_NEAR (3.0 * std::cos (degrees70) + 0.5, 1.526, 0.001);
}

TEST (Wheel3D, PaintsInEveryThemeAndWhenTiny)
{
    Wheel3D wheel (true, juce::Colours::white);
    wheel.setSize (24, 90);
    wheel.setValue (0.4);
    for (const auto& image : snapshotThemes (wheel, "wheel"))
        EXPECT_TRUE (hasContent (image));
    // At 6 px high there is hardly anything to draw, so painting only has to finish.
    wheel.setSize (24, 6);
    snapshotThemes (wheel, "wheel-tiny");
}

} // namespace wheel3DTest
