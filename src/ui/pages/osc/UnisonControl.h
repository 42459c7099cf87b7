#pragma once

#include "ui/widgets/ValueField.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TavrinAudioProcessor;

/**
    The unison strip of an oscillator panel: a gear that opens a call-out box with the other
    unison settings (UnisonOptions), the voice count (1..16) and two arrows that step it.
    Below 40 px high it is one row with "UNISON" between gear and field; taller, "Unison"
    sits above a centred 70-px block. `hovered` and `optionsBox` tell the panel whether the
    unison settings are being looked at. The box's content goes with the control (see
    TiedCallOut). Message thread only.
*/
class UnisonControl : public juce::Component
{
public:
    UnisonControl (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);
    ~UnisonControl() override;

    /** Up or down triangle that steps the voice count. */
    class Arrow : public juce::Button
    {
    public:
        Arrow (const juce::String& name, bool up, juce::Colour colour);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
        const bool up;
        const juce::Colour colour;
    };

    /** The button that opens the options box: an eight-toothed gear on a screen. */
    class Gear : public juce::Button
    {
    public:
        explicit Gear (juce::Colour colour);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
        const juce::Colour colour;
    };

    /** Opens the options box pointing at the gear, or closes it when it is open. */
    void showOptions();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    TavrinAudioProcessor& processor;
    const int oscIndex;
    const juce::Colour colour;
    Gear gear;
    ValueField voices;
    Arrow more, fewer;
    bool hovered = false;
    juce::Rectangle<int> labelArea;
    juce::Component::SafePointer<juce::CallOutBox> optionsBox;

private:
    void stepVoices (int delta);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnisonControl)
};
