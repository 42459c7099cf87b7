/*
 * Hides the stock combo text and draws a fitted form of it over the children.
 */
#include "ui/pages/mod/DestinationBox.h"

#include "ui/widgets/ComboTextFit.h"

DestinationBox::DestinationBox()
{
    ComboTextFit::hideStockText (*this);
}

void DestinationBox::paintOverChildren (juce::Graphics& g)
{
    ComboTextFit::paint (g, *this, ComboTextFit::destinationForms (getText()));
}
