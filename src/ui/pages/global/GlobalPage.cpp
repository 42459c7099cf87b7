/*
 * Builds the controls of the GLOBAL page and keeps them in step with the global preferences, the
 * processor's engine settings and its tuning state. Edits go outward: preferences through
 * editPrefs, voice settings through editVoiceControl, the rest straight to the engine settings.
 * refresh brings the values back without notifications, and timerCallback calls it when the patch
 * or preference version differs from the last one seen. The build methods create controls that
 * selectLane and refresh dereference, so they must run first.
 */
#include "ui/pages/global/GlobalPage.h"

#include "engine/tables/TempoTables.h"
#include "engine/voice/VoiceCtl.h"
#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/settings/EngineSettings.h"
#include "plugin/settings/TuningState.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/global/GlobalTexts.h"
#include "ui/pages/mod/DragTabButton.h"
#include "ui/widgets/DragNumber.h"
#include "ui/widgets/ValueField.h"

namespace
{
const juce::Colour uiColour (UiColours::blue);
const juce::Colour mpeColour (UiColours::violet);
const juce::Colour voiceColour (UiColours::lavender);
const juce::Colour violetOn (UiColours::lavenderAt217);
const juce::Colour greenOn (UiColours::envGreenAt217);
const juce::Colour qualityColour (UiColours::accent);
const juce::Colour tuningColour (UiColours::gold);

// Radio groups work among the children of one parent, and the lane buttons and the %/RATE pair are
// both children of the page. The two numbers must differ, or choosing a lane would release the LFO
// mode button.
constexpr int laneRadioGroup = 4711;
constexpr int lfoModeRadioGroup = 4712;
// The source number of lane 4; lane 5 uses the next one, 77.
constexpr int voiceMod1Source = 76;

/** Range, step and tooltip of each RANDOM field. */
struct RandomField
{
    double maximum, step;
    const char* tooltip;
};

// Entry i belongs to element i of the voice settings' r array and to GlobalTexts::randomText (i,
// ...), so the order must not change on its own.
constexpr RandomField randomFieldRanges[] {
    { 1.0, 0.01, "Random pan per note" },
    { 100.0, 0.1, "Random detune per note (cents)" },
    { 48.0, 0.1, "Random filter cutoff per note (semitones)" },
    { 1.0, 0.01, "Random envelope times per note" },
};

// The order is that of the t array in the voice settings: element i is switched by toggle i.
const char* const sourceNames[] { "Sub", "Oscillator A", "Oscillator B", "Oscillator C", "Noise" };
const char* const sourceLetters[] { "S", "A", "B", "C", "N" };

// One tooltip per lane button, in lane order 0..5.
const char* const laneTooltips[] {
    "Pan of each voice slot",
    "Detune of each voice slot (up to +-1 semitone)",
    "Filter cutoff of each voice slot (up to +-2 octaves)",
    "Envelope times of each voice slot (x0.25 .. x4)",
    "Voice Mod 1: a value per voice slot - drag this button onto a knob to use it",
    "Voice Mod 2: a value per voice slot - drag this button onto a knob to use it",
};
}

GlobalPage::GlobalPage (TavrinAudioProcessor& p)
    : processor (p),
      mpeDefaultBox ("MPE enabled by default", mpeColour),
      mpeBendBox ("MPE pitch bend also drives Expression X", mpeColour),
      saveVoiceButton ("SAVE"),
      slotGrid (p),
      percentButton ("%"),
      rateButton ("RATE"),
      qualityLock (qualityColour),
      tuningLock (qualityColour),
      classicBox ("CLASSIC MODE  (v0.4 curves)", qualityColour),
      smoothingBox ("DISABLE SMOOTHING", qualityColour)
{
    buildPreferenceControls();
    buildVoiceControls();
    buildScalingControls();
    buildQualityControls();
    applyFieldColours();

    // The lane and the values are set before startFrames, so the periodic updates begin on a
    // complete page.
    selectLane (0);
    refresh();
    startFrames();
}

GlobalPage::~GlobalPage()
{
    // Stops the periodic updates while the controls they use still exist; the members are
    // destroyed after this body.
    stopFrames();
}

//==============================================================================
void GlobalPage::addSwitchRow (const juce::String& label, const juce::String& option0, const juce::String& option1,
                               bool GlobalPrefs::Values::*field)
{
    auto control = std::make_unique<ChoiceSwitch> (option0, option1, uiColour);
    control->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The pointer to member is captured by value, so each switch keeps its own preference field
    // after this method returns. Index 1, the right-hand option, stores true.
    control->onChange = [this, field] (int index) {
        editPrefs ([field, index] (GlobalPrefs::Values& values) { values.*field = index == 1; });
    };
    // Set without notification, so building the page does not save the preferences.
    control->setIndex (GlobalPrefs::get().*field ? 1 : 0, false);
    addAndMakeVisible (*control);
    switchRows.push_back ({ label, std::move (control) });
}

void GlobalPage::buildPreferenceControls()
{
    using V = GlobalPrefs::Values;
    // The order of these calls fixes the row indices. refresh pairs row i with entry i of its own
    // field list, and the tooltip below addresses the shortcuts row as index 4, so a new or moved
    // row needs both adjusted.
    addSwitchRow ("Help tooltips", "HIDE", "SHOW", &V::prefHelpTips);
    addSwitchRow ("Value tooltips on knobs", "HIDE", "SHOW", &V::prefValueTips);
    addSwitchRow ("Double-click a knob", "RESET", "TYPE VALUE", &V::prefDblType2);
    addSwitchRow ("Mouse wheel moves knobs", "OFF", "ON", &V::prefWheel);
    addSwitchRow ("Keyboard shortcuts", "OFF", "ON", &V::prefShortcuts);
    addSwitchRow ("Wavetables open in", "2D", "3D", &V::prefDefault3D);
    addSwitchRow ("Wave trail when modulated", "OFF", "ON", &V::prefWaveTrail);

    switchRows[4].control->setTooltip (
        "ON: Tavrin keeps the computer keyboard while you work in it - Ctrl+Z / Ctrl+Y undo / redo, Ctrl+B browser, "
        "Ctrl+1..6 pages, Left / Right previous / next preset. OFF: the keys go to the host.");

    mpeDefaultBox.setTooltip ("New Tavrin instances start with MPE switched on");
    mpeBendBox.setTooltip ("With the note expressions XYZ -> Macro 1, 2, 3, each note's own pitch bend also moves Macro 1 "
                           "(Expression X)");
    // The state is copied into a local first, so the change function carries the value itself and
    // does not depend on the control.
    mpeDefaultBox.onClick = [this] {
        const auto on = mpeDefaultBox.getToggleState();
        editPrefs ([on] (GlobalPrefs::Values& values) { values.prefMpeDefault = on; });
    };
    mpeBendBox.onClick = [this] {
        const auto on = mpeBendBox.getToggleState();
        editPrefs ([on] (GlobalPrefs::Values& values) { values.prefMpeBendX = on; });
    };
    addAndMakeVisible (mpeDefaultBox);
    addAndMakeVisible (mpeBendBox);
}

void GlobalPage::lookAndFeelChanged()
{
    // The theme's field colour was stored in the buttons by setColour, so a change of look does
    // not reach them until it is stored again.
    applyFieldColours();
}

void GlobalPage::applyFieldColours()
{
    for (auto* b : { &saveVoiceButton, &voicePresetButton, &tuningButton })
        b->setColour (juce::TextButton::buttonColourId, themeFieldColour());
}

void GlobalPage::buildVoiceControls()
{
    saveVoiceButton.setTooltip ("Save this Voice Control setting");
    saveVoiceButton.onClick = [this] { saveVoicePreset(); };
    voicePresetButton.setTooltip ("Voice Control presets");
    voicePresetButton.onClick = [this] { showVoicePresetMenu(); };
    for (auto* b : { &saveVoiceButton, &voicePresetButton })
        addAndMakeVisible (*b);

    for (int i = 0; i < 5; ++i)
    {
        auto& toggle = sourceToggles[(size_t) i];
        toggle.setButtonText (sourceLetters[i]);
        toggle.setClickingTogglesState (true);
        toggle.setColour (juce::TextButton::buttonOnColourId, greenOn);
        toggle.setTooltip (juce::String (sourceNames[i]) + " follows the Voice Control pan and detune");
        // With setClickingTogglesState the button flips before onClick runs, so the state read
        // here is the new one.
        toggle.onClick = [this, i] {
            const auto on = sourceToggles[(size_t) i].getToggleState();
            editVoiceControl ([i, on] (VoiceCtl& settings) { settings.t[(size_t) i] = on; });
        };
        addAndMakeVisible (toggle);
    }

    for (int i = 0; i < 4; ++i)
    {
        const auto& range = randomFieldRanges[i];
        auto field = std::make_unique<DragNumber> ("", voiceColour, 0.0, range.maximum, range.step, 0.0,
                                                   [i] (double v) { return GlobalTexts::randomText (i, v); });
        field->setTooltip (range.tooltip);
        // A value that changes while refresh is filling the controls is not an edit and must not
        // be written back to the settings.
        field->onValueChange = [this, i] {
            if (refreshing)
                return;
            // Read through the array, because the local pointer is moved into it below and is
            // empty by the time this runs.
            const auto value = (float) randomFields[(size_t) i]->getValue();
            editVoiceControl ([i, value] (VoiceCtl& settings) { settings.r[(size_t) i] = value; });
        };
        addAndMakeVisible (*field);
        randomFields[(size_t) i] = std::move (field);
    }

    const auto names = VoiceSlotGrid::voiceLaneNames();
    for (int i = 0; i < 6; ++i)
    {
        std::unique_ptr<juce::Button> button;
        // Lanes 0 to 3 get plain buttons. Lanes 4 and 5 are also modulation sources, so they get
        // drag buttons carrying sources 76 and 77.
        if (i < 4)
        {
            button = std::make_unique<juce::TextButton> (names[i]);
        }
        else
        {
            auto tab = std::make_unique<DragTabButton> (names[i]);
            tab->source = voiceMod1Source + (i - 4);
            button = std::move (tab);
        }

        button->setClickingTogglesState (true);
        button->setRadioGroupId (laneRadioGroup);
        button->setColour (juce::TextButton::buttonOnColourId, violetOn);
        button->setTooltip (laneTooltips[i]);
        // When a click lights one button, the radio group releases the previous one, and that
        // button's onClick runs too. The state check lets only the lit button select its lane.
        button->onClick = [this, i] {
            if (laneButtons[(size_t) i]->getToggleState())
                selectLane (i);
        };
        addAndMakeVisible (*button);
        laneButtons[(size_t) i] = std::move (button);
    }

    // Edits made in the grid reach the page through this callback, which gives the preset button
    // the same " *" as editVoiceControl.
    slotGrid.onChange = [this] { voicePresetButton.setButtonText (processor.getEngineSettings().getVoiceControl().getName() + " *"); };
    addAndMakeVisible (slotGrid);
}

void GlobalPage::buildScalingControls()
{
    envScaleField = std::make_unique<ValueField> (processor, ParamIds::envScale.getParamID(), "ENVS", voiceColour,
                                                  [] (double v) { return GlobalTexts::percentText (v); });
    envScaleField->setTooltip ("Scales every envelope time (all voices), 10 % .. 1000 %. Drop a modulation source on it to "
                               "modulate it");

    // The text, snap and choices functions ask for the RATE option at each call instead of keeping
    // it, so a change of mode needs no new setup of the field, only a repaint.
    lfoScaleField = std::make_unique<ValueField> (processor, ParamIds::lfoScale.getParamID(), "LFOS", voiceColour, [this] (double v) {
        return processor.getEngineSettings().isLfoRateOption() ? GlobalTexts::rateText (v) : GlobalTexts::percentText (v);
    });
    lfoScaleField->snap = [this] (double v) { return processor.getEngineSettings().isLfoRateOption() ? nearestRateRatio (v) : v; };
    // In % mode the list is empty and snap returns the value unchanged; in RATE both use the ratio
    // table.
    lfoScaleField->choices = [this] {
        const auto& ratios = rateRatioTable();
        return processor.getEngineSettings().isLfoRateOption() ? std::vector<double> (ratios.begin(), ratios.end()) : std::vector<double>();
    };
    lfoScaleField->setTooltip ("Scales every LFO speed: 10 % .. 1000 %, or in RATE the steps 1/8 .. 1 .. 8. Drop a "
                               "modulation source on it to modulate it");
    addAndMakeVisible (*envScaleField);
    addAndMakeVisible (*lfoScaleField);

    percentButton.setTooltip ("%: the LFO scaling changes the free-running LFOs (Hz) only; tempo-synced LFOs stay on the beat");
    rateButton.setTooltip ("RATE: the LFO scaling changes every LFO, tempo-synced ones too");
    for (auto* b : { &percentButton, &rateButton })
    {
        b->setClickingTogglesState (true);
        b->setRadioGroupId (lfoModeRadioGroup);
        b->setColour (juce::TextButton::buttonOnColourId, violetOn);
        addAndMakeVisible (*b);
    }
    // The radio group also calls this when RATE releases the button. Without the check that call
    // would switch the option back to %.
    percentButton.onClick = [this] {
        if (! percentButton.getToggleState())
            return;
        processor.getEngineSettings().setLfoRateOption (false);
        lfoScaleField->repaint();
    };
    rateButton.onClick = [this] {
        if (! rateButton.getToggleState())
            return;
        processor.getEngineSettings().setLfoRateOption (true);
        // A scale set in % can lie between the RATE steps, so the stored value is moved to the
        // nearest one. Going back to % needs no such step and leaves the scale as it is.
        snapLfoScaleToRate();
        lfoScaleField->repaint();
    };
}

void GlobalPage::buildQualityControls()
{
    // Item ids start at 1 because a ComboBox uses 0 for no selection. The quality is the id minus
    // 1, so High has id 2 and quality 1.
    qualityBox.addItemList ({ "Good", "High", "Ultra" }, 1);
    qualityBox.setTooltip ("Good: lightest CPU (oscillators at 1x, 2x with a distortion warp).  High: oscillators at 2x "
                           "(4x with distortion).  Ultra: oscillators at 4x (8x with distortion) - the cleanest highs, the "
                           "most CPU");
    qualityBox.onChange = [this] {
        if (refreshing)
            return;
        // No selection would give 0 - 1 = -1, which the clamp turns into 0.
        processor.getEngineSettings().setQuality (juce::jlimit (0, 2, qualityBox.getSelectedId() - 1));
        repaint();
    };
    addAndMakeVisible (qualityBox);

    qualityLock.setTooltip ("Locked: loading presets keeps this Quality, Classic mode and Smoothing");
    // The locks are global preferences, unlike the quality and tuning values beside them, which
    // are engine settings.
    qualityLock.onClick = [this] {
        const auto on = qualityLock.getToggleState();
        editPrefs ([on] (GlobalPrefs::Values& values) { values.prefLockQuality = on; });
    };
    addAndMakeVisible (qualityLock);

    classicBox.setTooltip ("Classic mode: the gentler FM / phase distortion / distortion-warp curves of Tavrin 0.4, for "
                           "older projects");
    classicBox.onClick = [this] {
        processor.getEngineSettings().setClassicMode (classicBox.getToggleState());
        repaint();
    };
    smoothingBox.setTooltip ("Disable smoothing: wavetable position and warp amounts follow knobs and modulation at once "
                             "(snappier, can zipper)");
    smoothingBox.onClick = [this] { processor.getEngineSettings().setNoSmoothing (smoothingBox.getToggleState()); };
    addAndMakeVisible (classicBox);
    addAndMakeVisible (smoothingBox);

    a4Field = std::make_unique<DragNumber> ("A =", tuningColour, 400.0, 480.0, 0.1, 440.0,
                                            [] (double v) { return GlobalTexts::a4Text (v); });
    a4Field->setTooltip ("Tuning reference: the frequency of A4 (drag, double-click = 440 Hz)");
    a4Field->onValueChange = [this] {
        if (refreshing)
            return;
        processor.getEngineSettings().setA4 (a4Field->getValue());
        // This runs for every step of a drag, so only two areas are repainted and not the whole
        // page.
        repaint (tuningArea);
        repaint (aboutArea);
    };
    addAndMakeVisible (*a4Field);

    tuningLock.setTooltip ("Locked: loading presets keeps this A4 reference");
    tuningLock.onClick = [this] {
        const auto on = tuningLock.getToggleState();
        editPrefs ([on] (GlobalPrefs::Values& values) { values.prefLockTuning = on; });
    };
    addAndMakeVisible (tuningLock);

    tuningButton.setTooltip ("Microtuning: load a .tun / .scl file, or follow an MTS-ESP master");
    tuningButton.onClick = [this] { showTuningMenu(); };
    addAndMakeVisible (tuningButton);
}

//==============================================================================
void GlobalPage::editPrefs (const std::function<void (GlobalPrefs::Values&)>& change)
{
    // Works on a fresh copy, so the fields that change does not touch keep their current values.
    // The refresh after saving also records the new preference version, which keeps the next timer
    // callback from refreshing again for the same edit.
    auto values = GlobalPrefs::get();
    change (values);
    GlobalPrefs::save (values);
    refresh();
}

void GlobalPage::editVoiceControl (const std::function<void (VoiceCtl&)>& change)
{
    // The whole voice setting is copied, changed and stored back, so one edited element leaves the
    // others as they were. The name stays the same, and the " *" on the button marks the edit.
    auto settings = processor.getEngineSettings().getVoiceControl();
    change (settings);
    processor.getEngineSettings().setVoiceControl (settings);
    voicePresetButton.setButtonText (settings.getName() + " *");
    slotGrid.repaint();
}

void GlobalPage::selectLane (int lane)
{
    selectedLane = juce::jlimit (0, 5, lane);
    // Without notification the button's onClick does not call selectLane again, but the radio
    // group still releases the other lanes.
    laneButtons[(size_t) selectedLane]->setToggleState (true, juce::dontSendNotification);
    slotGrid.lane = selectedLane;
    slotGrid.repaint();
    repaint();
}

void GlobalPage::snapLfoScaleToRate()
{
    auto* parameter = processor.apvts.getParameter (ParamIds::lfoScale.getParamID());
    if (parameter == nullptr)
        return;

    // getValue returns the normalised 0..1 value, while the ratio table is in plain units, so it
    // is converted before the search.
    const auto current = parameter->convertFrom0to1 (parameter->getValue());
    processor.getEngineSettings().setLfoScale ((float) nearestRateRatio (current));
}

bool GlobalPage::mtsConnected() const
{
    return processor.getTuningState().isMtsConnected();
}

juce::String GlobalPage::currentTuningButtonText() const
{
    return GlobalTexts::tuningButtonText (mtsConnected(), processor.getTuningState().getTuningName());
}

//==============================================================================
void GlobalPage::refresh()
{
    // The previous flag is restored at the end instead of being cleared, so a nested refresh does
    // not end the protection of the outer one.
    const auto wasRefreshing = refreshing;
    refreshing = true;
    // The versions are recorded before the values are read. A change that arrives in between
    // leaves a newer version behind, and the next timer callback picks it up.
    seenPatchVersion = processor.patchState().changeVersion();
    seenPrefsVersion = GlobalPrefs::version();

    const auto prefs = GlobalPrefs::get();
    using V = GlobalPrefs::Values;
    // Entry i belongs to row i as added in buildPreferenceControls. The loop below is bounded by
    // the rows and not by this array, so each added row needs its field here at the same position.
    static constexpr bool V::*rowFields[] { &V::prefHelpTips, &V::prefValueTips, &V::prefDblType2, &V::prefWheel,
                                            &V::prefShortcuts, &V::prefDefault3D, &V::prefWaveTrail };
    for (size_t i = 0; i < switchRows.size(); ++i)
        switchRows[i].control->setIndex (prefs.*rowFields[i] ? 1 : 0, false);

    mpeDefaultBox.setToggleState (prefs.prefMpeDefault, juce::dontSendNotification);
    mpeBendBox.setToggleState (prefs.prefMpeBendX, juce::dontSendNotification);
    qualityLock.setToggleState (prefs.prefLockQuality, juce::dontSendNotification);
    tuningLock.setToggleState (prefs.prefLockTuning, juce::dontSendNotification);

    const auto settings = processor.getEngineSettings().getVoiceControl();
    voicePresetButton.setButtonText (settings.getName());
    for (size_t i = 0; i < sourceToggles.size(); ++i)
        sourceToggles[i].setToggleState (settings.t[i], juce::dontSendNotification);
    for (size_t i = 0; i < randomFields.size(); ++i)
        randomFields[i]->setValue (settings.r[i], juce::dontSendNotification);

    // The field's text depends on the RATE option as well as on its value, so it is repainted even
    // when the scale is unchanged.
    lfoScaleField->repaint();
    (processor.getEngineSettings().isLfoRateOption() ? rateButton : percentButton).setToggleState (true, juce::dontSendNotification);

    qualityBox.setSelectedId (juce::jlimit (0, 2, processor.getEngineSettings().getQuality()) + 1, juce::dontSendNotification);
    classicBox.setToggleState (processor.getEngineSettings().isClassicMode(), juce::dontSendNotification);
    smoothingBox.setToggleState (processor.getEngineSettings().isNoSmoothing(), juce::dontSendNotification);
    a4Field->setValue (processor.getEngineSettings().getA4(), juce::dontSendNotification);

    tuningButton.setButtonText (currentTuningButtonText());

    slotGrid.repaint();
    // Also brings mtsStatus up to date, so the next slow check compares against what is shown now.
    checkMtsStatus();
    repaint();

    refreshing = wasRefreshing;
}

void GlobalPage::timerCallback()
{
    // The versions are compared for inequality only. The MTS connection is polled separately at a
    // slower pace, and refresh already includes that check, hence the else.
    if (processor.patchState().changeVersion() != seenPatchVersion || GlobalPrefs::version() != seenPrefsVersion)
        refresh();
    else if (slowTurnDue (0.5))
        checkMtsStatus();
}

void GlobalPage::visibilityChanged()
{
    // Catches up at once with changes made while the page was hidden, without waiting for the next
    // tick.
    if (isVisible())
        timerCallback();
}

void GlobalPage::checkMtsStatus()
{
    const auto enabled = processor.getTuningState().isMtsEnabled();
    const auto connected = processor.getTuningState().isMtsConnected();
    // The client is asked for a scale name only while connected; otherwise the text is built with
    // an empty name.
    const auto status = GlobalTexts::mtsStatusText (enabled, connected,
                                                    connected ? processor.getTuningState().getMtsClient().getScaleName() : juce::String(),
                                                    processor.getTuningState().isMtsNoteOnOnly());
    // The finished text serves as the change detector: as long as it is the same, the button and
    // the tuning area are left alone, which keeps the repeated check cheap.
    if (status == mtsStatus)
        return;

    mtsStatus = status;
    tuningButton.setButtonText (currentTuningButtonText());
    repaint (tuningArea);
}
