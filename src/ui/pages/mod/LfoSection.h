#pragma once

#include "ui/FrameTimer.h"
#include "ui/pages/mod/HostButton.h"
#include "ui/pages/mod/LabelCheck.h"
#include "ui/pages/mod/LfoBar.h"
#include "ui/pages/mod/LfoEditor.h"
#include "ui/pages/mod/LfoToolButton.h"
#include "ui/pages/mod/LfoViewPicker.h"
#include "ui/pages/mod/ModTabs.h"
#include "ui/pages/mod/NoteToggle.h"
#include "ui/pages/mod/UnitSwitch.h"
#include "ui/widgets/DragComboBox.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

class TavrinAudioProcessor;
class Knob;
class ModSourceChip;
class LfoWindow;

/**
    The "LFO" section: numbered tabs that select, add and remove LFOs; the LFO editor with a
    tool column (drawing tools, or the gap modes of a path) and a bottom row (shape or path
    presets with arrows, direction and grid size, or the S&H view picker); a control column
    (mode, BPM/Hz, the tempo-sync rate with TRIP and DOT or the chaos start side, trigger,
    output axis, SEQ, HOST, EDIT); the rate, phase or chaos, rise, delay and smooth knobs; a
    MONO check box and the LFO's drag chip in the header. EDIT opens the LFO window. The
    presets, direction, grid and drawing tools are the shared LfoBar.

    Built on the MOD page and in the OSC page's bottom panel; each keeps its own selection.
    Selecting an LFO rebinds every control to it. Each frame compares the patch's version and
    follows count changes and restores when it moved; every 250 ms the frames follow grid
    sizes edited elsewhere and show "Custom" once a chosen shape was edited. Message thread
    only.
*/
class LfoSection : public juce::Component,
                   public FrameTimer
{
public:
    LfoSection (TavrinAudioProcessor& processor, bool compact);
    ~LfoSection() override;

    /** Makes LFO index (0-based) the edited one and rebinds everything to it. */
    void select (int index);

    //==============================================================================
    /** Follows the mode box: refills the preset list when the mode changed, lays out. */
    void updateMode();
    /** Turns on the gap button of the editor's gap mode. */
    void syncGapButtons();
    /** Opens (creating once) the LFO window on the selected LFO, in front, without focus. */
    void openWindow();

    //==============================================================================
    /** Refills the rate box with the rows TRIP / DOT allow and selects the current one. */
    void rebuildRateList();
    /** Moves "Beat" onto the nearest allowed row when it sits on another. */
    void snapBeatToAllowedRate();
    /** The "Beat" knob's snapping: a drag lands on the nearest allowed row, a step (wheel,
        keys) on the next allowed row in its direction. */
    double snapBeatValue (double attempted, double current, bool dragging) const;
    /** A click turned TRIP or DOT over: snaps "Beat" to an allowed row, refills the list. */
    void noteToggleClicked();

    //==============================================================================
    /** Each frame: follows the LFO count when the patch's version moved; every 250 ms (and
        on a first frame after a while hidden) the grid and the preset's "Custom". */
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void resized() override;
    void paint (juce::Graphics&) override;
    void lookAndFeelChanged() override;

    /** The knob of a parameter suffix ("Rate", "Beat", ...), null when there is none. */
    Knob* knobFor (const juce::String& suffix) const;

    //==============================================================================
    using ComboAttachment = juce::AudioProcessorValueTreeState::ComboBoxAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    TavrinAudioProcessor& processor;
    const bool compact;
    int selected = 0;
    ModTabs tabs;
    LfoEditor editor;
    LfoBar bar;
    DragComboBox rateBox, triggerBox, modeBox, axisBox, startBox;
    UnitSwitch unitSwitch;
    HostButton hostButton;
    juce::TextButton seqButton { "SEQ" }, editButton { "EDIT" };
    LabelCheck monoCheck;
    std::unique_ptr<LfoWindow> window;
    std::unique_ptr<ComboAttachment> triggerAttachment, typeAttachment, axisAttachment, startAttachment;
    std::unique_ptr<ButtonAttachment> syncAttachment, seqAttachment, hostAttachment, monoAttachment;
    juce::OwnedArray<Knob> knobs;
    NoteToggle tripToggle, dotToggle;
    std::unique_ptr<ButtonAttachment> tripAttachment, dotAttachment;
    std::unique_ptr<juce::ParameterAttachment> beatWatch, tripWatch, dotWatch;
    juce::Rectangle<int> bottomRow;
    LfoViewPicker viewPicker;
    std::array<std::unique_ptr<LfoToolButton>, 3> gapButtons;
    juce::Rectangle<int> toolColumn;
    bool syncShown = false;
    bool syncBeforeClick = false;
    bool toggleBeforeClick = false;
    std::unique_ptr<ModSourceChip> chip;
    std::uint32_t seenPatchVersion = 0;

private:
    juce::String paramId (const char* suffix) const;
    float readParam (const char* suffix) const;
    void makeAttachments();
    void rebuildKnobs();
    void layoutToolColumn (juce::Rectangle<int>& area);
    void layoutBottomRow (juce::Rectangle<int>& area);
    void layoutControlColumn (int x0, int y, int col, int height, bool sync, bool chaos);
    void layoutKnobs (juce::Rectangle<int> area, bool sync, bool chaos);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoSection)
};
