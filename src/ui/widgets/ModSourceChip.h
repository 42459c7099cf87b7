#pragma once

#include "ui/FrameTimer.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The small handle from which a modulation source is dragged onto a control: a rounded tag
    in the source's colour with a grip and the source's name. LFO chips run stripes while the
    matrix uses their LFO and are dimmed while it does not; LFO and envelope chips show the
    source's level. Only LFO, envelope and LFO-output chips tick on the frame clock, and only
    the chips of LFOs in use repaint every frame. Message thread only.
*/
class ModSourceChip : public juce::Component,
                      public juce::SettableTooltipClient,
                      public FrameTimer
{
public:
    /** compact: the short name in a smaller font. processor may be null (no live display). */
    ModSourceChip (TavrinAudioProcessor* processor, int source, bool compact);
    ~ModSourceChip() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    /** The state the chip shows, compared frame to frame: 10 for an unused LFO, the
        envelope's level while the read-outs are current (-1 otherwise), plus 100 while a
        drag runs. */
    float signature() const;

    /** True for an LFO chip whose LFO the matrix does not use. */
    bool isDimmed() const;

    TavrinAudioProcessor* processor;
    const int source;
    const bool compact;
    bool dragging = false;
    float lastSignature = -1.0e30f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModSourceChip)
};
