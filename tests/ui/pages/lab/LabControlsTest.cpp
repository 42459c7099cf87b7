/*
 * Drives the Lab's slider, button and drawing helpers directly with synthetic mouse events and
 * checks the values, callbacks and texts that result. Painted output is judged by rendering into
 * transparent images and adding up alpha, or by comparing pixels, so no display is needed. The
 * last test builds a whole Lab on a real processor and follows option changes in both directions
 * between the tree and its buttons.
 */
#include "support/GuiTestSupport.h"
#include "support/ScopedContentRoot.h"
#include "ui/pages/lab/DnaView.h"
#include "ui/pages/lab/LabButton.h"
#include "ui/pages/lab/LabDrawing.h"
#include "ui/pages/lab/LabSlider.h"

#include <gtest/gtest.h>

namespace labControlsTest
{

namespace
{
    // Total alpha from 0 to 255 per pixel. It is zero only if nothing visible was drawn on a
    // transparent image, and the ratio of two sums compares the overall opacity of the same
    // drawing.
    double alphaSum (const juce::Image& image)
    {
        double sum = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getAlpha();
        return sum;
    }
}

TEST (LabControls, SliderMapsClicksDragsAndDoubleClicks)
{
    TavrinLab::LabSlider slider ("AMOUNT", juce::Colours::cyan, 0.4f, 0.4f);
    std::vector<float> calls;
    slider.onChange = [&] (float v) { calls.push_back (v); };
    EXPECT_EQ (slider.readoutText(), "40%");

    // At a width of 1 px the x position is itself the value, so 0.25 must arrive unrounded; whole
    // pixels would give 0. Dragging far beyond either end stops at 1 and 0.
    slider.setBounds (0, 0, 1, 20);
    slider.mouseDown (GuiTest::mouse (slider, { 0.25f, 5 }, { 0.25f, 5 }));
    EXPECT_FLOAT_EQ (slider.value, 0.25f);
    slider.mouseDrag (GuiTest::mouse (slider, { 40, 5 }, { 0.25f, 5 }));
    EXPECT_EQ (slider.value, 1.0f);
    EXPECT_EQ (slider.readoutText(), "100%");
    slider.mouseDrag (GuiTest::mouse (slider, { -40, 5 }, { 0.25f, 5 }));
    EXPECT_EQ (slider.value, 0.0f);

    slider.setBounds (0, 0, 200, 20);
    // The same value at an ordinary width: 50 / 200 = 0.25.
    slider.mouseDown (GuiTest::mouse (slider, { 50, 5 }, { 50, 5 }));
    EXPECT_FLOAT_EQ (slider.value, 0.25f);
    slider.mouseDoubleClick (GuiTest::mouse (slider, { 50, 5 }, { 50, 5 }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FLOAT_EQ (slider.value, 0.4f);
    slider.setValue (0.4f); // unchanged values still call back
    // One call for each press, drag, double-click and setValue, in order. Changing the bounds adds
    // none.
    EXPECT_EQ (calls, (std::vector<float> { 0.25f, 1.0f, 0.0f, 0.25f, 0.4f, 0.4f }));

    // A custom formatter replaces the percentage, so 0.4 now reads "0.4" instead of "40%".
    slider.valueToText = [] (float v) { return juce::String (v, 1); };
    EXPECT_EQ (slider.readoutText(), "0.4");
    const auto image = GuiTest::paintToImage (slider);
    EXPECT_GT (alphaSum (image), 0.0);
}

TEST (LabControls, DisabledButtonDrawsAtAThirdOfItsAlphas)
{
    // The text is empty so that only the button's own shapes contribute to the alpha.
    TavrinLab::LabButton button ("", juce::Colour (0xffffe14d), true);
    button.setBounds (0, 0, 80, 22);
    const double enabled = alphaSum (GuiTest::paintToImage (button));
    button.setEnabled (false);
    const double disabled = alphaSum (GuiTest::paintToImage (button));
    ASSERT_GT (enabled, 0.0);
    // The factor is 0.35. The tolerance leaves room for rounding to 8-bit alpha and for shapes
    // that overlap. The assertion above keeps the division from having a zero below it.
    EXPECT_NEAR (disabled / enabled, 0.35, 0.03);
}

TEST (LabDrawing, ChamferedPathCutsEveryCorner)
{
    const auto path = chamferedPanelPath (10, 20, 100, 50, 8);
    EXPECT_EQ (path.getBounds(), juce::Rectangle<float> (10, 20, 100, 50));
    // Each point is 1 px in from both edges of its corner. The offsets add up to 2, less than the
    // cut of 8, so it lies outside.
    for (auto corner : { juce::Point<float> (11, 21), { 109, 21 }, { 109, 69 }, { 11, 69 } })
        EXPECT_FALSE (path.contains (corner)) << corner.toString();
    // Next to each cut the offsets are 9 and 1, which add up to 10 and so lie just inside. The
    // last point is the middle of the panel.
    for (auto inside : { juce::Point<float> (19, 21), { 109, 29 }, { 101, 69 }, { 11, 61 }, { 60, 45 } })
        EXPECT_TRUE (path.contains (inside)) << inside.toString();
}

TEST (LabDrawing, StarsStandStillWhileTheyTwinkle)
{
    // Both images are drawn for the same time and must match exactly, so stars may depend on the
    // time and the bounds but not on fresh random numbers per call.
    juce::Image a (juce::Image::ARGB, 120, 80, true), b (juce::Image::ARGB, 120, 80, true);
    {
        juce::Graphics g (a);
        drawLabStarfield (g, { 0, 0, 120, 80 }, 1.0f);
    }
    {
        juce::Graphics g (b);
        drawLabStarfield (g, { 0, 0, 120, 80 }, 1.0f);
    }
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y));
}

TEST (LabDnaView, OptionsFollowTheTree)
{
    ScopedContentRoot root ("LabDnaView", "options");
    TavrinAudioProcessor processor;
    TavrinLab lab (processor);
    lab.setBounds (0, 0, 600, 400);
    auto& view = lab.getDnaView();
    EXPECT_TRUE (view.tree.on);
    // The fallback is true, so this also holds when the property has not been written yet.
    EXPECT_TRUE ((bool) processor.apvts.state.getProperty ("labDnaOn", true));

    view.tree.setAiMode (3);
    EXPECT_EQ (view.aiButton.getButtonText(), "AI: DARK");
    EXPECT_EQ (view.aiButton.colour, juce::Colour (0xff6b7bff));

    view.evolveButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (view.tree.evolveOn);
    // Switching the tree off also ends evolving, and the evolve button has to follow, or it would
    // show a state the tree no longer has.
    view.onButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (view.tree.on);
    EXPECT_FALSE (view.tree.evolveOn);
    EXPECT_FALSE (view.evolveButton.getToggleState());
    EXPECT_EQ (view.onButton.getButtonText(), "OFF");
    EXPECT_FALSE (view.seedButton.isEnabled());
    EXPECT_FALSE (view.amountSlider.isEnabled());
    EXPECT_TRUE (view.onButton.isEnabled());

    // Disabling blocks the mouse, not the code: a value set by the program still reaches the tree.
    view.amountSlider.setValue (0.9f);
    EXPECT_FLOAT_EQ (view.tree.amount, 0.9f);

    // While hidden the Lab's tick keeps the modulation step running.
    view.tree.grow (0, 2);
    // Called by hand because the test runs no message loop. The tree has just grown by two nodes,
    // and the tick must bring the list of drawn positions to the same length, as it is indexed by
    // node.
    lab.timerCallback();
    EXPECT_EQ (view.tree.drawPos.size(), view.tree.nodes.size());
    EXPECT_GT (alphaSum (GuiTest::paintToImage (lab)), 0.0);
}

} // namespace labControlsTest
