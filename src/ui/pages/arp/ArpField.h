#pragma once

#include "ui/pages/arp/ArpModHook.h"
#include "ui/pages/arp/ArpPanel.h"
#include "ui/widgets/DragNumber.h"

/**
    A number of the arpeggiator panel: a small screen dragged up and down, showing its value
    through its text function, optionally tinted in the accent (accent), with a modulation bar
    along its bottom when the panel binds it to a destination.
*/
class ArpPanel::Field : public DragNumber,
                        public ArpModHook
{
public:
    Field (double minimum, double maximum, double step, double value, std::function<juce::String (double)> text,
           bool accent);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The text painted for the current value: toText's, else the value rounded. */
    juce::String shownText() const;

    /** Tints the screen in the accent. (The accent colour itself is DragNumber::accent.) */
    bool accent = false;
    /** The value-to-text function the field paints with (a copy of DragNumber's). */
    std::function<juce::String (double)> toText;
};
