#pragma once

#include "ui/pages/arp/ArpPanel.h"

/** A small check box of the arpeggiator panel with its label beside it; a click toggles it. */
class ArpPanel::Check : public juce::Button
{
public:
    explicit Check (const juce::String& label);

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
