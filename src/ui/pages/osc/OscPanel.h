#pragma once

#include "factory/FactorySampleRecords.h"
#include "ui/FrameTimer.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/RemapWindow.h"
#include "ui/pages/filter/SpecFilterMini.h"
#include "ui/pages/filter/SpecFilterWindow.h"
#include "ui/pages/osc/GrainWindowView.h"
#include "ui/pages/osc/OscDisplay.h"
#include "ui/pages/osc/UnisonControl.h"
#include "ui/pages/osc/ViewTab.h"
#include "ui/pages/osc/WarpBox.h"
#include "ui/pages/osc/ZoneEnvView.h"
#include "ui/pages/wavetable/WavetableEditorWindow.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/RouteButton.h"
#include "ui/widgets/StepArrow.h"
#include "ui/widgets/ValueField.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class FactoryInstaller;
class TavrinAudioProcessor;
class WaveImportOverlay;

/**
    One oscillator's panel on the OSC page (oscillators A, B and C): power switch, source
    type, wavetable menu, content name and arrows, the animated display with its view tabs,
    grain-window and zone-envelope views, unison strip, the knobs of every source type, two
    warp slots and the route button. Which controls show depends on the source type
    ("osc" + N + "Type") and the editor's SIMPLE / ADV mode (`advanced`); updateVisibility()
    recomputes it from scratch. Every control is bound to its parameter, so automation and
    preset loads show at once; a Type change reaches typeBox, whose change runs
    updateVisibility().

    The wavetable editor, the warp remap editor and the spectral filter editor open in
    windows the panel owns: created on first use, reloaded and raised afterwards, hidden by
    their close buttons and destroyed with the panel. A frame that finds the patch's version
    moved (a state or preset applied) runs updateVisibility(), so the name label follows
    loaded content; a panel shown again checks at once.

    Content comes in through the name label (a Spectral oscillator's source menu, else the
    load menu), the sound arrows (factory sounds of the source type, or the wavetable menu),
    "Load..." and file drops; a single audio file dragged over a wavetable oscillator goes
    through the editor's import overlay. Every load is the processor's; a failure shows the
    loader's text in a warning box and keeps the previous content. Message thread only.
*/
class OscPanel : public juce::Component,
                 public juce::FileDragAndDropTarget,
                 public FrameTimer
{
public:
    /** Builds the panel in its oscillator's colour (colourFor (oscIndex)). */
    OscPanel (TavrinAudioProcessor& processor, int oscIndex);
    OscPanel (TavrinAudioProcessor& processor, int oscIndex, juce::Colour colour);
    ~OscPanel() override;

    /** Each frame: updateVisibility() when the patch's version moved; four times a second,
        the WT Pos text when the table's frame count changed. */
    void timerCallback() override;
    void visibilityChanged() override;

    /** Releases a press on the name label as a click only when it was a plain left click
        without a drag. */
    class ClickListener : public juce::MouseListener
    {
    public:
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        std::function<void()> onClick;
        bool armed = false;
    };

    /** The loop-mode box: a click calls onPopup (the loop menu) when set; dragging still
        steps the five modes. Its text is fitted to the narrow box on one line (ComboTextFit):
        "FWD LOOP" may read "FWD". */
    class LoopModeBox : public DragComboBox
    {
    public:
        LoopModeBox();
        void showPopup() override;
        void paintOverChildren (juce::Graphics&) override;

        std::function<void()> onPopup;
    };

    /** The "edit wavetable" button: a pencil on a small screen, in its colour while hovered
        or pressed. */
    class PencilButton : public juce::Button
    {
    public:
        PencilButton();
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

        juce::Colour colour { UiColours::white };
    };

    //==============================================================================
    /** Shows and hides the controls for the source type and `advanced`, fixes the view tabs,
        places the GRAPH button, refreshes the name label, lays out and repaints. */
    void updateVisibility();
    /** Stores the mode (SIMPLE false, ADV true) and updates the visibility. */
    void setAdvanced (bool shouldBeAdvanced);
    /** The source type 0..4 (Wavetable, Sample, Multisample, Granular, Spectral). */
    int sourceType() const;
    /** Shows the GRAPH button (ADV, wavetable, a Remap warp mode) beside the warp box of the
        first slot that holds a Remap mode. */
    void updateGraphButton();
    bool isGrainViewShown() const;
    bool isZoneViewShown() const;

    /** The loop menu for the current source type and loop settings. Allocates. */
    juce::PopupMenu buildLoopMenu() const;
    /** Carries out a loop-menu result (0 or less: nothing). */
    void handleLoopMenuResult (int result);
    /** Builds the loop menu and shows it next to loopModeBox. */
    void showLoopMenu();

    //==============================================================================
    /** The name label's click: a Spectral oscillator's source menu, for every other source
        type the load menu (loadClicked). */
    void showSourceMenu();
    /** The source menu as it stands now (Spectral factory sounds, wavetables, sample actions).
        Allocates. */
    juce::PopupMenu buildSourceMenu() const;
    /** The arrows: the previous (-1) or next (+1) factory sound of the source type (from an
        unlisted one: the first or the last), or for a wavetable oscillator the previous or
        next selectable item of the wavetable menu; wrapping at both ends. */
    void stepContent (int delta);
    /** "Load...": a wavetable oscillator opens the file dialog; the others a menu of their
        factory content, their own file and their content folder. */
    void loadClicked();
    /** Loads factory multisample (type 2) or factory sample entry `index` of a source type,
        installing missing factory files first; an index out of range does nothing. */
    void loadFactoryEntry (int type, int index);
    /** Loads a factory sample's file; on success applies its settings in order (snapped to
        each parameter's legal values; unknown ones skipped) and refreshes the panel, on
        failure reports the error and changes nothing else. */
    void loadSampleEntry (const FactorySamples::Entry& entry);
    /** Runs a content operation that answers with an error text, reports a non-empty one,
        then refreshes the panel. */
    void runContentJob (const std::function<juce::String()>& job);
    /** The file dialog for the source type; a chosen file is loaded by the processor. */
    void chooseFile();
    /** The picture dialog of "Import PNG...": a chosen picture becomes a spectral table. */
    void choosePicture();
    /** Shows an error text in an asynchronous warning box "Tavrin". */
    void reportError (const juce::String& text);
    /** Shows a factory installer's failure text (see FactorySamples::ensureInstalled);
        returns false, showing nothing, for an empty text. */
    bool reportInstallFailure (const juce::String& text);
    /** Calls then at once when the factory samples (or multisamples) are installed, else
        once a FactoryInstaller installed them, with whether a failure was reported; not at
        all when the panel went first. */
    void whenFactoryContentInstalled (bool multisamples, std::function<void (bool failed)> then);

    /** The dialog's title and file patterns for a source type. */
    static std::pair<juce::String, juce::String> chooserTitleAndPatterns (int type);

    //==============================================================================
    /** Exactly one audio file (wav, aif, aiff, flac, ogg, mp3; sfz on a multisample
        oscillator). */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    /** A drop on the import overlay's choice imports 40 ms later (after the overlay showed
        its message); beside the choices it cancels; without the overlay it loads at once. */
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    /** The import overlay's chooser area, in the panel's coordinates: under the header, 4 px
        in from the sides and the bottom. */
    juce::Rectangle<int> importArea() const;
    /** Imports a file by an overlay choice 0..10, hides the overlay, reports an error and
        refreshes. */
    void runImport (const juce::File& file, int choice);

    /** The three editor windows: created on first use, else reloaded; then shown in front. */
    void openWavetableEditor();
    void openRemapWindow();
    void openSpecFilterWindow();

    /** The colour of oscillator 0, 1, 2. */
    static juce::Colour colourFor (int oscIndex) noexcept;
    /** "A", "B" or "C". */
    static juce::String letterFor (int oscIndex);
    /** The text "WT Pos" shows for a position 0..1 on a table of frameCount frames (1..F)
        and its reading back (0 on a one-frame table). */
    static juce::String positionText (double value, int frameCount);
    static double positionFromText (const juce::String& text, int frameCount);

    /** The drop hint's text for a source type. */
    static juce::String dropHintText (int type);

    /** The knob of parameter suffix ("Pos", "Oct", "GrSize" ...), null when the panel has none. */
    Knob* knobFor (const juce::String& suffix) const;

    /** Where the text "WARP 1" / "WARP 2" of slot 1 or 2 is drawn, as placed now. */
    juce::Rectangle<int> warpLabelArea (int slot) const;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    /** A theme change: the theme's screen colour on the name label and GRAPH, and the
        theme's layout. */
    void lookAndFeelChanged() override;

    //==============================================================================
    bool fileDragOver = false;                  ///< files are being dragged over the panel
    WaveImportOverlay* importOverlay = nullptr; ///< the editor's full-window import overlay
    juce::Rectangle<int> frameArea, screenArea; ///< theme 3 only: the display's frame and screen
    std::unique_ptr<juce::FileChooser> fileChooser;                   ///< the open (or last) dialog

    TavrinAudioProcessor& processor;
    const int oscIndex;             ///< 0 = A, 1 = B, 2 = C
    const juce::Colour colour;
    bool advanced = true;           ///< true: every control; false: only the essential ones

    juce::ToggleButton powerToggle;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;
    DragComboBox typeBox;
    DragComboBox tableBox;
    LoopModeBox loopModeBox;
    WarpBox warpBox1, warpBox2;
    StepArrow warpPrev1, warpPrev2, warpNext1, warpNext2;
    RouteButton routeButton;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>, 4> comboAttachments;
    juce::TextButton loadButton { "Load..." };
    std::shared_ptr<FactoryInstaller> sampleInstaller, multisampleInstaller;
    PencilButton pencilButton;
    std::unique_ptr<WavetableEditorWindow> wavetableEditor;
    std::unique_ptr<juce::ParameterAttachment> tableAttachment;
    juce::Label sourceLabel;
    StepArrow soundPrev, soundNext;
    ClickListener clickListener;
    OscDisplay display;

    std::vector<std::unique_ptr<Knob>> positionKnobs, sampleKnobs, zoneKnobs, granularKnobs, spectralKnobs,
                                       warpAmountKnobs, pitchKnobs, unisonKnobs;

    UnisonControl unisonControl;
    ValueField phaseField, randField;
    GrainWindowView grainWindowView;
    ZoneEnvView zoneEnvView;
    SpecFilterMini specFilterMini;
    std::unique_ptr<SpecFilterWindow> specFilterWindow;
    juce::TextButton graphButton { "GRAPH" };
    std::unique_ptr<RemapWindow> remapWindow;
    ViewTab viewTab0, viewTab1, viewTab2;
    ValueField loopStartField, loopEndField, loopXFadeField;

    std::uint32_t seenPatchVersion = 0;
    /** The frame count the WT Pos text was last made for. */
    int positionTextFrames = 0;

    /** Which comboAttachments slot belongs to which box. */
    enum ComboSlot { typeSlot = 0, loopSlot = 1, warp1Slot = 2, warp2Slot = 3 };

    /** The view tabs by index 0..2. */
    std::array<ViewTab*, 3> viewTabs() noexcept { return { &viewTab0, &viewTab1, &viewTab2 }; }
    std::array<const ViewTab*, 3> viewTabs() const noexcept { return { &viewTab0, &viewTab1, &viewTab2 }; }

private:
    void attachComboBox (juce::ComboBox& box, const juce::StringArray& items, const juce::String& suffix, ComboSlot slot);
    Knob& addKnob (std::vector<std::unique_ptr<Knob>>& group, const juce::String& suffix, const juce::String& label);
    void handleSourceMenuResult (int result);
    void handleLoadMenuResult (int type, int result, int entryCount);
    void buildTableMenu();
    void applyThemeColours();
    void buildKnobs();
    void setVisibilities (int type);
    void layoutAdvanced (juce::Rectangle<int> body, int type);
    void setPlainValue (const juce::String& suffix, float value);
    float parameterValue (const juce::String& suffix) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscPanel)
};
