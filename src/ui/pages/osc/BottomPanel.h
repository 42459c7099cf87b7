#pragma once

#include "ui/pages/arp/ArpPanel.h"
#include "ui/pages/mod/EnvSection.h"
#include "ui/pages/mod/LfoSection.h"
#include "ui/panels/MacroPanel.h"
#include "ui/panels/VeloPanel.h"
#include "ui/widgets/SourceStrip.h"

class TavrinAudioProcessor;

/**
    The modulation strip under the OSC, MIXER and FX pages: the source chips across the top;
    below them the macros, the envelope and LFO sections with a draggable divider between
    them, and the velocity panel. In the arpeggiator mode the arpeggiator panel takes the
    whole space right of the macros. The divider's position is the envelope section's share
    of the split area, stored in the patch as "oscModSplit" (editor-only, 0.47 when missing,
    read clamped to 0.3 .. 0.7). Owned by the editor. Message thread only.
*/
class BottomPanel : public juce::Component
{
public:
    /** The divider: a sideways resizer bar that stores the split after a drag. */
    class Bar : public juce::StretchableLayoutResizerBar
    {
    public:
        Bar (juce::StretchableLayoutManager& layout, BottomPanel& owner);
        void paint (juce::Graphics&) override;
        void hasBeenMoved() override;

        BottomPanel& owner;
    };

    static constexpr double defaultSplit = 0.47;

    explicit BottomPanel (TavrinAudioProcessor& processor);
    ~BottomPanel() override;

    /** Shows the arpeggiator panel in place of the envelopes, divider, LFOs and velocity
        panel (true) or the reverse, then lays the panel out again. */
    void setArpMode (bool arp);
    /** The editor's name for setArpMode. */
    void setArpShown (bool shown) { setArpMode (shown); }

    /** Places the envelope section, the divider and the LFO section in splitArea by the
        layout's item sizes; with store, writes the split into the state (when splitArea is
        wider than 20 pixels). */
    void layoutSplit (bool store);

    /** The stored split clamped to 0.3 .. 0.7 (0.47 when missing). */
    double storedSplit() const;

    void resized() override;

    TavrinAudioProcessor& processor;
    SourceStrip sourceStrip;
    MacroPanel macroPanel;
    VeloPanel veloPanel;
    juce::Rectangle<int> splitArea;
    EnvSection envSection;
    LfoSection lfoSection;
    juce::StretchableLayoutManager layout;
    Bar bar;
    ArpPanel arpPanel;
    /** True while the arpeggiator panel shows. */
    bool arpShown = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BottomPanel)
};
