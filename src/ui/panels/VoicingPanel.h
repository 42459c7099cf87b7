#pragma once

#include "ui/FrameTimer.h"
#include "ui/look/UiColours.h"
#include "ui/panels/PortaCurveBox.h"
#include "ui/panels/SpinBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class Knob;
class TavrinAudioProcessor;

/**
    The voicing section beside the keyboard: mono, legato, polyphony (1 .. 32, or 1 .. 64 with
    "More?" ticked in the box's right-click menu), portamento time and curve, and the two glide
    switches. "More?" is the patch property "polyMore"; a 300 ms timer follows outside changes
    (presets, undo, host state). A patch without "More?" never keeps more than 32 voices.
    Message thread only.
*/
class VoicingPanel : public juce::Component, public FrameTimer
{
public:
    explicit VoicingPanel (TavrinAudioProcessor& processor);
    ~VoicingPanel() override;

    /** Switches the polyphony range; adjustValue jumps to 64 when switching on. Writes the
        patch property and limits the voices to 32 when more is false (one host gesture). */
    void setPolyMore (bool more, bool adjustValue);

    /** The "More?" menu: one item, ID 1, ticked while polyMore. */
    juce::PopupMenu makeMoreMenu() const;
    /** What choosing an item of that menu does (0 = dismissed). */
    void handleMoreMenuResult (int result);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    TavrinAudioProcessor& processor;
    juce::TextButton monoButton { "MONO" }, legatoButton { "LEGATO" }, alwaysButton { "ALWAYS" }, scaledButton { "SCALED" };
    SpinBox polyBox { juce::Colour (UiColours::accent) };
    bool polyMore = false;
    std::unique_ptr<Knob> portaKnob;
    PortaCurveBox portaCurveBox;
    juce::Rectangle<int> curveLabelArea;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> monoAttachment, legatoAttachment, alwaysAttachment, scaledAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> polyAttachment;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoicingPanel)
};
