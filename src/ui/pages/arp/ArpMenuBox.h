#pragma once

#include "ui/pages/arp/ArpModHook.h"
#include "ui/pages/arp/ArpPanel.h"

/**
    A selector of the arpeggiator panel: a small screen with an optional caption ("BANK:")
    and a value text, plain or in the accent; a click runs onClick (its menu). With a
    modulation destination it draws a bar along its bottom; a press on that bar never clicks.
*/
class ArpPanel::MenuBox : public juce::Button,
                          public ArpModHook
{
public:
    MenuBox (const juce::String& caption, bool accent);

    /** Stores the value text; repaints only when it changed. */
    void setText (const juce::String& newText);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    juce::String caption;
    juce::String text;
    bool accent = false;
};
