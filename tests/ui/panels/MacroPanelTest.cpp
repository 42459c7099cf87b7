/*
 * Checks that the macro panel's knobs and chips carry the right modulation source numbers, that
 * these numbers work when dropped on a knob, and that the grid layout holds at normal and tiny
 * sizes. Drops are made by handing a drag description straight to a Knob, without a window or
 * mouse. The result is then read from a copy of the processor's modulation slots.
 */
#include "plugin/mod/ModMatrixState.h"
#include "ui/panels/MacroPanel.h"
#include "ui/panels/PanelTestSupport.h"

#include "plugin/TavrinAudioProcessor.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModSourceChip.h"

namespace macroPanelTest
{

namespace
{
    juce::DragAndDropTarget::SourceDetails drag (int source)
    {
        // The description is text, for example "modsrc:38" for source 38. The drag has no source
        // component and its position is the origin.
        return { juce::var ("modsrc:" + juce::String (source)), nullptr, {} };
    }
}

TEST (MacroPanel, KnobsAndChipsHandOutTheMacroSources)
{
    TavrinAudioProcessor processor;
    MacroPanel panel (processor);
    ASSERT_EQ (panel.knobs.size(), 8);
    ASSERT_EQ (panel.chips.size(), 8);
    // The numbers are not one run: macros 1 to 4 are 36 to 39, and macros 5 to 8 are 42 to 45.
    // Computing 36 + i would be wrong from the fifth macro on.
    const int sources[] = { 36, 37, 38, 39, 42, 43, 44, 45 };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (panel.chips[i]->source, sources[i]);
        EXPECT_TRUE (panel.chips[i]->compact);
        EXPECT_EQ (panel.knobs[i]->dragSource, sources[i]);
    }

    // What the chips of macros 3 and 5 hand over, dropped on a filter knob.
    Knob cutoff (processor, "fltCutoff", "CUTOFF", juce::Colours::orange);
    cutoff.setBounds (0, 0, 80, 90);
    cutoff.itemDropped (drag (panel.chips[2]->source));
    cutoff.itemDropped (drag (panel.chips[4]->source));
    const auto slots = processor.modMatrix().copySlots();
    // Each drop adds its own slot, in drop order, even though both land on the same knob.
    ASSERT_EQ (slots.size(), 2u);
    EXPECT_EQ (slots[0].source, 38);
    EXPECT_EQ (slots[1].source, 42);
    EXPECT_EQ (slots[0].dest, processor.modMatrix().findDestination ("fltCutoff"));

    // A macro knob moves its own parameter.
    auto* macro3 = processor.apvts.getParameter ("macro3");
    macro3->setValueNotifyingHost (0.75f);
    // The raw value is in the parameter's real range, so the expected 0.75 is converted before
    // comparing.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("macro3")->load(), macro3->convertFrom0to1 (0.75f));
}

TEST (MacroPanel, GridLayoutAndTinyPanels)
{
    TavrinAudioProcessor processor;
    MacroPanel panel (processor);
    // Columns are (248 - 8) / 4 = 60 and rows (180 - 14) / 2 = 83, of which the knob gets 83 - 15
    // = 68. Knob 7 is in column 3, row 1: x = 4 + 3 * 60 = 184, y = 16 + 83 = 99.
    panel.setSize (248, 184);    // h 180, title 14, columns 60, rows 83, chips 15
    EXPECT_EQ (panel.knobs[0]->getBounds(), juce::Rectangle<int> (4, 16, 60, 68));
    EXPECT_EQ (panel.chips[0]->getBounds(), juce::Rectangle<int> (6, 84, 56, 15));
    EXPECT_EQ (panel.knobs[7]->getBounds(), juce::Rectangle<int> (184, 99, 60, 68));
    EXPECT_EQ (panel.chips[7]->getBounds(), juce::Rectangle<int> (186, 167, 56, 15));

    // The margins use up all 4 px of height, so the title and rows have nothing left and heights
    // must stop at 0.
    panel.setSize (100, 4);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (panel.knobs[i]->getHeight(), 0);
        EXPECT_EQ (panel.chips[i]->getHeight(), 0);
    }
}

TEST (MacroPanel, PaintsInEveryTheme)
{
    TavrinAudioProcessor processor;
    MacroPanel panel (processor);
    panel.setSize (248, 184);
    for (const auto& image : snapshotThemes (panel, "macros"))
        EXPECT_TRUE (hasContent (image));
    snapshotThemes (panel, "macros", 1.5f);
}

} // namespace macroPanelTest
