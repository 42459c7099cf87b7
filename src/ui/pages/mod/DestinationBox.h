#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The destination box of a modulation matrix row: a stock combo box whose text (the
    destination's full name, which getText keeps) is drawn fitted to the box
    (ComboTextFit::destinationForms): a smaller font or a shorter form of the same words,
    "Osc A Warp 1 Amount" as "A Warp 1 Amt" when nothing longer fits. Message thread only.
*/
class DestinationBox : public juce::ComboBox
{
public:
    DestinationBox();

    void paintOverChildren (juce::Graphics&) override;
};
