#pragma once

#include "params/ParamIds.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/FilterPanel.h"
#include "ui/pages/osc/OscPanel.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/RouteButton.h"
#include "ui/widgets/StepArrow.h"
#include "ui/widgets/ValueField.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TavrinAudioProcessor;

/**
    The OSC page: every sound source of the patch on one screen. The top row holds SUB, the
    oscillator panels A, B and C, NOISE and the filter panel; the bottom row GLOBAL FILTER,
    FILTER ENV and AMP ENV (envelope 1, following its time / beat switch). NOISE has two
    faces chosen by "geigerOn": the noise (name with arrows and a menu, sample play controls,
    a display, KEY and six knobs) and the Geiger clicks (an animation and four knobs). An
    audio file dropped on NOISE becomes the noise sample. Switched-off sections are dimmed.
    Owned by the editor for its whole life. Message thread only.
*/
class OscPage : public juce::Component,
                public juce::FileDragAndDropTarget
{
public:
    class SubWave;
    class NoiseView;
    class GeigerView;
    class NoiseTab;
    class NoiseModeButton;
    class NoiseNameBox;

    /** One titled area the page paints itself. */
    struct Section
    {
        juce::String title;
        juce::Colour colour;
        int titleIndent = 0;
        juce::Rectangle<int> area;
    };

    enum SectionIndex { subSection, noiseSection, filterSection, filterEnvSection, ampEnvSection };

    static constexpr juce::uint32 subColour = UiColours::blue, noiseColour = UiColours::noiseGrey, globalFilterColour = UiColours::filterOrange,
                                  envColour = UiColours::envGreen;

    explicit OscPage (TavrinAudioProcessor& processor);
    ~OscPage() override;

    /** The panels of oscillators A, B and C. */
    std::array<OscPanel*, ParamFamilies::oscillators> panels() noexcept { return { &oscA, &oscB, &oscC }; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** Exactly one audio file (wav, aif, aiff, flac, ogg, mp3; any letter case). */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    /** Loads the first file as the noise when (x, y) lies in NOISE; a loader error shows a
        warning box titled "Tavrin". Lays the page out again in every case. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** Shows the Geiger face (true) or the noise face, then lays out and repaints. */
    void setGeigerMode (bool geiger);

    /** Recreates the five AMP ENV knobs on envelope 1's time (false) or beat (true)
        parameters. The caller lays them out. */
    void rebuildAmpEnvKnobs (bool beats);

    /** True when the noise face shows a loaded sample: "noiseType" 5 with a sampled source. */
    bool showsNoiseSample() const;

    //==============================================================================
    // The noise source: its name, its menu, the arrows' list and the file dialog.

    /** The name of the current noise: the source's name for type 5 ("Custom" when it has
        none), else the type's name. */
    juce::String noiseDisplayName() const;

    /** [message] The noise menu for the current state; files receives the user noise files it
        lists (ids 3000 + position). Allocates. */
    juce::PopupMenu buildNoiseMenu (juce::Array<juce::File>& files) const;

    /** [message] Acts on a noise menu result; files is the list the menu was built with. */
    void handleNoiseMenuResult (int result, const juce::Array<juce::File>& files);

    /** Builds the noise menu and shows it next to the name box. */
    void showNoiseMenu();

    /** Steps the flat noise list (library, user files, Color then Types) by direction
        (-1 or +1), wrapping, and applies the entry. */
    void buildNoiseList (int direction);

    /** Opens the noise file dialog; a chosen file is loaded, an error shows a warning box. */
    void loadNoise();

    /** Writes a parameter from code: snapped, normalised, host notified; unknown ids skipped. */
    static void writeParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id, float value);

    float parameter (const juce::String& id) const;

    //==============================================================================
    TavrinAudioProcessor& processor;
    OscPanel oscA, oscB, oscC;
    FilterPanel filterPanel;
    std::vector<Section> sections;

    juce::ToggleButton subToggle, noiseToggle, filterToggle;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> subToggleAttachment, noiseToggleAttachment,
        filterToggleAttachment;

    DragComboBox subShapeBox, filterTypeBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> subShapeAttachment, filterTypeAttachment;

    juce::OwnedArray<Knob> subKnobs, noiseKnobs, filterKnobs, filterEnvKnobs, ampEnvKnobs, geigerKnobs;

    std::unique_ptr<SubWave> subWave;
    std::unique_ptr<NoiseView> noiseView;
    std::unique_ptr<NoiseNameBox> noiseNameBox;
    StepArrow noisePrev { "np", 0.5f, juce::Colour (noiseColour) };
    StepArrow noiseNext { "nn", 0.0f, juce::Colour (noiseColour) };
    std::unique_ptr<NoiseModeButton> loopButton, oneShotButton;
    std::unique_ptr<ValueField> startField, randField, stereoField;
    bool fileDragOver = false;
    std::unique_ptr<NoiseTab> noiseTab, geigerTab;
    std::unique_ptr<GeigerView> geigerView;
    std::unique_ptr<juce::ParameterAttachment> geigerAttachment;
    std::unique_ptr<juce::ParameterAttachment> ampEnvBpmAttachment;
    bool ampEnvBeats = false;
    juce::TextButton keyButton { "KEY" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> keyAttachment;
    RouteButton subRoute, noiseRoute;
    std::unique_ptr<juce::FileChooser> noiseChooser;

private:
    void buildNoiseFace();
    void buildKnobs();
    void layoutSub (juce::Rectangle<int> area);
    void layoutNoise (juce::Rectangle<int> area);
    void layoutBottom();
    void applyFileDrop (const juce::File& file);
    void relayout();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscPage)
};
