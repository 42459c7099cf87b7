// The matrix list on a real processor, saved and restored through the host's state chunk.

#include "plugin/racks/FxRackState.h"
#include "ui/pages/mod/MatrixList.h"

#include "plugin/mod/ModMatrixState.h"
#include "ui/pages/mod/MatrixTestSupport.h"

namespace matrixStateTest
{

namespace
{
    // Reads the texts from the controls and not from the slots, so comparing two lists covers what
    // the rows display as well as what was stored.
    juce::StringArray rowTexts (MatrixList& list)
    {
        juce::StringArray texts;
        for (auto* row : list.rows)
            texts.add (row->sourceBox.getText() + " | " + row->destBox.getText() + " | "
                       + row->amountSlider.getTextFromValue (row->amountSlider.getValue()) + " | "
                       + row->auxBox.getText());
        return texts;
    }
}

TEST (MatrixState, RowsSurviveSaveAndRestore)
{
    juce::MemoryBlock chunk;
    juce::StringArray before;
    {
        TavrinAudioProcessor processor;
        ASSERT_EQ (processor.fxRackState().addFxUnit (1, 7, -1, 0).instance, 0);
        ASSERT_EQ (processor.fxRackState().addFxUnit (1, 7, -1, 0).instance, 1);

        MatrixList list (processor);
        list.setBounds (0, 0, 900, 300);
        list.addSlot();
        list.addSlot();
        // There is no fixture here, so the poll that gives the list its two rows is called
        // directly.
        ModulationView::pollPatch (processor);
        ASSERT_EQ (list.rows.size(), 2);

        // The reference stays valid through the edits below, because a row's own edits do not make
        // the list rebuild.
        auto& row = *list.rows[1];
        const auto mix = processor.modMatrix().findDestination ("fb1x1DlyMix");
        row.destBox.setSelectedId (mix + 1, juce::sendNotificationSync);
        row.amountSlider.setValue (row.amountSlider.getValueFromText ("45"), juce::sendNotificationSync);
        // Aux ids are the source plus 2, so this picks source 34, which the row shows as Mod
        // Wheel.
        row.auxBox.setSelectedId (34 + 2, juce::sendNotificationSync);
        ModulationView::pollPatch (processor);

        before = rowTexts (list);
        EXPECT_EQ (before[1], "LFO 1 | Bus 1: Delay 2 Mix | 45% | Mod Wheel");
        processor.getStateInformation (chunk);
    }

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    // The list is built after the restore and takes its rows straight from the restored slots,
    // without a poll. For the texts to match, the rack's two delays have to be back as well,
    // because the destination is named after the second one.
    MatrixList list (restored);
    list.setBounds (0, 0, 900, 300);
    EXPECT_EQ (rowTexts (list), before);
    ASSERT_EQ (restored.modMatrix().slots().size(), 2u);
    EXPECT_FLOAT_EQ (restored.modMatrix().slots()[1].amount, 0.45f);
}

} // namespace matrixStateTest
