#pragma once

#include "ui/pages/arp/ArpPanel.h"
#include "ui/pages/mod/EnvSection.h"
#include "ui/pages/mod/LfoSection.h"
#include "ui/panels/MacroPanel.h"
#include "ui/panels/VeloPanel.h"
#include "ui/widgets/SourceStrip.h"

class TavrinAudioProcessor;

/**
    The modulation strip under the OSC, MIXER and FX pages: the source chips, the macros, the
    velocity and note curves, the envelope and LFO sections with a resizer bar between them,
    and the arpeggiator panel, which takes the place of the curves, envelopes and LFOs while
    arpShown. Placeholder layout. Message thread only.
*/
class BottomPanel : public juce::Component
{
public:
    explicit BottomPanel (TavrinAudioProcessor& processor);
    ~BottomPanel() override;

    /** Sets arpShown, the source strip's arpeggiator layout and which sections show, then
        lays the panel out again. */
    void setArpShown (bool shown);

    void paint (juce::Graphics&) override;
    void resized() override;

    TavrinAudioProcessor& processor;
    bool arpShown = false;

    SourceStrip sourceStrip;
    MacroPanel macroPanel;
    VeloPanel veloPanel;
    EnvSection envSection;
    LfoSection lfoSection;
    juce::StretchableLayoutManager resizerLayout;
    juce::StretchableLayoutResizerBar resizerBar { &resizerLayout, 1, true };
    ArpPanel arpPanel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomPanel)
};
