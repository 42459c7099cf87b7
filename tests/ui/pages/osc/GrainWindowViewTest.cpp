/*
 * Checks the grain window view through synthetic mouse events and the parameters they change:
 * ghost curves, dragging, reset by double click, and layout. The view splits into a curve area,
 * where drags and double clicks act, and a side with fields, where they do not. The tests set
 * start values on the fixture's processor, send events to the view and read the parameters back in
 * their own units.
 */
#include "ui/pages/osc/GrainWindowView.h"
#include "ui/pages/osc/OscDisplayTestSupport.h"

#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"

namespace grainWindowViewTest
{

using GrainWindow = OscDisplayFixture;

namespace
{
    // Added to two parameters at once, so its totals cover skew and amount together.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
        int begins = 0, ends = 0;
    };
}

TEST_F (GrainWindow, GhostsOnlyWithRandomisationAndAlwaysTheSameSeven)
{
    GrainWindowView view (*processor, 0, juce::Colour (0xff36e3d0));
    view.setBounds (0, 0, 400, 160);
    // 0.001 is still treated as no randomisation, so no ghosts may appear.
    set ("osc1GrWinAmtRand", 0.001f);
    set ("osc1GrWinSkewRand", 0.0f);
    EXPECT_TRUE (view.ghostSettings().empty());

    set ("osc1GrWinAmtRand", 0.4f);
    const auto ghosts = view.ghostSettings();
    ASSERT_EQ (ghosts.size(), 7u);
    // A second call has to give the same seven settings; newly drawn ones would make the ghosts
    // jump at each repaint.
    EXPECT_EQ (ghosts, view.ghostSettings());
    for (const auto& [a, s] : ghosts)
    {
        // The spread of 0.4 must not push a ghost's amount out of the range 0 to 1.
        EXPECT_GE (a, 0.0f);
        EXPECT_LE (a, 1.0f);
        EXPECT_EQ (s, 0.0f);   // no skew randomisation
    }
}

TEST_F (GrainWindow, DraggingTheCurveSetsSkewAndAmountInOneGesture)
{
    GrainWindowView view (*processor, 0, juce::Colour (0xff36e3d0));
    view.setBounds (0, 0, 400, 160);
    // The drag scale follows from this area: 180 px across cover the skew range of 2, and 160 px
    // of height cover an amount of 1.
    ASSERT_EQ (view.curveArea, juce::Rectangle<int> (0, 0, 180, 160));
    auto* skew = processor->apvts.getParameter ("osc1GrWinSkew");
    auto* amount = processor->apvts.getParameter ("osc1GrWinAmt");
    GestureCounter counter;
    skew->addListener (&counter);
    amount->addListener (&counter);

    // The start values, the movement from the press point, and the values expected after the
    // release.
    struct Case { float startSkew, startAmount; juce::Point<float> move; bool shift; float skew, amount; };
    const Case cases[] = {
        { -1.0f, 0.5f, { 180, 0 }, false, 1.0f, 0.5f },     // the full width sweeps the whole range
        { -1.0f, 0.5f, { 300, 0 }, false, 1.0f, 0.5f },     // and stays there
        { -1.0f, 0.5f, { 180, 0 }, true, -0.5f, 0.5f },     // Shift: four times finer
        { 0.0f, 0.0f, { 0, 50 }, false, 0.0f, 0.0f },       // down from 0 stays 0
        { 0.0f, 0.2f, { 0, -80 }, false, 0.0f, 0.7f },      // up half the height adds 0.5
    };
    for (const auto& c : cases)
    {
        // A drag is relative to the values at the press, so they are set first. From skew -1, 180
        // px add 180 / 180 * 2 = 2 and reach 1; with Shift only 0.5 is added, giving -0.5. From
        // amount 0.2, 80 px up add 80 / 160 = 0.5 and give 0.7.
        set ("osc1GrWinSkew", c.startSkew);
        set ("osc1GrWinAmt", c.startAmount);
        const juce::Point<float> from (60, 80);
        const auto mods = c.shift ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier)
                                  : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        view.mouseDown (mouseEvent (view, from, from, mods));
        // The press alone starts the drag, before the pointer has moved.
        EXPECT_TRUE (view.dragging);
        view.mouseDrag (mouseEvent (view, from + c.move, from, mods));
        view.mouseUp (mouseEvent (view, from + c.move, from, mods));
        EXPECT_FALSE (view.dragging);
        EXPECT_NEAR (getParameterValue (processor->apvts, "osc1GrWinSkew"), c.skew, 0.01f);
        EXPECT_NEAR (getParameterValue (processor->apvts, "osc1GrWinAmt"), c.amount, 0.01f);
    }
    // Each of the five drags opens and closes one gesture on both parameters, even where only one
    // of them changes.
    EXPECT_EQ (counter.begins, 2 * 5);
    EXPECT_EQ (counter.ends, 2 * 5);

    // A press on the fields' side starts nothing.
    view.mouseDown (mouseEvent (view, { 300, 80 }, { 300, 80 }));
    EXPECT_FALSE (view.dragging);
    EXPECT_EQ (counter.begins, 10);
    // The counter is local and the parameters belong to the fixture's processor, so it must be
    // taken off before it goes out of scope.
    skew->removeListener (&counter);
    amount->removeListener (&counter);
}

TEST_F (GrainWindow, DoubleClickInsideResetsAmountAndSkewOnly)
{
    GrainWindowView view (*processor, 0, juce::Colour (0xff36e3d0));
    view.setBounds (0, 0, 400, 160);
    set ("osc1GrWinAmt", 0.3f);
    set ("osc1GrWinSkew", 0.6f);
    set ("osc1GrWinAmtRand", 0.5f);

    // Outside the curve area the double click must leave the amount at 0.3.
    view.mouseDoubleClick (mouseEvent (view, { 300, 80 }, { 300, 80 }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_NEAR (getParameterValue (processor->apvts, "osc1GrWinAmt"), 0.3f, 1.0e-4f);

    view.mouseDoubleClick (mouseEvent (view, { 60, 80 }, { 60, 80 }, juce::ModifierKeys::leftButtonModifier, 2));
    // The reset values are amount 1 and skew 0. The amount's randomisation keeps its 0.5.
    EXPECT_NEAR (getParameterValue (processor->apvts, "osc1GrWinAmt"), 1.0f, 1.0e-4f);
    EXPECT_NEAR (getParameterValue (processor->apvts, "osc1GrWinSkew"), 0.0f, 1.0e-4f);
    EXPECT_NEAR (getParameterValue (processor->apvts, "osc1GrWinAmtRand"), 0.5f, 1.0e-4f);
}

TEST_F (GrainWindow, ANarrowViewGivesItsWidthToTheCurve)
{
    GrainWindowView view (*processor, 0, juce::Colour (0xff36e3d0));
    view.setBounds (0, 0, 120, 100);
    // At 120 px the curve takes the full width, and the amount field and shape box shrink to zero
    // width.
    EXPECT_EQ (view.curveArea.getWidth(), 120);
    EXPECT_EQ (view.amountField.getWidth(), 0);
    EXPECT_EQ (view.shapeBox.getWidth(), 0);

    view.setBounds (0, 0, 400, 160);
    // signatureChanged remembers what it saw, so it answers true once after a change and false
    // when asked again.
    EXPECT_TRUE (view.signatureChanged());
    EXPECT_FALSE (view.signatureChanged());
    set ("osc1GrWinShape", 3.0f);
    EXPECT_TRUE (view.signatureChanged());
    const ScopedTheme theme (0);
    set ("osc1GrWinSkewRand", 0.3f);
    keep (view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f), "grain-window-t0");
}

} // namespace grainWindowViewTest
