#pragma once

#include "fx/FxUnit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class TavrinAudioProcessor;

/**
    A live display of one effect unit inside its module: the kind (0..16) says which picture
    (the distortion's filter and transfer curve, an EQ curve, the impulse of a Convolve unit,
    and so on). For now every kind draws an empty screen in the effect's colour; the module
    creates, places and repaints it each frame, so the pictures slot in here without touching
    the module. The impulse display (kind 3) already loads a user impulse through
    chooseIrFile. Message thread only.
*/
class FxDisplay : public juce::Component
{
public:
    FxDisplay (TavrinAudioProcessor& processor, int bus, Fx::Slot slot, int kind, juce::Colour colour);
    ~FxDisplay() override;

    /** [message] Asks for a WAV file and loads it as the Convolve unit's impulse. Needs a
        display. */
    void chooseIrFile();

    void paint (juce::Graphics&) override;

    TavrinAudioProcessor& processor;
    const int bus;
    const Fx::Slot slot;
    const int kind;
    const juce::Colour colour;

private:
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxDisplay)
};
