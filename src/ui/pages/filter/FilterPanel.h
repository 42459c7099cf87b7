#pragma once

#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "ui/pages/filter/DrawSvfEditor.h"
#include "ui/pages/filter/FilterPencilButton.h"
#include "ui/pages/filter/FilterResponse.h"
#include "ui/pages/filter/PianoButton.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/Knob.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class TavrinAudioProcessor;

/**
    The FILTER area of the oscillator page: edits the two voice filters, one at a time. Tabs
    "FILTER 1" / "FILTER 2" (with a lamp while that filter is on) choose the filter; its on box,
    grouped type menu, inputs S A B C N, output menu, key tracking and seven knobs (Cutoff, Res,
    Drive, VAR, Pan, Mix, Level) follow, and one shared response view draws the chosen filter.
    The VAR knob's caption follows the type; "Draw SVF" adds EDIT NF, which opens the band
    editor over the whole editor. Everything below the top row is dimmed while the shown filter
    is off. Controls are bound by attachments, so automation and preset loads show at once;
    switching tabs writes no parameter. Message thread only.
*/
class FilterPanel : public juce::Component
{
public:
    /** The accent colours of filter 1 and filter 2. */
    static const juce::Colour filterColour[ParamFamilies::filters];

    explicit FilterPanel (TavrinAudioProcessor& processor);
    ~FilterPanel() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** Shows filter 0 or 1 and points the response view at it. */
    void selectFilter (int index);
    /** Opens (a new) band editor of filter 0 or 1 over the top-level component. */
    void openDrawSvfEditor (int index);
    /** Renames filter index's VAR knob for its type and shows or hides its EDIT NF button. */
    void updateVarLabel (int index);

    struct Controls
    {
        juce::ToggleButton onButton;
        DragComboBox typeBox;
        DragComboBox outBox;
        std::array<juce::TextButton, ParamSuffix::Filter::inputs.size()> inputButtons;
        PianoButton keyButton;
        FilterPencilButton editButton;
        juce::Colour colour;
        juce::OwnedArray<Knob> knobs;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> onAttachment, keyAttachment;
        std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, ParamSuffix::Filter::inputs.size()> inputAttachments;
        std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> outAttachment;
        std::unique_ptr<juce::ParameterAttachment> typeAttachment;
    };

    TavrinAudioProcessor& processor;
    std::array<juce::TextButton, ParamFamilies::filters> tabs;
    std::array<Controls, ParamFamilies::filters> controls;
    FilterResponse response;
    int selected = 0;
    std::unique_ptr<DrawSvfEditor> drawEditor;

private:
    int typeOf (int index) const;
    void buildControls (int index);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterPanel)
};
