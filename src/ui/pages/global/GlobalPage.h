#pragma once

#include "platform/GlobalPrefs.h"
#include "ui/FrameTimer.h"
#include "ui/pages/global/ChoiceSwitch.h"
#include "ui/pages/global/LockButton.h"
#include "ui/pages/global/TickBox.h"
#include "ui/pages/global/VoiceSlotGrid.h"
#include "ui/widgets/DragComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DragNumber;
class TavrinAudioProcessor;
class ValueField;
class VoiceCtl;

/**
    Page 5, GLOBAL: the settings that are not sound parameters. USER INTERFACE and MPE hold
    the user's preferences (GlobalPrefs); VOICE CONTROL edits the processor's voice-control
    settings (per-slot lanes, random amounts, source switches) and holds the two scaling
    fields; QUALITY and TUNING set the engine settings and their preset locks; ABOUT shows
    the build, quality and tuning.

    The controls keep nothing of their own: a frame that finds the patch's or the
    preferences' version moved, and every showing of the page, re-reads them all (refresh)
    with `refreshing` set, so values written for display are never stored back. Edits go
    through GlobalPrefs::save or the processor's setters. Message thread only.
*/
class GlobalPage : public juce::Component, public FrameTimer
{
public:
    explicit GlobalPage (TavrinAudioProcessor& processor);
    ~GlobalPage() override;

    /** Re-reads preferences, voice control and engine settings into the controls, and the
        MTS-ESP status. */
    void refresh();
    /** Each frame: refresh when the patch's or the preferences' version moved; every
        500 ms (and on a first frame after a while hidden) the MTS-ESP status line and the
        tuning button's text. */
    void timerCallback() override;
    void visibilityChanged() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    /** A theme change: the field buttons take the new theme's field colour. */
    void lookAndFeelChanged() override;

    /** Stores the preferences with one change applied; the page has refreshed before this
        returns. */
    void editPrefs (const std::function<void (GlobalPrefs::Values&)>& change);
    /** Hands the processor its voice-control settings with one change applied and marks
        the preset button's name as edited (" *"). */
    void editVoiceControl (const std::function<void (VoiceCtl&)>& change);
    /** Shows and edits a lane (clamped to 0..5) in the slot grid. */
    void selectLane (int lane);

    /** The tuning menu (load and clear a tuning file, MTS-ESP); opened by tuningButton.
        Defined in GlobalPageTuning.cpp. */
    void showTuningMenu();
    /** The voice-control preset dialogs, opened by saveVoiceButton and voicePresetButton.
        Defined in GlobalPageVoicePresets.cpp. */
    void saveVoicePreset();
    void showVoicePresetMenu();

    /** The tuning menu for the given state: load, clear (with a name), MTS-ESP (with the
        library) and note-on only (with the library and MTS-ESP on). */
    static juce::PopupMenu buildTuningMenu (bool libraryPresent, bool mtsOn, bool noteOnOnly,
                                            const juce::String& tuningName);
    /** Acts on a tuning menu result (1 load, 2 clear, 3 MTS-ESP, 4 note-on only), then
        refreshes the page, whatever the result. */
    void applyTuningChoice (int result);
    /** The tuning chooser's completion: loads an existing file and shows the processor's
        error, if any, as a "Tuning" warning; a folder, a missing path or a cancel
        (empty file) does nothing. */
    void tuningFileChosen (const juce::File& file);

    /** The voice-control preset menu: FACTORY 1..12, USER 1000 + index of userFiles
        (or a disabled "(none saved yet)"), "Save as..." 900, "Open folder" 901. */
    static juce::PopupMenu buildVoicePresetMenu (const juce::Array<juce::File>& userFiles);
    /** Acts on a preset menu result against the list the menu was built from; 0 does nothing. */
    void applyVoicePresetChoice (int result, const juce::Array<juce::File>& userFiles);
    /** The save dialog's completion: with result 1 and a name that is not blank, writes the
        settings under that name and hands them to the processor; a failed write shows
        "Could not write " + the file name and changes nothing. */
    void finishSaveVoicePreset (int result, const juce::String& typedName);

    /** Caption and label layout shared by paint and the tests. */
    juce::Rectangle<int> switchLabelArea (int row) const;
    juce::Rectangle<int> aboutScreenArea() const;

    //==============================================================================
    TavrinAudioProcessor& processor;

    juce::Rectangle<int> uiArea, mpeArea, voiceArea, qualityArea, tuningArea, aboutArea;

    struct SwitchRow
    {
        juce::String label;
        std::unique_ptr<ChoiceSwitch> control;
    };
    std::vector<SwitchRow> switchRows;

    TickBox mpeDefaultBox, mpeBendBox;
    juce::TextButton saveVoiceButton, voicePresetButton;
    std::array<juce::TextButton, 5> sourceToggles;
    std::array<std::unique_ptr<DragNumber>, 4> randomFields;
    std::array<std::unique_ptr<juce::Button>, 6> laneButtons;
    VoiceSlotGrid slotGrid;
    std::unique_ptr<ValueField> envScaleField, lfoScaleField;
    juce::TextButton percentButton, rateButton;
    int selectedLane = 0;
    LockButton qualityLock, tuningLock;
    DragComboBox qualityBox;
    TickBox classicBox, smoothingBox;
    std::unique_ptr<DragNumber> a4Field;
    juce::TextButton tuningButton;
    juce::String mtsStatus;
    bool refreshing = false;
    std::uint32_t seenPatchVersion = 0, seenPrefsVersion = 0;

private:
    /** The MTS-ESP status line and the tuning button's text, when the status changed. */
    void checkMtsStatus();
    /** The field buttons' colour, from the current theme. */
    void applyFieldColours();
    void buildPreferenceControls();
    void buildVoiceControls();
    void buildScalingControls();
    void buildQualityControls();
    void addSwitchRow (const juce::String& label, const juce::String& option0, const juce::String& option1,
                       bool GlobalPrefs::Values::*field);
    /** Moves "lfoScale" to its nearest rate step. */
    void snapLfoScaleToRate();
    bool mtsConnected() const;
    void launchTuningChooser (const juce::File& startFolder);
    void warn (const juce::String& title, const juce::String& text);
    juce::String currentTuningButtonText() const;

    void paintCaptions (juce::Graphics&);
    void paintAbout (juce::Graphics&);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalPage)
};
