// The shared LFO bar's tools in both of their behaviours: the window's radio buttons keep
// the clicked tool, the section's return to editing points on a second click.

#include "LfoTestSupport.h"
#include "ui/pages/mod/LfoBar.h"

namespace
{
    void click (juce::Button& b)
    {
        b.triggerClick();
        runMessages (10);
    }
}

TEST (LfoBar, TheToolsAreRadioButtonsOrTurnBackToEditingPointsOnASecondClick)
{
    struct Case { LfoBar::Tools tools; int afterSecondClick; };
    for (const auto& c : { Case { LfoBar::Tools::radio, 2 }, Case { LfoBar::Tools::secondClickEdits, 0 } })
    {
        SCOPED_TRACE (c.tools == LfoBar::Tools::radio ? "radio" : "second click edits");
        TavrinAudioProcessor processor;
        LfoEditor editor (processor);
        LfoBar::Style style;
        style.tools = c.tools;
        LfoBar bar (processor.apvts, processor.lfoShapes(), processor.patchState(), editor, style);
        juce::Component parent;
        for (auto& b : bar.toolButtons)
            parent.addAndMakeVisible (*b);

        EXPECT_TRUE (bar.toolButtons[0]->getToggleState());
        click (*bar.toolButtons[2]);
        EXPECT_EQ (editor.tool, 2);
        EXPECT_EQ (bar.currentTool, 2);
        click (*bar.toolButtons[2]);
        EXPECT_EQ (editor.tool, c.afterSecondClick);
        EXPECT_EQ (bar.currentTool, c.afterSecondClick);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ (bar.toolButtons[(size_t) t]->getToggleState(), t == c.afterSecondClick) << "tool " << t;
    }
}
