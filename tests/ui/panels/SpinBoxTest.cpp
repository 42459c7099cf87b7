/*
 * Checks the spin box, a slider with an arrow column at its right: a press on an arrow steps the
 * value once, while a press on the text area starts a drag. Right presses take a separate path to
 * an optional handler and must not change the value. The tests feed synthetic mouse events through
 * panelDrag and watch the value, the callbacks and the begin and end of drags. No processor is
 * needed, as the box is tested without a parameter.
 */
#include "ui/panels/SpinBox.h"
#include "ui/panels/PanelTestSupport.h"

namespace spinBoxTest
{

namespace
{
    struct Box : SpinBox
    {
        Box() : SpinBox (juce::Colour (0xff36e3d0))
        {
            setRange (0.0, 48.0, 1.0);
            // The drag distance depends on the range and interval, so it is worked out after
            // setRange.
            updateDragSensitivity();
            setValue (10.0, juce::dontSendNotification);
            setSize (60, 22);
        }
    };

    // Positions for the 60 x 22 box: x = 54 is in the arrow column, with y = 4 and y = 18 on
    // either side of the middle.
    const juce::Point<float> upArrow { 54.0f, 4.0f }, downArrow { 54.0f, 18.0f }, textArea { 20.0f, 11.0f };
}

TEST (SpinBox, DragSensitivityIsSixPixelsPerStepClamped)
{
    struct Case { double min, max, interval; int pixels; };
    // Six pixels a step, held within 60 to 300: 48 steps give 288, 3 steps give 18 and so 60, 100
    // steps give 600 and so 300. An interval of 0 has no steps to count and takes the minimum.
    for (const auto& c : { Case { 0, 48, 1, 288 }, Case { 1, 4, 1, 60 }, Case { 0, 100, 1, 300 }, Case { 1, 32, 1, 186 },
                           Case { 1, 64, 1, 300 }, Case { 0, 10, 0, 60 } })
    {
        SpinBox box (juce::Colours::red);
        box.setRange (c.min, c.max, c.interval);
        box.updateDragSensitivity();
        EXPECT_EQ (box.dragSensitivityPixels(), c.pixels) << c.min << ".." << c.max;
    }
}

TEST (SpinBox, ArrowsStepOncePerPressAndStopAtTheEnds)
{
    Box box;
    int changes = 0;
    box.onValueChange = [&] { ++changes; };

    panelDrag (box, upArrow, { { 54.0f, -40.0f }, { 54.0f, -80.0f } });
    EXPECT_EQ (box.getValue(), 11.0) << "one step; the drag while the arrow is held is ignored";
    EXPECT_EQ (box.arrowHeld, 0);
    // An empty list means a press and release on the spot.
    panelDrag (box, downArrow, {});
    EXPECT_EQ (box.getValue(), 10.0);
    EXPECT_EQ (changes, 2);

    // At either end the step has nowhere to go: the value stays and does not wrap round.
    box.setValue (48.0);
    panelDrag (box, upArrow, {});
    EXPECT_EQ (box.getValue(), 48.0);
    box.setValue (0.0);
    panelDrag (box, downArrow, {});
    EXPECT_EQ (box.getValue(), 0.0);
}

TEST (SpinBox, TextAreaDragsAndNarrowBoxesOnlyStep)
{
    Box box;
    // At 6 px a step, 60 px is 10 steps, so 10 becomes 20.
    panelDrag (box, textArea, { { 20.0f, 11.0f - 60.0f } });
    EXPECT_EQ (box.getValue(), 20.0) << "60 px up over a 288 px range of 48 steps";

    // At 12 px wide no text area is left, so even x = 3 counts as an arrow.
    box.setSize (12, 22);
    box.setValue (10.0);
    panelDrag (box, { 3.0f, 4.0f }, { { 3.0f, -50.0f } });
    EXPECT_EQ (box.getValue(), 11.0) << "all arrow column: the press steps, the drag does nothing";
}

TEST (SpinBox, RightPressGoesToTheHandlerOrDoesNothing)
{
    Box box;
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // Without a handler a right press must neither step on the arrows nor drag on the text.
    panelDrag (box, upArrow, { { 54.0f, -40.0f } }, right);
    panelDrag (box, textArea, { { 20.0f, -60.0f } }, right);
    EXPECT_EQ (box.getValue(), 10.0);

    int calls = 0;
    box.onRightClick = [&] (const juce::MouseEvent&) { ++calls; };
    panelDrag (box, upArrow, {}, right);
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (box.getValue(), 10.0);

    box.setEnabled (false);
    panelDrag (box, textArea, { { 20.0f, -60.0f } });
    EXPECT_EQ (box.getValue(), 10.0) << "a disabled box ignores drags";
}

TEST (SpinBox, EveryGestureItBeginsEnds)
{
    // What an attachment sees: each drag start begins a host gesture, each drag end ends it.
    Box box;
    int begun = 0, ended = 0;
    box.onDragStart = [&] { ++begun; };
    box.onDragEnd = [&] { ++ended; };
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    struct Press { juce::Point<float> at; juce::ModifierKeys mods; bool handler; const char* what; };
    const Press presses[] = {
        { textArea, right, false, "a right click without a handler" },
        { upArrow, right, false, "a right click on the arrows" },
        { textArea, juce::ModifierKeys::leftButtonModifier, false, "a left drag" },
        { textArea, right, true, "a right click with a handler" },
    };
    for (const auto& p : presses)
    {
        // Cleared for each press so that a handler from an earlier case cannot carry over.
        box.onRightClick = nullptr;
        if (p.handler)
            box.onRightClick = [] (const juce::MouseEvent&) {};
        panelDrag (box, p.at, { p.at + juce::Point<float> (0.0f, -20.0f) }, p.mods);
        // The counts run on over all cases, so comparing them after each one shows which press
        // left a gesture open.
        EXPECT_EQ (begun, ended) << p.what;
    }
    EXPECT_EQ (begun, 1) << "only the left drag is a gesture";
}

TEST (SpinBox, PaintsInEveryTheme)
{
    Box box;
    box.formatValue = [] (double v) { return "-" + juce::String (juce::roundToInt (v)); };
    for (const auto& image : snapshotThemes (box, "spinbox"))
        EXPECT_TRUE (hasContent (image));
    // An empty component gives a snapshot nothing to draw, so paint is called directly on a 1 x 1
    // image to run it with zero bounds.
    box.setSize (0, 0);
    juce::Image empty (juce::Image::ARGB, 1, 1, true);
    juce::Graphics g (empty);
    box.paint (g);
}

} // namespace spinBoxTest
