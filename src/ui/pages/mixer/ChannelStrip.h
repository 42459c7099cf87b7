#pragma once

#include "ui/FrameTimer.h"
#include "ui/pages/filter/FilterResponse.h"
#include "ui/pages/mixer/EnvIconButton.h"
#include "ui/pages/mixer/FxRackList.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/LevelMeter.h"
#include "ui/widgets/ModDropSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class TavrinAudioProcessor;

/**
    One column of the MIXER page: power, route, sends, mute and solo, pan, level fader with
    its dB scale, meter and, on the BUS and MAIN strips, the effects-rack list, all bound to
    the processor's parameters through attachments.

    Five kinds share the class; each builds only the controls it shows. A strip that is
    switched off is dimmed below its header; a 100 ms timer catches switches that come from
    automation or preset loads. The BUS strips keep the two buses from feeding each other.
    Owned by the MixerPage. Message thread only; the meters read atomics.
*/
class ChannelStrip : public juce::Component, public FrameTimer
{
public:
    enum class Kind : int
    {
        Source = 0, ///< index: source channel 0..5 (OSC A, OSC B, SUB, NOISE, RING, OSC C)
        Bus = 1,    ///< index: bus 0..1
        Main = 2,   ///< index not used (-1)
        Direct = 3, ///< index not used (-1)
        Filter = 4  ///< index: filter 0..1
    };

    /** The level fader: its value text uses a small font so that dB texts fit the narrow
        column (the text box is made again whenever the look changes). */
    class LevelFader : public ModDropSlider
    {
    public:
        using ModDropSlider::ModDropSlider;
        void lookAndFeelChanged() override;
    };

    ChannelStrip (TavrinAudioProcessor& processor, Kind kind, int index, const juce::String& name, juce::Colour colour);
    ~ChannelStrip() override;

    /** Called with rack 0 (MAIN), 1 (BUS 1) or 2 (BUS 2) by "FX" and the rack list. */
    std::function<void (int)> onOpenFxRack;

    /** The power switch's state; MAIN and DIRECT are always on. */
    bool isOn() const;

    /** True for the kinds with a power switch (and so a veil when off). */
    bool hasPower() const noexcept;

    /** The bus strips' guard: when this bus now feeds the other one while the other feeds
        this one, the other bus goes back to "Main" in one gesture. */
    void guardBothWays();

    //==============================================================================
    /** The dB marks of the fader scale of a kind, top to bottom. */
    static std::vector<int> scaleMarksDb (Kind kind);

    /** The fader value of a scale mark: the linear gain of the dB value (0 at -100 dB or
        below); on MAIN the "mainVol" value whose output gain is that gain. */
    static double markValue (Kind kind, int db);

    /** The label under a send knob: "B1 35%". */
    static juce::String sendText (int bus, double value);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    //==============================================================================
    TavrinAudioProcessor& processor;
    const Kind kind;
    const int index;
    const juce::String name;
    const juce::Colour colour;

    bool wasOn = true;

    juce::ToggleButton powerToggle;
    juce::ComboBox routeBox;
    ModDropSlider sendKnob1, sendKnob2;
    juce::TextButton muteButton { "M" }, soloButton { "S" }, limitButton { "LIMIT" }, fxButton { "FX" };
    std::unique_ptr<Knob> panKnob, mixKnob;
    std::unique_ptr<FilterResponse> filterPad;
    LevelFader levelFader;
    EnvIconButton envButton;
    std::unique_ptr<LevelMeter> meter, meter2;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    using ComboAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    std::unique_ptr<SliderAttachment> levelAttachment, send1Attachment, send2Attachment;
    std::unique_ptr<ButtonAttachment> powerAttachment, muteAttachment, soloAttachment, envAttachment, limitAttachment;
    std::unique_ptr<ComboAttachment> routeAttachment;

    juce::Rectangle<int> scaleArea;
    std::unique_ptr<FxRackList> rackList;
    juce::Rectangle<int> rackArea;

    /** The rack "FX" and the rack list open: 0 on MAIN, bus + 1 on a BUS strip, -1 else. */
    int rackIndex() const noexcept;

    /** A strip's controls; not every kind has every one. */
    enum class Control
    {
        on,
        route, ///< a source's route, a bus's or a filter's output
        mute,
        solo,
        env,
        pan,
        level,
        mix,
        send1,
        send2
    };

    /** The parameter id of one of this strip's controls; empty when the kind has none. */
    juce::String paramFor (Control control) const;

private:
    void buildPower();
    void buildRoute();
    void buildSends();
    void buildLevel (bool modulatable);
    void buildFxButtonAndList();
    void paintHeader (juce::Graphics&, bool on);
    void paintSends (juce::Graphics&);
    void paintFaderScale (juce::Graphics&);
    void openRack();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChannelStrip)
};
