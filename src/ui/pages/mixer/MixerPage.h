#pragma once

#include "ui/pages/mixer/ChannelStrip.h"
#include "ui/widgets/Knob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class TavrinAudioProcessor;

/**
    Page 1, MIXER: the whole mix of the patch as twelve channel strips (six sources, two
    filters, two buses, MAIN and DIRECT) across the top, and below them the CROSS MODULATION
    knobs and the SIGNAL FLOW legend. Holds nothing but its children; every value is a
    processor parameter or a published read-out. Built once by the editor. Message thread only.
*/
class MixerPage : public juce::Component
{
public:
    explicit MixerPage (TavrinAudioProcessor& processor);
    ~MixerPage() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** One strip of the page: kind, index, name, colour (ARGB). */
    struct StripSpec
    {
        ChannelStrip::Kind kind;
        int index;
        const char* name;
        juce::Colour colour;
    };

    /** The twelve strips left to right. */
    static std::array<StripSpec, 12> stripTable();

    /** The five lines of the SIGNAL FLOW legend. */
    static const juce::StringArray& legendLines();

    /** The height of one legend line when `lines` lines share `room` pixels: 15, less when
        the panel is too short for that (the font follows, 2 pixels smaller), at least 10. */
    static int legendLineStep (int room, int lines);

    /** The strip with this header name, or null. */
    ChannelStrip* strip (const juce::String& name) const;

    TavrinAudioProcessor& processor;
    /** Called with the rack number (0 MAIN, 1 BUS 1, 2 BUS 2) by a strip's "FX" button or
        rack list; nothing happens while it is empty. */
    std::function<void (int)> onOpenRack;

    juce::OwnedArray<ChannelStrip> strips;
    juce::OwnedArray<Knob> crossModKnobs;
    juce::Rectangle<int> crossModArea, signalFlowArea;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerPage)
};
