#pragma once

#include "ui/FrameTimer.h"
#include "ui/pages/mod/LfoEditor.h"
#include "ui/pages/mod/LfoPresetWatch.h"
#include "ui/pages/mod/LfoToolButton.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/DragNumber.h"
#include "ui/widgets/ModDropSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class TavrinAudioProcessor;

/**
    The content of the LFO editor window: a large LfoEditor above a bar with the LFO's mode,
    shape or path presets (with previous and next buttons), direction, output axis, chaos
    start side and chaos amount, the four drawing tools and the grid size. The bar shows
    only what the current mode uses. A 250 ms timer follows mode changes made elsewhere and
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
    /** [message] Stores preset k of the current list (shapes, or paths in Path mode). */
    void applyPreset (int k);
    /** 8 path presets in Path mode, else 20 shape presets. */
    int presetCount() const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** [message] The 250 ms check; public so tests can run it. */
    void timerCallback() override;

    //==============================================================================
    TavrinAudioProcessor& processor;
    int lfoIndex = 0;
    int presetIndex = -1;
    LfoPresetWatch presetWatch;    ///< whether the shape still is preset presetIndex
    LfoEditor editor;
    DragComboBox presetBox, dirBox, modeBox, axisBox, startBox;
    juce::TextButton prevButton { "<" }, nextButton { ">" };
    std::unique_ptr<ModDropSlider> chaosSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> chaosAttachment;
    int presetListMode = -1;
    std::array<std::unique_ptr<LfoToolButton>, 4> toolButtons;
    DragNumber gridX, gridY;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> dirAttachment, typeAttachment,
        axisAttachment, startAttachment;

private:
    int selectedMode() const;
    void rebindChaosSlider();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoEditPanel)
};
