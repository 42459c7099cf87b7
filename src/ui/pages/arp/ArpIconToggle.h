#pragma once

#include "ui/pages/arp/ArpModHook.h"
#include "ui/pages/arp/ArpPanel.h"

/**
    An on/off button of the arpeggiator panel drawn as an icon (EDIT ALL, LATCH, THRU, TRIP,
    DOT, the pattern pencil), optionally on a small screen (framed). A click toggles it. With
    a modulation destination it draws a bar along its bottom; a press on the bar never clicks.
*/
class ArpPanel::IconToggle : public juce::Button,
                             public ArpModHook
{
public:
    enum Icon
    {
        EditAll = 0,
        Latch = 1,
        Thru = 2,
        Trip = 3,
        Dot = 4,
        Pencil = 5
    };

    IconToggle (Icon icon, bool framed);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** Draws an icon in colour centred in a w x h box at the origin. */
    static void drawIcon (juce::Graphics&, Icon icon, float w, float h, juce::Colour colour);

    Icon icon;
    bool framed = false;
};
