#pragma once

#include "ui/FrameTimer.h"
#include "ui/widgets/ModSourceChip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

class TavrinAudioProcessor;

/**
    The bottom panel's horizontally scrolling row of source chips: the eight performance
    sources and at least LFOs 1..4, captioned "DRAG TO KNOB". Envelopes and LFOs are also
    dragged from their numbered tabs, which the hint at the right says; while the bottom
    panel shows the arpeggiator instead (arpeggiator layout) a "+" button adds an LFO.
    Rebuilds its chips when the processor's LFO or envelope count changes (checked at the
    first frame after the patch's version moved, and at once when shown again), keeping the
    scroll position. Message thread only.
*/
class SourceStrip : public juce::Component,
                    public FrameTimer
{
public:
    explicit SourceStrip (TavrinAudioProcessor& processor);
    ~SourceStrip() override;

    /** Switches between the arpeggiator layout ("+" button, no hint) and the normal one. */
    void setArpLayout (bool on);

    /** Rebuilds the chips for the processor's current counts. */
    void rebuildChips();

    void paint (juce::Graphics&) override;
    void resized() override;
    /** Rebuilds the chips when the patch's version moved and a count differs. */
    void timerCallback() override;
    void visibilityChanged() override;

    TavrinAudioProcessor& processor;
    juce::Viewport viewport;
    juce::Component content;
    juce::OwnedArray<ModSourceChip> chips;
    int lfoCount = -1, envCount = -1;
    std::uint32_t seenPatchVersion = 0;
    bool arpLayout = false;
    juce::TextButton addButton { "+" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceStrip)
};
