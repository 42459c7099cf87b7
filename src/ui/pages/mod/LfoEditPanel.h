#pragma once

#include "ui/FrameTimer.h"
#include "ui/pages/mod/LfoBar.h"
#include "ui/pages/mod/LfoEditor.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/ModDropSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class TavrinAudioProcessor;

/**
    The content of the LFO editor window: a large LfoEditor above a bar with the LFO's mode,
    shape or path presets (with previous and next buttons), direction, output axis, chaos
    start side and chaos amount, the four drawing tools and the grid size. The presets,
    direction, tools and grid are the shared LfoBar, in one row. The bar shows only what the
    current mode uses. A 250 ms timer follows mode changes made elsewhere and
    turns the preset name back to "Custom" once the shape no longer matches it.
    Owned by LfoWindow. Message thread only.
*/
class LfoEditPanel : public juce::Component,
                     public FrameTimer
{
public:
    explicit LfoEditPanel (TavrinAudioProcessor& processor);
    ~LfoEditPanel() override;

    /** [message] Points the panel and its editor at LFO lfo (0..14) and binds the controls. */
    void setLfo (int lfo);
    /** [message] Refills the preset list when the mode changed and shows the mode's controls. */
    void updateMode();

    void paint (juce::Graphics&) override;
    void resized() override;
    /** [message] The 250 ms check; public so tests can run it. */
    void timerCallback() override;

    //==============================================================================
    TavrinAudioProcessor& processor;
    int lfoIndex = 0;
    LfoEditor editor;
    LfoBar bar;
    DragComboBox modeBox, axisBox, startBox;
    std::unique_ptr<ModDropSlider> chaosSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> chaosAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> typeAttachment, axisAttachment,
        startAttachment;

private:
    int selectedMode() const;
    void rebindChaosSlider();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoEditPanel)
};
