#pragma once

#include "ui/pages/arp/ArpPanel.h"

/** "BPM HZ": the rate unit of the arpeggiator panel. A press on the left 11/20 picks BPM
    (onPick (true)), on the rest HZ (false); the panel sets bpm to light the current one. */
class ArpPanel::UnitPair : public juce::Component
{
public:
    UnitPair() = default;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void (bool)> onPick;
    bool bpm = true;
};
