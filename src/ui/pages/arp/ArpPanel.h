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
    re-reads the processor whenever arpBankVersion moves (checked once per frame) and writes
    every slot edit back through TavrinAudioProcessor::setArpSlotParams, to the selected slot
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
        each changed slot through setArpSlotParams. */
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
    /** The bank menu, the bank step and the module menu: not built yet (no action). */
    void showBankMenu();
    void stepBank (int direction);
    void showModuleMenu();

    //==============================================================================
    /** Set by the editor: shows (true) or hides (false) the pattern editor page. */
    std::function<void (bool)> onEditPattern;
    /** Set by the editor: whether the pattern editor page is showing. */
    std::function<bool()> isPatternEditorShown;
    /** Set by the editor: true while a GATE control is held, false when it is let go. */
    std::function<void (bool)> onGateHeld;

    TavrinAudioProcessor& processor;
    /** arpBankVersion at the last refresh. */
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
    DragComboBox midiOutBox;

    /** GLOBAL, PATTERN, TRANSPOSE, PLAYBACK, RETRIGGER and the velocity section. */
    std::array<juce::Rectangle<int>, 6> sections;
    /** The slot row: the cells and the area right of them (notes view, MIDI OUT). */
    juce::Rectangle<int> cellArea, restArea;

    /** (control, label) in construction order; paint draws each label under its control. */
    std::vector<std::pair<juce::Component*, juce::String>> controlLabels;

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
    void attachModulation();
    void refreshRate (const ArpAdv::SlotParams& slot);
    void rateEdit (double v);
    void setGateHeld (bool held);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpPanel)
};
