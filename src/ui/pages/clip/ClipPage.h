#pragma once

#include "sequencer/arp/ArpPattern.h"
#include "sequencer/clip/ClipAdv.h"
#include "ui/FrameTimer.h"
#include "ui/pages/clip/PianoRoll.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TavrinAudioProcessor;
class DragComboBox;

/** A section caption: bold 10.5 text centred in r between two thin rules. */
void drawSectionCaption (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text);

class StepArrow;
class LaneView;
class Knob;
class ClipSlot;
class ModSourceChip;

/**
    The clip page: edits the selected one of the processor's 12 clips (patternMode false) or
    the selected arpeggiator slot's step pattern (patternMode true).

    It keeps a working copy (editClip, and editPattern in pattern mode), re-reads it when the
    processor's version counter or selected index changes (refresh), and writes every edit
    back through commitEdit / applyClipEdit. Message thread only.
*/
class ClipPage : public juce::Component, public FrameTimer
{
public:
    class Field;
    class Check;
    class IconToggle;
    class MenuBox;
    class Switch;
    class LengthField;
    class NotesView;
    class PlayButton;

    /** Zoom, scroll, grid and selection shared by the piano roll and the lane view. */
    struct ViewState : PianoRollViewport
    {
        int gridIndex = 7;
        bool fold = false;
        bool audition = false;
        bool editNodes = false;
        int currentLane = 0;
        double cursorBeat = 0.0;
        double rangeStart = -1.0, rangeEnd = -1.0;
        std::vector<int> selectedIds;
        int lastAddedId = 0;
        double newNoteLength = 0.0;
        float newNoteVelocity = -1.0f;
        double hoverStart = -1.0, hoverEnd = -1.0;

        /** The grid step in beats: below 0 reads as 4 beats, above 11 as 1/16 beat. */
        double gridBeats() const noexcept;
        bool isSelected (int id) const noexcept;
    };

    ClipPage (TavrinAudioProcessor& processor, bool patternMode);
    ~ClipPage() override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** The splitter between the piano roll and the lane view. */
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    /** The splitter drag for a pointer moved dy pixels from the press (tests call it). */
    void dragSplitter (int dy);
    void timerCallback() override;

    /** Re-reads the working copy and every control; unforced it returns at once when
        neither the version nor the selection moved, and waits while the roll drags. */
    void refresh (bool force);
    /** Writes the working copy back; writeState false during drags. */
    void commitEdit (bool writeState);
    /** Applies a settings edit to the working copy and, in clip mode with EDIT ALL or Alt,
        to the other 11 clips; then commits and refreshes. */
    void applyClipEdit (const std::function<void (ClipAdv::Clip&)>& edit);
    void setGatePreview (bool on);
    void updateRecordButtons();

    void numberNotes();
    std::vector<int> selectedNoteIndices() const;
    void selectAllNotes();

    bool inScale (int pitch) const;
    int scaleIndex() const;
    int scaleRoot() const;
    juce::String rowName (int row) const;
    std::vector<int> heldNotes() const;
    juce::String heldStepNoteName (int step) const;
    int rootStep() const;
    float selectedSlotGate() const;
    uint64_t heldStepMask() const;
    double playPosition() const;
    void setPlayFrom (double beat);
    ClipAdv::LaneInfo laneInfo (int lane) const;
    /** The lane's value at a fraction of its range (clamped to 0..1); a stepped lane's
        value is rounded to a whole number, halves away from zero. */
    float laneValueAt (int lane, double fraction) const;
    /** The inverse of laneValueAt, unclamped. */
    double laneFraction (int lane, float value) const;

    /** The data version this page follows: the pattern or the clip counter. */
    int currentVersion() const noexcept;
    /** The selected arpeggiator slot or clip. */
    int currentSelection() const noexcept;

    //==============================================================================
    // The CLIP, PATTERN and BANK menus, their arrows and loading (ClipPageFiles.cpp).
    // Menus open at their selector and hand their result, with the user files listed when
    // they opened, to the handle... functions (tests call those directly).
    void showBankMenu();
    void showClipMenu();
    void showPatternMenu();
    void handleClipMenu (int result, const juce::Array<juce::File>& userFiles);
    void handlePatternMenu (int result, const juce::Array<juce::File>& userFiles);
    void handleBankMenu (int result, const juce::Array<juce::File>& userFiles);
    /** Loads the previous (-1) or next (+1) entry of the factory list followed by the user
        files, wrapping; from no match, next gives the first entry and previous the last. */
    void stepBank (int direction);
    void stepClip (int direction);
    void stepPattern (int direction);
    /** Reads a clip or MIDI file into the selected slot, marks the bank, refreshes and fits
        the roll. An error text, and nothing changed, when the file cannot be read. */
    juce::String importClipFile (const juce::File& file);
    /** Puts a clip into the selected slot (marking the bank), refreshes and fits the roll. */
    void loadClip (const ClipAdv::Clip& clip);
    /** Reads a pattern file and installs it; nameFromFile names it after the file, otherwise
        only a pattern without a name takes the file's name. */
    juce::String loadPatternFile (const juce::File& file, bool nameFromFile);
    /** Clears the changed flag and stores the pattern in the selected arpeggiator slot,
        marking the arpeggiator bank; refreshes and fits the roll. */
    void installPattern (ArpAdv::Pattern pattern);
    void loadFactoryBank (int index);
    juce::String loadBankFile (const juce::File& file);
    /** Opens the "Load Clip" (clips and MIDI files) or, in pattern mode, "Load Pattern"
        chooser; its answer goes to loadChosenFile. */
    void openLoadChooser();
    void loadChosenFile (const juce::File& file);

    //==============================================================================
    // Save and Rename dialogs (ClipPageSaving.cpp)
    enum class SaveKind
    {
        clip,
        pattern,
        bank
    };
    void saveClip();
    void savePattern();
    void saveBank();
    /** The name the Save dialog of a kind proposes. */
    juce::String defaultSaveName (SaveKind kind) const;
    /** The Save dialog's answer: writes the file of the typed name, asking before replacing
        an existing one; an empty legal name does nothing. */
    void saveAs (SaveKind kind, const juce::String& typedName);
    /** Writes the file and takes the saved name; on failure reports "Could not save " and the
        file name and changes nothing. An error text, empty on success. */
    juce::String writeSaved (SaveKind kind, const juce::File& file, const juce::String& name);
    void renameClip (int slot);
    void renamePattern();
    /** The Rename dialogs' answers (the typed text untrimmed). */
    void applyClipRename (int slot, const juce::String& typed);
    void applyPatternRename (const juce::String& typed);

    //==============================================================================
    // The module menu and the clip slots' menu (ClipPageSlotMenus.cpp)
    void showModuleMenu();
    void handleModuleMenu (int result);
    /** Opens the slot menu of slot (0..11) at its cell. */
    void slotMenu (int slot);
    void handleSlotMenu (int slot, int result);
    /** Clip mode: the twelve clip slots, placed on slotBounds; empty in pattern mode. */
    std::vector<std::unique_ptr<ClipSlot>> clipSlots;

    //==============================================================================
    // Note edit commands and the lane-add menu (ClipPageEditing.cpp)
    /** Runs note edit command 1..17 on the working copy; other numbers do nothing. */
    void runEditCommand (int command);
    void copyNotes (bool cut);
    void pasteNotes();
    void duplicateNotes();
    /** Shows lane under the roll (once) and makes it the current lane. */
    void addLane (int lane);
    /** The lane-add menu: result lane + 100, lanes shown already ticked. */
    juce::PopupMenu buildLaneAddMenu() const;
    /** Opens the lane-add menu at target and adds the chosen lane when the page still exists. */
    void showLaneAdd (juce::Component* target);
    /** The lane-add menu's result: below 100 nothing, else addLane (result - 100). */
    void handleLaneAddResult (int result);
    /** Called at the end of every write-back with its flag (tests watch it). */
    std::function<void (bool)> onCommitEdit;

    //==============================================================================
    // Control callbacks (ClipPageActions.cpp)
    void setShowMacros (bool on);
    void setPoly (bool on);
    void setEditAll (bool on);
    void setExtend (bool on);
    void setMetronome (bool on);
    void setMidiOut (int index);
    void setLength (double beats);
    void setRateValue (double value);
    void setBpm (bool on);
    void setTrip (bool on);
    void setDot (bool on);
    void toggleRecording();
    void commitTake();
    void undoTake();
    /** Text of the RATE field for its value under the working copy's switches. */
    juce::String rateText (double value) const;

    //==============================================================================
    TavrinAudioProcessor& processor;
    const bool patternMode;
    /** While the arpeggiator's GATE knob is held (pattern page only), the roll draws each
        step's gated length. */
    bool gatePreview = false;
    ViewState view;
    int nextNoteId = 1;
    std::function<void()> onClose;
    /** Whether Alt is held now; tests replace it. */
    std::function<bool()> isAltDown;
    bool recordFollow = false;
    double recordStartLength = 4.0;
    ClipAdv::Clip editClip;
    int lastVersion = -1;
    int lastSelected = -1;
    bool updating = false;

    // Controls of both modes
    std::unique_ptr<Check> showMacrosCheck;
    std::unique_ptr<MenuBox> bankBox;
    std::unique_ptr<StepArrow> bankPrev, bankNext, clipPrev, clipNext;
    std::unique_ptr<juce::TextButton> moduleButton;
    std::unique_ptr<Switch> triggerSwitch;
    std::unique_ptr<IconToggle> editAllToggle;
    std::unique_ptr<MenuBox> clipBox;
    std::unique_ptr<LengthField> lengthField;
    std::unique_ptr<DragComboBox> kbSpanBox;
    std::unique_ptr<Field> transField;
    std::unique_ptr<DragComboBox> modeBox, timeBox;
    std::unique_ptr<Field> rateField;
    std::unique_ptr<Check> bpmCheck;
    std::unique_ptr<IconToggle> tripToggle, dotToggle;
    std::unique_ptr<Field> quantField;
    std::unique_ptr<Check> retrigCheck, veloTrigCheck, noteGateCheck;
    std::unique_ptr<IconToggle> recordToggle, commitToggle, undoToggle;
    std::unique_ptr<Switch> recordModeSwitch;
    std::unique_ptr<IconToggle> metronomeToggle;
    std::vector<std::unique_ptr<Knob>> macroKnobs;
    std::vector<std::unique_ptr<ModSourceChip>> macroChips;
    // Clip mode
    std::vector<std::unique_ptr<Knob>> playKnobs;
    std::unique_ptr<PlayButton> playButton;

    PianoRoll pianoRoll;
    /** The lanes under the roll. */
    std::unique_ptr<LaneView> laneView;
    std::unique_ptr<NotesView> notesView;
    std::unique_ptr<DragComboBox> midiOutBox;

    int laneHeight = -1;
    int dragAnchor = -1;
    int laneArea = 0;
    std::unique_ptr<juce::FileChooser> fileChooser;
    ArpAdv::Pattern editPattern;

    // Pattern mode
    std::unique_ptr<MenuBox> patternBox;
    std::unique_ptr<StepArrow> patternPrev, patternNext;
    std::unique_ptr<DragComboBox> stepModeBox, wrapBox;
    std::unique_ptr<Field> pitchField, rangeField;
    std::unique_ptr<juce::TextButton> closeButton;

    juce::Rectangle<int> headerArea, settingsArea, rollArea;

    // Layout rectangles (resized); empty where a mode has none.
    juce::Rectangle<int> globalBox, clipSettingsBox, recordBox, playBox, settingsPanel;
    /** Clip mode: LENGTH, KB SPAN, TRANS, MODE, TIME, RATE, the BPM square, LAUNCH QUANT;
        pattern mode: LENGTH, MODE, TIME, STEP MODE, WRAP, PITCH, RANGE. */
    std::array<juce::Rectangle<int>, 8> labelRects;
    juce::Rectangle<int> macroStrip, slotStrip, midiOutArea, splitter, laneViewArea;
    /** Where clip slot i (0..11) goes: the slot strip cut in 12, the rest to the last. */
    juce::Rectangle<int> slotBounds (int slot) const;
    /** The patch state property that keeps this page's lane height. */
    juce::Identifier laneHeightKey() const;

private:
    void buildControls();
    void buildPatternControls();
    void refreshRate();
    bool editsAll() const;

    Field& addField (std::unique_ptr<Field>& slot, double minimum, double maximum, double interval, double value,
                     std::function<juce::String (double)> text, const juce::String& tip,
                     std::function<void (double)> onChange);
    Check& addCheck (std::unique_ptr<Check>& slot, const juce::String& caption, const juce::String& tip,
                     std::function<void (bool)> onChange);
    IconToggle& addToggle (std::unique_ptr<IconToggle>& slot, int icon, bool clickToggles, const juce::String& tip,
                           std::function<void()> onClick);
    DragComboBox& addMenu (std::unique_ptr<DragComboBox>& slot, const juce::StringArray& items,
                           const juce::String& tip, std::function<void (int)> onChange);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClipPage)
};
