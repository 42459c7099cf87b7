#pragma once

#include "fx/FxUnit.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class FxRackView;
class TavrinAudioProcessor;

/**
    One effect of a rack on the FX page, as the rack view shows it: for now a plate with the
    effect's name in its colour, its on switch and a remove button, and the header plate
    that moves the effect by drag and drop. The effect's controls, displays and menu join it
    later; the rack view needs only the constructor, `slot`, `preferredHeight` and the drag.

    Dragging: a drag that starts inside headerArea and moves 5 px or more fades the module
    to 55 %, reports each position to the rack view (its drop target and indicator) and
    auto-scrolls the enclosing viewport; the release hands the point to the rack view, which
    completes the move. Message thread only.
*/
class FxModule : public juce::Component
{
public:
    FxModule (TavrinAudioProcessor& processor, FxRackView& rackView, int bus, Fx::Slot slot);
    ~FxModule() override;

    /** The height the module wants at a width: 92 px for every width. */
    int preferredHeight (int width) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The effect shown: type 0..16 and instance. */
    const Fx::Slot slot;
    TavrinAudioProcessor& processor;
    FxRackView& rackView;
    const int bus;
    const juce::Colour colour;

    juce::ToggleButton onButton;
    juce::TextButton removeButton { juce::CharPointer_UTF8 ("\xc3\x97") };

    /** The drag handle, where the effect's plate is painted. Set by resized. */
    juce::Rectangle<int> headerArea;
    /** True while a header drag is in progress. */
    bool dragging = false;

    /** The module height every effect has for now. */
    static constexpr int placeholderHeight = 92;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> onAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxModule)
};
