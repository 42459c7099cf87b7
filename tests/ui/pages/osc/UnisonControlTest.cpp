/*
 * Checks the unison control's geometry, its own painting, its voice arrows and its hover state on
 * a control that is built directly and not shown in a window. Layout tests set the bounds and
 * compare child rectangles, then count painted pixels to find where the label landed. Arrow tests
 * call the click handlers and read the result back from the processor's parameters. Hover tests
 * feed in hand-made mouse events whose positions belong to the component that sent them.
 */
#include "ui/pages/osc/UnisonControl.h"
#include "ui/pages/osc/OscDisplayTestSupport.h"

#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"

namespace unisonControlTest
{

using UnisonControlTest = OscDisplayFixture;

namespace
{
    /** How many pixels of rectangle r are not transparent. */
    int inkIn (const juce::Image& image, juce::Rectangle<int> r)
    {
        // An alpha above 40 of 255 counts as ink, which leaves out the faintest antialiased edges.
        // The loops stop before getRight() and getBottom(), as these lie one past the last pixel,
        // and r has to lie within the image for the count to mean anything.
        int n = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                n += image.getPixelAt (x, y).getAlpha() > 40 ? 1 : 0;
        return n;
    }

    juce::Image paintOnly (UnisonControl& control)
    {
        // The last argument clears the image to transparent, without which the alpha test would
        // count leftover memory as ink.
        juce::Image image (juce::Image::ARGB, control.getWidth(), control.getHeight(), true);
        juce::Graphics g (image);
        // paint() draws the control alone and leaves its children out, so ink found here can't
        // come from the gear, arrows or number field.
        control.paint (g);
        return image;
    }
}

TEST_F (UnisonControlTest, RowLayoutWritesUnisonBetweenGearAndField)
{
    UnisonControl control (*processor, 0, juce::Colour (0xff36e3d0));
    control.setBounds (0, 0, 120, 24);
    // Across the 120 pixels: gear 0 to 22, label 22 to 72, voices 72 to 106, a gap of one pixel,
    // then the arrows 107 to 120, stacked as two halves of the 24 pixel height.
    EXPECT_EQ (control.gear.getBounds(), juce::Rectangle<int> (0, 0, 22, 24));
    EXPECT_EQ (control.more.getBounds(), juce::Rectangle<int> (107, 0, 13, 12));
    EXPECT_EQ (control.fewer.getBounds(), juce::Rectangle<int> (107, 12, 13, 12));
    EXPECT_EQ (control.voices.getBounds(), juce::Rectangle<int> (72, 0, 34, 24));
    EXPECT_EQ (control.labelArea, juce::Rectangle<int> (22, 0, 50, 24));
    const auto image = paintOnly (control);
    EXPECT_GT (inkIn (image, control.labelArea), 20);
    // Equal counts mean that the control's own painting puts no ink outside the label area.
    EXPECT_EQ (inkIn (image, image.getBounds()), inkIn (image, control.labelArea));
    EXPECT_EQ (control.gear.getName(), "unison options");
    // The voice count is shown as a whole number, rounded and not cut off: 6.6 reads 7.
    EXPECT_EQ (control.voices.formatValue (6.6), "7");
}

TEST_F (UnisonControlTest, TallLayoutCentresA70PixelBlockUnderUnison)
{
    UnisonControl control (*processor, 0, juce::Colour (0xff36e3d0));
    control.setBounds (0, 0, 120, 60);
    // The block is 70 wide, so it starts at (120 - 70) / 2 = 25. Inside it the gear spans 25 to
    // 47, the voices 49 to 81 and the arrows 82 to 95.
    const int x0 = 25, y0 = 10;
    // The label area belongs to the row layout; here it is empty and the word is painted above the
    // block instead.
    EXPECT_TRUE (control.labelArea.isEmpty());
    EXPECT_EQ (control.gear.getBounds(), juce::Rectangle<int> (x0, y0 + 11, 22, 24));
    EXPECT_EQ (control.more.getBounds(), juce::Rectangle<int> (x0 + 70 - 13, y0 + 11, 13, 12));
    EXPECT_EQ (control.fewer.getBounds(), juce::Rectangle<int> (x0 + 70 - 13, y0 + 23, 13, 12));
    EXPECT_EQ (control.voices.getBounds(), juce::Rectangle<int> (x0 + 24, y0 + 11, 70 - 24 - 13 - 1, 24));
    const auto image = paintOnly (control);
    // All the ink has to be in the top 15 rows, clear of the children, which start at y = 21.
    EXPECT_GT (inkIn (image, { 0, 0, 120, 15 }), 20);
    EXPECT_EQ (inkIn (image, { 0, 15, 120, 45 }), 0);
}

TEST_F (UnisonControlTest, ArrowsStepTheVoicesWithinOneToSixteen)
{
    UnisonControl control (*processor, 2, juce::Colour (0xff36e3d0));
    control.setBounds (0, 0, 120, 24);
    struct Case { float start; bool more; float expected; };
    // The last two cases press an arrow at the end of the range, where the value has to stay put
    // and not wrap.
    for (const auto& c : { Case { 5, true, 6 }, Case { 5, false, 4 }, Case { 16, true, 16 }, Case { 1, false, 1 } })
    {
        // Each case sets its own start value, so no case depends on the one before.
        set ("osc3UniVoices", c.start);
        (c.more ? control.more : control.fewer).onClick();
        EXPECT_EQ (getParameterValue (processor->apvts, "osc3UniVoices"), c.expected) << c.start << (c.more ? " up" : " down");
    }
    EXPECT_EQ (getParameterValue (processor->apvts, "osc1UniVoices"), 1.0f);   // other oscillators untouched
}

TEST_F (UnisonControlTest, HoverSurvivesMovingOntoChildrenAndClearsOnLeaving)
{
    UnisonControl control (*processor, 0, juce::Colour (0xff36e3d0));
    control.setBounds (0, 0, 120, 24);
    EXPECT_FALSE (control.hovered);
    // The control is the sender here, so the position is already in its own coordinates.
    control.mouseEnter (mouseEvent (control, { 40, 10 }, { 40, 10 }, {}));
    EXPECT_TRUE (control.hovered);
    // onto the gear: the control's exit comes with the pointer still inside it
    control.mouseExit (mouseEvent (control, { 8, 10 }, { 8, 10 }, {}));
    EXPECT_TRUE (control.hovered);
    // from the arrow (its own coordinates) back onto the control
    control.mouseExit (mouseEvent (control.more, { -3, 5 }, { -3, 5 }, {}));
    // The arrow starts at x = 107, so its -3 is 104 in the control, still inside.
    EXPECT_TRUE (control.hovered);
    // off the arrow and out of the control
    control.mouseExit (mouseEvent (control.more, { 20, 5 }, { 20, 5 }, {}));
    // Here 107 + 20 = 127 lies beyond the width of 120. Taken without conversion, 20 would look
    // like a point inside and the hover would stick.
    EXPECT_FALSE (control.hovered);
}

TEST_F (UnisonControlTest, ButtonsPaint)
{
    UnisonControl control (*processor, 0, juce::Colour (0xff3d8aff));
    control.setBounds (0, 0, 120, 24);
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        // Unlike paintOnly(), this draws the children too, which the gear and arrow pixels below
        // depend on.
        control.paintEntireComponent (g, false);
    }
    keep (image, "unison-control");
    const auto gearCentre = image.getPixelAt (11, 12);   // the hole in the gear shows the screen
    const auto ring = image.getPixelAt (11, 8);          // the gear's body, in white
    EXPECT_GT (ring.getBrightness(), gearCentre.getBrightness());
    // the up arrow: filled in its middle, empty at its top corners
    EXPECT_GT (image.getPixelAt (113, 9).getAlpha(), 100);
    // The arrow covers x 107 to 120 and y 0 to 12 and points up, so its corner at (108, 1) stays
    // transparent while the wide part lower down is filled.
    EXPECT_EQ (image.getPixelAt (108, 1).getAlpha(), 0);
}

} // namespace unisonControlTest
