#pragma once

#include "engine/mod/ModSlot.h"
#include "ui/FrameTimer.h"
#include "ui/pages/mod/DestinationBox.h"
#include "ui/pages/mod/MatrixRowWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class TavrinAudioProcessor;

/** The twelve columns of a matrix row, x positions and widths in row coordinates. */
struct MatrixColumns
{
    std::array<int, 12> x {}, w {};
};

/** The column layout for a row width: at 586 or less the minimum layout (AMOUNT 48,
    OUTPUT 32); wider rows share the extra width 3 : 2 between AMOUNT and OUTPUT. */
MatrixColumns matrixColumns (int rowWidth);

/**
    One row of the modulation matrix: edits a copy of one slot and writes every user edit
    straight into the processor's slot list, then publishes it. A 33 ms timer shows the
    slot's output on the newest sounding voice in the OUT scope and as a fading trail over
    the amount slider. Message thread only.
*/
class MatrixRow : public juce::Component, public FrameTimer
{
public:
    MatrixRow (TavrinAudioProcessor& processor, int index, const Mod::Slot& slot);
    ~MatrixRow() override;

    /** The row's copy of its slot. */
    const Mod::Slot& getSlot() const noexcept { return slot; }

    /** Writes the copy into the processor's list and publishes it, but only while the
        processor's slot at this index is still the one the row last saw (same source and
        destination): after a removal elsewhere the row waits for the list's rebuild. */
    void commit();

    /** Takes a new copy whose source and destination are unchanged; publishes nothing. */
    void updateFrom (const Mod::Slot& newSlot);

    void resized() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void timerCallback() override;

    /** What the remove button does: removes the slot, under the same guard as commit. */
    void removeSlot();

    TavrinAudioProcessor* processor;
    int index;
    Mod::Slot slot;

    juce::ComboBox sourceBox;
    DestinationBox destBox;
    juce::ComboBox auxBox;
    MiniCurve curveView, auxCurveView;
    juce::Slider amountSlider, outputSlider;
    GlyphToggle polarityToggle { 0 }, invertToggle { 1 }, bypassToggle { 2 };
    OutScope outScope;
    juce::TextButton removeButton { "X" };

    std::array<float, 40> trail {};
    bool active = false;

private:
    /** True while the processor's slot at index has the source and destination last seen. */
    bool processorSlotMatches() const;
    void applySourceColour();

    int seenSource, seenDest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixRow)
};
