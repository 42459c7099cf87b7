#include "ui/pages/fx/FxSegments.h"

#include "fx/FxParamId.h"
#include "ui/pages/fx/FxTestSupport.h"
#include "ui/widgets/EditorModSources.h"

namespace fxSegmentsTest
{

namespace
{
    struct FxSegmentsTest : FxFixture
    {
        juce::String id = Fx::paramId (0, "FiltMode", 0, 0);

        juce::RangedAudioParameter& parameter() { return *processor().apvts.getParameter (id); }
        float value() { return getParameterValue (processor().apvts, id); }

        /** The alpha of the selection fill in the middle-left of segment k (3 segments). */
        int fillAlpha (FxSegments& s, int k)
        {
            return GuiTest::paintToImage (s).getPixelAt (3, k * s.getHeight() / 3 + s.getHeight() / 6).getAlpha();
        }
    };
}

TEST_F (FxSegmentsTest, ClicksPickTheSegmentUnderThePointerDownToTheLastRow)
{
    FxSegments s (processor(), id, { "OFF", "PRE", "POST" }, juce::Colours::red, false);
    s.setSize (40, 62);

    struct Case
    {
        int y, expected;
    };
    for (const auto& c : { Case { 0, 0 }, Case { 20, 0 }, Case { 21, 1 }, Case { 41, 1 }, Case { 42, 2 }, Case { 61, 2 } })
    {
        s.mouseDown (GuiTest::mouse (s, { 10.0f, (float) c.y }, { 10.0f, (float) c.y }));
        EXPECT_EQ ((int) value(), c.expected) << "y " << c.y;
    }
    // Outside the component (a captured drag) still clamps to an item.
    s.mouseDown (GuiTest::mouse (s, { 10.0f, 90.0f }, { 10.0f, 90.0f }));
    EXPECT_EQ ((int) value(), 2);
}

TEST_F (FxSegmentsTest, OnlyTheSegmentOfTheValueIsLit)
{
    parameter().setValueNotifyingHost (parameter().convertTo0to1 (1.0f));
    FxSegments s (processor(), id, { "OFF", "PRE", "POST" }, juce::Colours::red, false);
    s.setSize (40, 60);
    EXPECT_EQ (s.selectedSegment(), 1);
    EXPECT_EQ (fillAlpha (s, 0), 0);
    EXPECT_NEAR (fillAlpha (s, 1), 46, 1);

    // Two items over a three-choice parameter set to its last choice: nothing lit.
    FxSegments shorter (processor(), id, { "OFF", "PRE" }, juce::Colours::red, false);
    parameter().setValueNotifyingHost (1.0f);
    shorter.setSize (40, 60);
    EXPECT_EQ (shorter.selectedSegment(), -1);
    EXPECT_EQ (GuiTest::paintToImage (shorter).getPixelAt (3, 45).getAlpha(), 0);

    // Icon mode draws shapes in the same lit colour; no parameter, nothing lit, no crash.
    FxSegments icons (processor(), Fx::paramId (2, "LowType", 0, 0), { "SHELF", "PEAK", "HPF" }, juce::Colours::cyan, true);
    icons.setSize (34, 62);
    EXPECT_EQ (icons.selectedSegment(), 0);
    FxSegments orphan (processor(), "noSuchParameter", { "A" }, juce::Colours::red, true);
    orphan.setSize (34, 62);
    EXPECT_EQ (orphan.selectedSegment(), -1);
    orphan.mouseDown (GuiTest::mouse (orphan, { 5.0f, 5.0f }, { 5.0f, 5.0f }));
    GuiTest::paintToImage (icons);
}

} // namespace fxSegmentsTest
