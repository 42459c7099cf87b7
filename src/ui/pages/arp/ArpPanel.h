#pragma once

#include "sequencer/arp/ArpAdv.h"
#include "ui/FrameTimer.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/StepArrow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TavrinAudioProcessor;

/**
    The editor panel of the advanced arpeggiator, inside the bottom panel (built hidden): the
    bank and the settings of the selected slot. It keeps no arpeggiator data of its own: it
    re-reads the processor's ArpSlotBank whenever its version() moves (checked once per frame) and writes
    every slot edit back through ArpSlotBank::setSlotParams, to the selected slot
    or, with EDIT ALL or Alt held, to all twelve (applyToSlots).

    The controls bound to the arpeggiator's modulation parameters take dropped modulation
    sources and draw their newest modulation (ArpModHook). The editor lets the panel open the
    pattern editor through three callbacks. Message thread only.
*/
class ArpPanel : public juce::Component,
                 public FrameTimer
{
public:
    class Field;
    class ArpKnob;
    class MenuBox;
    class IconToggle;
    class Check;
    class UnitPair;
    class SlotCell;
    class NotesView;

    explicit ArpPanel (TavrinAudioProcessor& processor);
    ~ArpPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Re-reads the processor when its arp state version moved; keeps the pencil in step with
        the pattern editor. */
    void timerCallback() override;

    /** Re-reads everything into the controls without notification and without writing back. */
    void refresh();

    /** Applies an edit to the selected slot, or to all 12 with EDIT ALL or Alt held, storing
        each changed slot through ArpSlotBank::setSlotParams. */
    void applyToSlots (const std::function<void (ArpAdv::SlotParams&)>& edit);

    /** The selected slot's settings (index clamped to 0..11). */
    const ArpAdv::SlotParams& currentSlot() const;

    /** The selected slot's index, clamped to 0..11. */
    int selectedSlot() const;

    /** The previous / next shape (range false: Pattern first, then the classic modes) or
        range shape (true, cycling 0..17) of the selected slot, applied through applyToSlots. */
    void stepShape (bool range, int direction);
    /** The shape menu (or range-shape menu) at its box. */
    void showShapeMenu (bool range);
    /** A shape menu's result: value result - 1 through applyToSlots (0 does nothing). */
    void handleShapeMenu (bool range, int result);

    //==============================================================================
    /** The slot menu of a cell (slot clamped to 0..11): rename, copy, paste, erase, names. */
    void slotMenu (int slot);
    /** A slot menu's result for that slot alone, whatever EDIT ALL says. */
    void handleSlotMenu (int slot, int result);
    /** The rename prompt of a slot; its answer goes to ArpSlotBank::renameSlot (trimmed there). */
    void renameSlot (int slot);

    /** The module menu: Lock Module and the MIDI input trigger octave. */
    void showModuleMenu();
    void handleModuleMenu (int result);

    /** The bank menu: factory banks, the user's bank files, Init, Save, the folder. */
    void showBankMenu();
    /** A bank menu's result; files are the user files listed with the menu. */
    void handleBankMenu (int result, const juce::Array<juce::File>& files);
    /** Loads the previous (-1) or next (+1) bank of the factory banks followed by the user's
        files, wrapping; an unreadable file is passed over. */
    void stepBank (int direction);
    /** Loads factory bank index (nothing when out of range). */
    void loadFactoryBank (int index);
    /** Loads a user bank file under its name; an error text and no change when it cannot be
        read or is no arpeggiator bank, else empty. */
    juce::String loadBankFile (const juce::File& file);

    /** The save prompt, proposing the bank's name ("My Arp Bank" for "Init"). */
    void saveBank();
    /** The save prompt's answer: the name trimmed and made a legal file name (nothing when
        empty), then written, after asking when the file exists. */
    void saveBankAs (const juce::String& typedName);
    /** Writes the bank to file and takes name as the bank's name; when the write fails the
        bank keeps its name and the error is shown. Returns the error text or empty. */
    juce::String writeBankFile (const juce::File& file, const juce::String& name);

    //==============================================================================
    /** Set by the editor: shows (true) or hides (false) the pattern editor page. */
    std::function<void (bool)> onEditPattern;
    /** Set by the editor: whether the pattern editor page is showing. */
    std::function<bool()> isPatternEditorShown;
    /** Set by the editor: true while a GATE control is held, false when it is let go. */
    std::function<void (bool)> onGateHeld;

    TavrinAudioProcessor& processor;
    /** The slot bank's version() at the last refresh. */
    int seenArpVersion = -1;
    /** Set while refresh runs: the control callbacks do nothing. */
    bool updating = false;

    std::unique_ptr<MenuBox> bankBox;
    juce::TextButton moduleButton;
    StepArrow bankPrev, bankNext;
    std::unique_ptr<Field> launchQuantField;
    std::unique_ptr<IconToggle> editAllToggle;
    std::unique_ptr<MenuBox> shapeBox;
    std::unique_ptr<IconToggle> editPatternToggle;
    StepArrow shapePrev, shapeNext;
    std::unique_ptr<UnitPair> unitPair;
    std::unique_ptr<IconToggle> tripToggle, dotToggle;
    std::unique_ptr<ArpKnob> rateKnob;
    std::unique_ptr<Field> rateField;
    std::unique_ptr<MenuBox> rangeShapeBox;
    StepArrow rangeShapePrev, rangeShapeNext;
    std::unique_ptr<Field> shiftField, rangeField;
    std::unique_ptr<IconToggle> latchToggle, thruToggle;
    std::unique_ptr<ArpKnob> offsetKnob, repeatsKnob, gateKnob, chanceKnob;
    std::unique_ptr<Field> offsetField, repeatsField, gateField, chanceField;
    std::unique_ptr<Check> launchCheck, retrigRateCheck, noteCheck, firstCheck;
    std::unique_ptr<Field> retrigRateField;
    std::unique_ptr<Check> velocityCheck, velRetrigCheck;
    std::unique_ptr<ArpKnob> decayKnob, targetKnob;
    /** One cell per slot, 0..11. */
    juce::OwnedArray<SlotCell> slotCells;
    std::unique_ptr<NotesView> notesView;
    DragComboBox midiOutBox;

    /** GLOBAL, PATTERN, TRANSPOSE, PLAYBACK, RETRIGGER and the velocity section. */
    std::array<juce::Rectangle<int>, 6> sections;
    /** The slot row: the cells and the area right of them (notes view, MIDI OUT). */
    juce::Rectangle<int> cellArea, restArea;

    /** (control, label) in construction order; paint draws each label under its control. */
    std::vector<std::pair<juce::Component*, juce::String>> controlLabels;

    /** The slot clipboard of the slot menu's Copy and Paste (never the system clipboard). */
    ArpAdv::SlotParams copiedParams;
    ArpAdv::Pattern copiedPattern;
    juce::String copiedName;
    bool hasCopy = false;

private:
    void makeField (std::unique_ptr<Field>& member, double minimum, double maximum, double step, double value,
                    std::function<juce::String (double)> text, std::function<void (double)> change,
                    const juce::String& label, const juce::String& tooltip, bool accent);
    void makeKnob (std::unique_ptr<ArpKnob>& member, double minimum, double maximum, double step, double value,
                   std::function<void (double)> change, const juce::String& label, const juce::String& tooltip);
    void makeCheck (std::unique_ptr<Check>& member, const juce::String& label, std::function<void (bool)> change,
                    const juce::String& tooltip);
    void makeToggle (std::unique_ptr<IconToggle>& member, int icon, bool framed, const juce::String& label,
                     std::function<void (bool)> change, const juce::String& tooltip);
    void makeMenuBox (std::unique_ptr<MenuBox>& member, const juce::String& caption, bool accent,
                      const juce::String& tooltip, std::function<void()> click);
    void wireArrows (StepArrow& previous, StepArrow& next, std::function<void (int)> step);

    void buildControls();
    void buildSlotRow();
    void attachModulation();
    void refreshRate (const ArpAdv::SlotParams& slot);
    void rateEdit (double v);
    void setGateHeld (bool held);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpPanel)
};
