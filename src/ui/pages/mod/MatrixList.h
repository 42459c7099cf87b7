#pragma once

#include "ui/pages/mod/MatrixRow.h"
#include "ui/widgets/ModulationView.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The modulation matrix list of the MOD page: a titled panel with "+ Add", the column heads
    and a scrolling stack of one MatrixRow per slot of the processor. It keeps no slot data of
    its own: edits go to the processor, and the editor's frame that finds the patch's version
    moved tells the list to catch up (ModulationView), rebuilding its rows only when a source,
    a destination, the slot count or the LFO or envelope count changed. Message thread only.
*/
class MatrixList : public juce::Component, public ModulationView
{
public:
    explicit MatrixList (TavrinAudioProcessor& processor);
    ~MatrixList() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Catches up with the processor's slots: rebuilds or updates the rows in place. */
    void refreshModulations() override;

    /** Deletes every row and builds them again from a fresh copy of the slot list. */
    void rebuildRows();

    /** "+ Add": LFO 1 onto the first free of a few common destinations, at amount 0.3. */
    void addSlot();

    TavrinAudioProcessor& processor;
    juce::TextButton addButton { "+ Add" };
    juce::Viewport viewport;
    juce::Component rowHolder;
    juce::OwnedArray<MatrixRow> rows;
    int builtLfoCount = -1;
    int builtEnvCount = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixList)
};
