/*
 * Builds the controls of the arpeggiator panel, wires their edits to the processor's slot bank and
 * copies the bank's state back into them. A slot edit goes from a control's callback through
 * applyToSlots into the bank; on a later frame timerCallback sees that the bank's version has
 * moved and refresh reloads the controls. The updating flag breaks the loop, since a guarded
 * control that reports a change while refresh runs writes nothing back. Settings of the bank as a
 * whole, such as LAUNCH QUANT, EDIT ALL and MIDI OUT, skip applyToSlots and go straight to the
 * bank. Construction has a fixed order: the controls and the slot row must exist before modulation
 * is attached, the first refresh runs and the frames start.
 */
#include "ui/pages/arp/ArpPanel.h"

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "ui/pages/arp/ArpCheck.h"
#include "ui/pages/arp/ArpColours.h"
#include "ui/pages/arp/ArpControlTexts.h"
#include "ui/pages/arp/ArpField.h"
#include "ui/pages/arp/ArpIconToggle.h"
#include "ui/pages/arp/ArpKnob.h"
#include "ui/pages/arp/ArpMenuBox.h"
#include "ui/pages/arp/ArpNotesView.h"
#include "ui/pages/arp/ArpSlotCell.h"
#include "ui/pages/arp/ArpUnitPair.h"
#include "ui/widgets/SliderPrefs.h"

#include <algorithm>
#include "ui/look/PanelOcclusion.h"

namespace
{
    // Must match the number of slots in the bank: selectedSlot clamps to numSlots - 1,
    // applyToSlots loops over this count and buildSlotRow makes one cell for each.
    constexpr int numSlots = 12;

    /** The "Pre" item of the CHANCE knob's modulation menu. */
    constexpr int preItemId = 1;
}

// The body runs in dependency order. attachModulation and refresh dereference the controls without
// null checks, so both build calls come first. refresh fills in the real values before frames
// start, because the values given in buildControls are only starting ones.
ArpPanel::ArpPanel (TavrinAudioProcessor& p)
    : processor (p),
      moduleButton (juce::String::charToString ((juce::juce_wchar) 0x2261)),
      bankPrev ("bp", 0.5f, ArpColours::accent), bankNext ("bn", 0.0f, ArpColours::accent),
      shapePrev ("sp", 0.5f, ArpColours::accent), shapeNext ("sn", 0.0f, ArpColours::accent),
      rangeShapePrev ("rp", 0.5f, ArpColours::accent), rangeShapeNext ("rn", 0.0f, ArpColours::accent)
{
    PanelOcclusion::markSectionPanel (*this);
    buildControls();
    buildSlotRow();
    attachModulation();
    refresh();
    startFrames();
}

ArpPanel::~ArpPanel()
{
    // Members are destroyed after this body, so stopping here keeps a frame from reaching
    // timerCallback while the controls it uses are going away.
    stopFrames();
}

//==============================================================================
const ArpAdv::SlotParams& ArpPanel::currentSlot() const
{
    // The reference points at the bank's own data, so take a copy when the values must stay the
    // same across calls that can edit the bank, as refresh does.
    return processor.arpSlotBank().slot (selectedSlot());
}

int ArpPanel::selectedSlot() const
{
    // Clamping lets callers index slots without a check: a bank index of -1 gives 0, and 12 gives
    // 11.
    return juce::jlimit (0, numSlots - 1, processor.arpSlotBank().selectedSlot());
}

// Runs edit once per target slot, so it may be called 12 times for one user action. An edit should
// therefore set a value worked out beforehand, not invert what it finds, or the slots would drift
// apart. Fields that edit leaves alone keep each slot's own value.
void ArpPanel::applyToSlots (const std::function<void (ArpAdv::SlotParams&)>& edit)
{
    // Alt is read at the moment of each edit, so pressing or releasing it halfway through a drag
    // changes which slots the following values reach.
    const bool all = processor.arpSlotBank().editAll() || juce::ModifierKeys::currentModifiers.isAltDown();
    const int selected = selectedSlot();

    for (int i = 0; i < numSlots; ++i)
    {
        if (! all && i != selected)
            continue;
        // Works on a copy so the bank changes only through setSlotParams, with the finished
        // settings and not field by field.
        auto copy = processor.arpSlotBank().slot (i);
        edit (copy);
        processor.arpSlotBank().setSlotParams (i, copy);
    }
}

//==============================================================================
void ArpPanel::makeField (std::unique_ptr<Field>& member, double minimum, double maximum, double step, double value,
                          std::function<juce::String (double)> text, std::function<void (double)> change,
                          const juce::String& label, const juce::String& tooltip, bool accent)
{
    // The slider is owned by member, and the callback that holds its raw pointer is owned by the
    // slider, so the pointer cannot outlive its target. A second call with the same member would
    // destroy the first slider and leave its old pointer in controlLabels.
    member = std::make_unique<Field> (minimum, maximum, step, value, std::move (text), accent);
    auto* field = member.get();
    field->setTooltip (tooltip);
    field->onValueChange = [this, field, change = std::move (change)]
    {
        // Without the updating test, a change reported while refresh loads the selected slot could
        // be written back, and with EDIT ALL on it would spread to the other slots. An empty
        // change function is allowed and does nothing.
        if (! updating && change)
            change (field->getValue());
    };
    addAndMakeVisible (*field);
    // The fields paired with a knob pass an empty label, because the knob already registers the
    // one that paint draws.
    if (label.isNotEmpty())
        controlLabels.emplace_back (field, label);
}

// Works like makeField, but a label is registered in every case and no text function is taken:
// buildControls sets formatValue afterwards, once the paired field exists.
void ArpPanel::makeKnob (std::unique_ptr<ArpKnob>& member, double minimum, double maximum, double step, double value,
                         std::function<void (double)> change, const juce::String& label, const juce::String& tooltip)
{
    member = std::make_unique<ArpKnob> (minimum, maximum, step, value);
    auto* knob = member.get();
    knob->setTooltip (tooltip);
    knob->onValueChange = [this, knob, change = std::move (change)]
    {
        if (! updating && change)
            change (knob->getValue());
    };
    addAndMakeVisible (*knob);
    controlLabels.emplace_back (knob, label);
}

// The label goes to the Check itself, so nothing is added to controlLabels; adding it there as
// well would make paint draw it a second time.
void ArpPanel::makeCheck (std::unique_ptr<Check>& member, const juce::String& label, std::function<void (bool)> change,
                          const juce::String& tooltip)
{
    member = std::make_unique<Check> (label);
    auto* check = member.get();
    check->setTooltip (tooltip);
    check->onClick = [this, check, change = std::move (change)]
    {
        if (! updating && change)
            change (check->getToggleState());
    };
    addAndMakeVisible (*check);
}

// The icon travels as an int because the header only forward-declares IconToggle, so its nested
// Icon type cannot be named in the declaration. Pass only IconToggle's own enumerators, since the
// cast does not check the number.
void ArpPanel::makeToggle (std::unique_ptr<IconToggle>& member, int icon, bool framed, const juce::String& label,
                           std::function<void (bool)> change, const juce::String& tooltip)
{
    member = std::make_unique<IconToggle> ((IconToggle::Icon) icon, framed);
    auto* toggle = member.get();
    toggle->setTooltip (tooltip);
    toggle->onClick = [this, toggle, change = std::move (change)]
    {
        if (! updating && change)
            change (toggle->getToggleState());
    };
    addAndMakeVisible (*toggle);
    controlLabels.emplace_back (toggle, label);
}

// The click handler is not guarded by updating, because it opens a menu and carries no control
// value that refresh could send back.
void ArpPanel::makeMenuBox (std::unique_ptr<MenuBox>& member, const juce::String& caption, bool accent,
                            const juce::String& tooltip, std::function<void()> click)
{
    member = std::make_unique<MenuBox> (caption, accent);
    member->setTooltip (tooltip);
    member->onClick = std::move (click);
    addAndMakeVisible (*member);
}

// Both arrows get their own copy of the same step function and differ only in the argument, -1 for
// previous and +1 for next.
void ArpPanel::wireArrows (StepArrow& previous, StepArrow& next, std::function<void (int)> step)
{
    addAndMakeVisible (previous);
    addAndMakeVisible (next);
    previous.onClick = [step] { step (-1); };
    next.onClick = [step] { step (1); };
}

//==============================================================================
void ArpPanel::buildControls()
{
    using Slot = ArpAdv::SlotParams;
    // Turns a small setter for one slot field into a control callback. The inner lambda takes auto
    // so that the same helper serves sliders (double) and toggles (bool). Capturing v by reference
    // is fine because applyToSlots runs the edit before it returns. For example, 3.0 from the
    // OFFSET knob reaches the setter as v and stores offset 3 in each target slot.
    const auto slotEdit = [this] (auto field)
    {
        return [this, field] (auto v) { applyToSlots ([&] (Slot& s) { field (s, v); }); };
    };

    // GLOBAL
    makeMenuBox (bankBox, "BANK:", false,
                 "Arp bank: the 12 arps together (Factory / User banks, Init, Save; * = changed)",
                 [this] { showBankMenu(); });
    wireArrows (bankPrev, bankNext, [this] (int d) { stepBank (d); });
    moduleButton.setTooltip ("ARP menu: Lock Module, MIDI Input Trigger Octave");
    moduleButton.onClick = [this] { showModuleMenu(); };
    addAndMakeVisible (moduleButton);

    // The launch grid belongs to the bank and not to a slot, so the change bypasses applyToSlots
    // and neither EDIT ALL nor Alt affects it.
    makeField (launchQuantField, 0, 14, 1, ArpAdv::defaultLaunchQuant, &ArpTexts::launchQuant,
               [this] (double v)
               { processor.arpSlotBank().setLaunchQuant (juce::roundToInt (v)); },
               "LAUNCH QUANT",
               "LAUNCH QUANT: an arp you launch while the song plays starts on the next line of this grid (Off = at once)",
               true);
    makeToggle (editAllToggle, IconToggle::EditAll, true, "EDIT ALL",
                [this] (bool on)
                { processor.arpSlotBank().setEditAll (on); },
                "EDIT ALL: every change goes to the 12 arps at once (or hold Alt while changing one value)");

    // PATTERN
    makeMenuBox (shapeBox, "SHAPE:", true,
                 "SHAPE: the order the held notes are played in (Pattern: your own, drawn with the pencil)",
                 [this] { showShapeMenu (false); });

    // Built by hand and not with makeToggle: it has no label, and it reports to the editor through
    // a callback that may be unset, without touching slot data.
    editPatternToggle = std::make_unique<IconToggle> (IconToggle::Pencil, true);
    editPatternToggle->setTooltip ("Edit the pattern: opens the pattern editor above (the steps are the notes you hold)");
    editPatternToggle->onClick = [this]
    {
        if (onEditPattern)
            onEditPattern (editPatternToggle->getToggleState());
    };
    // addChildComponent leaves the pencil hidden; refresh shows it when the selected slot uses the
    // Pattern shape.
    addChildComponent (*editPatternToggle);

    wireArrows (shapePrev, shapeNext, [this] (int d) { stepShape (false, d); });

    unitPair = std::make_unique<UnitPair>();
    // Only the unit flag changes. The slot stores rate and hz separately, so switching from BPM to
    // HZ and back finds the earlier BPM rate again.
    unitPair->onPick = [this] (bool pickBpm) { applyToSlots ([pickBpm] (Slot& s) { s.bpm = pickBpm; }); };
    addAndMakeVisible (*unitPair);

    // The range 0..8 and the value 4 are only a start: refreshRate replaces both on each refresh,
    // from the slot's unit and its TRIP and DOT flags.
    makeKnob (rateKnob, 0, 8, 1, 4, [this] (double v) { rateEdit (v); }, "RATE",
              "RATE: how fast the steps go (BPM: 1 bar .. 1/256, 1/16 in the middle; HZ: the time of a step, 1 s .. 0.1 ms, "
              "100 ms in the middle). Pattern: how fast the pattern plays (1x = as drawn)");
    makeField (rateField, 0, 8, 1, 4, [this] (double v) { return ArpTexts::rate (v, currentSlot()); },
               [this] (double v) { rateEdit (v); }, {}, "RATE", false);
    // The slot is passed along because the number alone is ambiguous: 4 is a position in the list
    // of allowed rates in BPM, but a frequency in HZ.
    rateField->parseText = [this] (const juce::String& text, double& value)
    {
        return ArpTexts::parseRate (text, value, currentSlot());
    };

    // Which rates are allowed depends on TRIP and DOT, so the flag is set first and the rate
    // snapped second. In the other order the rate would be snapped to the old set.
    makeToggle (tripToggle, IconToggle::Trip, false, "TRIP",
                slotEdit ([] (Slot& s, bool on) { s.trip = on; s.snapRate(); }),
                "TRIP: RATE also offers the triplets (1 bar T, 1/3, 1/6, 1/12 ... 1/384)");
    makeToggle (dotToggle, IconToggle::Dot, false, "DOT",
                slotEdit ([] (Slot& s, bool on) { s.dot = on; s.snapRate(); }),
                "DOT: RATE also offers the dotted values (3/4, 3/8, 3/16 ... 3/1024)");

    // TRANSPOSE
    makeMenuBox (rangeShapeBox, {}, true,
                 "The shape of the transpose range: the order the transposed repetitions play in",
                 [this] { showShapeMenu (true); });
    wireArrows (rangeShapePrev, rangeShapeNext, [this] (int d) { stepShape (true, d); });
    makeField (shiftField, -48, 48, 1, 0, &ArpTexts::shift,
               slotEdit ([] (Slot& s, double v) { s.shift = juce::roundToInt (v); }), "SHIFT",
               "SHIFT: semitones between the transposed repetitions (12 = an octave; negative = down)", false);
    makeField (rangeField, 0, 16, 1, 0, {}, slotEdit ([] (Slot& s, double v) { s.range = juce::roundToInt (v); }),
               "RANGE", "RANGE: how many times the pattern is repeated, SHIFT semitones further each time", false);

    // PLAYBACK
    makeToggle (latchToggle, IconToggle::Latch, false, "LATCH", slotEdit ([] (Slot& s, bool on) { s.latch = on; }),
                "LATCH: keeps playing after you let go; a new chord replaces it and starts again (the sustain pedal latches too)");
    makeToggle (thruToggle, IconToggle::Thru, false, "THRU", slotEdit ([] (Slot& s, bool on) { s.thru = on; }),
                "THRU: the notes you play also sound, under the arpeggio");

    // These four callbacks are kept in variables because each is given to both a knob and its
    // field, so the two controls cannot come to store a value differently.
    const auto offsetChange = slotEdit ([] (Slot& s, double v) { s.offset = juce::roundToInt (v); });
    const auto repeatsChange = slotEdit ([] (Slot& s, double v)
                                         {
                                             const int n = juce::roundToInt (v);
                                             // The top position, 33, stands for endless and is
                                             // stored as 0: 32 is stored as 32, 33 as 0. refresh
                                             // makes the reverse conversion, so the two must
                                             // change together with the sliders' maximum.
                                             s.repeats = n < 33 ? n : 0;
                                         });
    const auto gateChange = slotEdit ([] (Slot& s, double v) { s.gate = (float) v; });
    const auto chanceChange = slotEdit ([] (Slot& s, double v) { s.chance = (float) v; });

    makeKnob (offsetKnob, -12, 12, 1, 0, offsetChange, "OFFSET",
              "OFFSET (-12 .. 12, in steps): starts the shape further along (rotates the order of the notes). Pattern: -2 puts "
              "the root (the grey band) on row 2, so every note sounds 2 steps lower; +2 puts it on row -2 (2 steps higher)");
    makeKnob (repeatsKnob, 1, 33, 1, 33, repeatsChange, "REPEATS",
              "REPEATS: how many times the pattern and its range play (inf = forever); a new chord or a retrigger starts it again");
    makeKnob (gateKnob, 0, 2, 0.01, 1, gateChange, "GATE",
              "GATE: how long each note lasts, 0 .. 200 % (over 100 they overlap). Pattern: hold the knob to see the new lengths "
              "in the editor");
    makeKnob (chanceKnob, 0, 1, 0.01, 1, chanceChange, "CHANCE",
              "CHANCE: the probability of each note, in % (right-click: Pre)");
    makeField (offsetField, -12, 12, 1, 0, {}, offsetChange, {}, "OFFSET", false);
    makeField (repeatsField, 1, 33, 1, 33, &ArpTexts::repeats, repeatsChange, {}, "REPEATS (inf = forever)", false);
    makeField (gateField, 0, 2, 0.01, 1, &ArpTexts::percent, gateChange, {}, "GATE (%)", false);

    // The casts give the knob and the field one common type for the list. Both must report, so
    // that the editor learns of a hold on either GATE control.
    for (auto* gate : { static_cast<juce::Slider*> (gateKnob.get()), static_cast<juce::Slider*> (gateField.get()) })
    {
        gate->onDragStart = [this] { setGateHeld (true); };
        gate->onDragEnd = [this] { setGateHeld (false); };
    }

    // The text depends on the slot's Pre flag as well as on the value, which is why refresh
    // repaints this field even when the chance has not moved.
    makeField (chanceField, 0, 1, 0.01, 1, [this] (double v) { return ArpTexts::chance (v, currentSlot().pre); },
               chanceChange, {}, "CHANCE (%) - right-click the knob: Pre", false);

    chanceKnob->addMenuItems = [this] (juce::PopupMenu& menu)
    {
        menu.addItem (preItemId, "Pre", true, currentSlot().pre);
        // This item is disabled and only explains the one above it, so the result handler has no
        // case for its id.
        menu.addItem (2, "Pre: decided before the shape moves on (a skipped note keeps its place)", false, false);
    };
    chanceKnob->onMenuResult = [this] (int id)
    {
        if (id != preItemId)
            return;
        // The new state is worked out once from the selected slot and then given to each target.
        // With EDIT ALL, if the selected slot has Pre off and another has it on, both end up on;
        // inverting inside the edit would just swap them.
        const bool pre = ! currentSlot().pre;
        applyToSlots ([pre] (Slot& s) { s.pre = pre; });
    };

    // RETRIGGER
    makeCheck (launchCheck, "LAUNCH", slotEdit ([] (Slot& s, bool on) { s.rtLaunch = on; }),
               "LAUNCH: launching this arp starts its pattern from the beginning");
    makeCheck (retrigRateCheck, "RATE", slotEdit ([] (Slot& s, bool on) { s.rtRate = on; }),
               "RATE: the pattern starts again every bar / note value set beside it");
    makeField (retrigRateField, 0, 8, 1, 2, &ArpTexts::retrigRate,
               slotEdit ([] (Slot& s, double v) { s.rtRateIdx = juce::roundToInt (v); }), {}, "The retrigger RATE", false);
    makeCheck (noteCheck, "NOTE", slotEdit ([] (Slot& s, bool on) { s.rtNote = on; }),
               "NOTE: every note you play starts the pattern again");
    makeCheck (firstCheck, "FIRST", slotEdit ([] (Slot& s, bool on) { s.rtFirst = on; }),
               "FIRST: only the first note (after letting every key go) starts the pattern again");

    // velocity
    makeCheck (velocityCheck, "VELOCITY", slotEdit ([] (Slot& s, bool on) { s.velOn = on; }),
               "VELOCITY: the notes start at the velocity you played and move towards TARGET");
    makeCheck (velRetrigCheck, "RETRIG", slotEdit ([] (Slot& s, bool on) { s.velRetrig = on; }),
               "RETRIG: every retrigger starts again from the velocity you played");
    makeKnob (decayKnob, 0, 1, 0.01, 0.5, slotEdit ([] (Slot& s, double v) { s.velDecay = (float) v; }), "DECAY",
              "DECAY: how fast the velocity moves towards TARGET");
    makeKnob (targetKnob, 0, 1, 0.01, 0, slotEdit ([] (Slot& s, double v) { s.velTarget = (float) v; }), "TARGET",
              "TARGET: the velocity the notes move towards");

    // bottom strip
    midiOutBox.addItemList ({ "Off", "Clip Player", "On" }, 1);
    midiOutBox.setTooltip ("MIDI OUT: On = the arpeggio's notes also go out of the plugin (to record them or play other "
                           "instruments); Clip Player = only the CLIP player's notes (coming soon)");
    midiOutBox.onChange = [this]
    {
        if (updating)
            return;
        // Item ids start at 1, since JUCE keeps 0 for no selection, while the bank counts from 0:
        // Off is id 1 and choice 0, On is id 3 and choice 2. refresh adds the 1 back.
        processor.arpSlotBank().setMidiOut (midiOutBox.getSelectedId() - 1);
    };
    addAndMakeVisible (midiOutBox);

    // A knob shows its paired field's text for its own value.
    const std::pair<ArpKnob*, Field*> pairs[] { { rateKnob.get(), rateField.get() },
                                                { offsetKnob.get(), offsetField.get() },
                                                { repeatsKnob.get(), repeatsField.get() },
                                                { gateKnob.get(), gateField.get() },
                                                { chanceKnob.get(), chanceField.get() } };
    // Runs after both halves of each pair have been made. The field's toText is looked up on each
    // call, so a later change to it also reaches the knob; a field without one gives an empty
    // string.
    for (auto [knob, field] : pairs)
        knob->formatValue = [field] (double v) { return field->toText ? field->toText (v) : juce::String(); };
    decayKnob->formatValue = &ArpTexts::percent;
    targetKnob->formatValue = &ArpTexts::percent;
}

// Cells are added in ascending order, so a cell's index in slotCells is also its slot number.
void ArpPanel::buildSlotRow()
{
    for (int i = 0; i < numSlots; ++i)
        addAndMakeVisible (slotCells.add (std::make_unique<SlotCell> (*this, i)));

    notesView = std::make_unique<NotesView> (processor);
    addAndMakeVisible (*notesView);
}

// Binds controls to modulation parameters. A knob and its paired field share one parameter id, so
// both take part in the same modulation. A control added here must already have been made by
// buildControls, because hook is dereferenced unchecked.
void ArpPanel::attachModulation()
{
    const std::pair<ArpModHook*, const juce::ParameterID*> bindings[] {
        { latchToggle.get(), &ParamIds::arpModLatch },   { thruToggle.get(), &ParamIds::arpModThru },
        { shapeBox.get(), &ParamIds::arpModShape },      { rateKnob.get(), &ParamIds::arpModRate },
        { rateField.get(), &ParamIds::arpModRate },      { rangeShapeBox.get(), &ParamIds::arpModRShape },
        { shiftField.get(), &ParamIds::arpModShift },    { rangeField.get(), &ParamIds::arpModRange },
        { offsetKnob.get(), &ParamIds::arpModOffset },   { offsetField.get(), &ParamIds::arpModOffset },
        { repeatsKnob.get(), &ParamIds::arpModRepeats }, { repeatsField.get(), &ParamIds::arpModRepeats },
        { gateKnob.get(), &ParamIds::arpModGate },       { gateField.get(), &ParamIds::arpModGate },
        { chanceKnob.get(), &ParamIds::arpModChance },   { chanceField.get(), &ParamIds::arpModChance },
        { decayKnob.get(), &ParamIds::arpModDecay },     { targetKnob.get(), &ParamIds::arpModTarget },
    };
    // This list exists only to work out the last argument of attach, which is true for these seven
    // knobs and false for the other controls. A new knob in the bindings has to be added here too.
    const std::array<ArpModHook*, 7> knobs { rateKnob.get(), offsetKnob.get(), repeatsKnob.get(), gateKnob.get(),
                                              chanceKnob.get(), decayKnob.get(), targetKnob.get() };

    for (auto [hook, id] : bindings)
        hook->attach (processor, id->getParamID(), std::find (knobs.begin(), knobs.end(), hook) != knobs.end());
}

//==============================================================================
void ArpPanel::rateEdit (double v)
{
    // The unit is read once from the selected slot, because v was produced by a slider set up for
    // that unit. Each target slot takes the unit along with the value; otherwise a slot in HZ
    // would read BPM position 4 as 4 Hz.
    const bool unitIsBpm = currentSlot().bpm;
    applyToSlots ([unitIsBpm, v] (ArpAdv::SlotParams& s)
                  {
                      s.bpm = unitIsBpm;
                      if (unitIsBpm)
                          s.rate = ArpAdv::allowedRateAt (juce::roundToInt (v), s.trip, s.dot);
                      else
                          s.hz = (float) juce::jlimit (1.0, 10000.0, v);
                  });
}

void ArpPanel::setGateHeld (bool held)
{
    // The callback is empty until the editor sets it, and calling an empty std::function would
    // throw.
    if (onGateHeld)
        onGateHeld (held);
}

//==============================================================================
void ArpPanel::refreshRate (const ArpAdv::SlotParams& s)
{
    // Both sliders get the same range, value and reset value, so the knob and the field always
    // agree. The range has to come before the value: going from BPM to HZ with 440 stored, the old
    // range 0..8 would clamp it to 8.
    for (auto* slider : { static_cast<juce::Slider*> (rateKnob.get()), static_cast<juce::Slider*> (rateField.get()) })
    {
        double value, fallback;
        if (s.bpm)
        {
            const int n = ArpAdv::numAllowedRates (s.trip, s.dot);
            // Positions run from 0 to n - 1, so nine allowed rates give 0..8. The jmax keeps the
            // maximum from falling below the minimum if n were 0.
            slider->setNormalisableRange ({ 0.0, (double) juce::jmax (0, n - 1), 1.0 });
            // The stored rate is an index into the full rate table, while the slider shows its
            // position among the allowed ones; the index is clamped to the table before the
            // lookup.
            value = ArpAdv::allowedRatePosition (juce::jlimit (0, ArpAdv::numRates - 1, s.rate), s.trip, s.dot);
            fallback = ArpAdv::allowedRatePosition (ArpAdv::defaultRate, s.trip, s.dot);
        }
        else
        {
            slider->setNormalisableRange (ArpAdv::hzRange());
            value = s.hz;
            // The reset value is 10 Hz, a step of 100 ms, which the tooltip gives as the middle of
            // the knob.
            fallback = 10.0;
        }
        slider->setValue (value, juce::dontSendNotification);
        slider->setDoubleClickReturnValue (true, fallback, juce::ModifierKeys::altModifier);
        applySliderPrefs (*slider);
    }

    // The sensitivity is computed from the range, which has just changed, so this must stay after
    // the loop.
    rateField->setMouseDragSensitivity (
        dragNumberSensitivity (rateField->getMinimum(), rateField->getMaximum(), rateField->getInterval()));
    // The text also depends on the slot's unit and flags, so it can change while the number stays
    // the same, and setting an equal value would not redraw it.
    rateField->repaint();
}

void ArpPanel::refresh()
{
    // The earlier flag is saved and put back at the end, so a nested refresh does not lift the
    // guard while an outer one is still loading controls.
    const bool wasUpdating = updating;
    updating = true;
    const auto& bank = processor.arpSlotBank();
    // Noted before the controls are loaded: if a callback further down changes the bank, the
    // version differs again and the next frame refreshes once more.
    seenArpVersion = bank.version();
    // This is a copy, so the controls below all show one consistent set of settings even if
    // onEditPattern leads to an edit on the way.
    const auto s = currentSlot();

    bankBox->setText (bank.bankName() == "Init" ? juce::String() : bank.bankName());
    launchQuantField->setValue (bank.launchQuantIndex(), juce::dontSendNotification);
    editAllToggle->setToggleState (bank.editAll(), juce::dontSendNotification);

    const auto modes = ArpAdv::modeNames();
    shapeBox->setText (juce::isPositiveAndBelow (s.shape, modes.size()) ? modes[s.shape] : juce::String());

    const bool isPattern = s.shape == ArpAdv::patternMode;
    // The layout is redone only when the pencil appears or disappears, and not on each refresh.
    if (editPatternToggle->isVisible() != isPattern)
    {
        editPatternToggle->setVisible (isPattern);
        resized();
    }
    const bool editorShown = isPatternEditorShown && isPatternEditorShown();
    editPatternToggle->setToggleState (isPattern && editorShown, juce::dontSendNotification);
    // The pattern editor has no place with another shape, so choosing one, or selecting a slot
    // that uses one, asks the editor to close the page.
    if (! isPattern && editorShown && onEditPattern)
        onEditPattern (false);

    // bpm is a plain field whose assignment triggers no redraw, hence the explicit repaint.
    if (unitPair->bpm != s.bpm)
    {
        unitPair->bpm = s.bpm;
        unitPair->repaint();
    }
    tripToggle->setToggleState (s.trip, juce::dontSendNotification);
    dotToggle->setToggleState (s.dot, juce::dontSendNotification);
    // TRIP and DOT only select among the BPM rates, so they are disabled in HZ; their stored
    // states stay and are still shown.
    tripToggle->setEnabled (s.bpm);
    dotToggle->setEnabled (s.bpm);

    refreshRate (s);

    // An index outside 0..17 shows the nearest valid name, whereas the shape box above goes blank
    // for an unknown shape.
    rangeShapeBox->setText (modes[juce::jlimit (0, 17, s.rshape)]);
    shiftField->setValue (s.shift, juce::dontSendNotification);
    rangeField->setValue (s.range, juce::dontSendNotification);
    latchToggle->setToggleState (s.latch, juce::dontSendNotification);
    thruToggle->setToggleState (s.thru, juce::dontSendNotification);
    offsetKnob->setValue (s.offset, juce::dontSendNotification);
    offsetField->setValue (s.offset, juce::dontSendNotification);
    // The reverse of repeatsChange: a stored 0 or less becomes position 33, which shows as
    // endless.
    const int repeats = s.repeats <= 0 ? 33 : s.repeats;
    repeatsKnob->setValue (repeats, juce::dontSendNotification);
    repeatsField->setValue (repeats, juce::dontSendNotification);
    gateKnob->setValue (s.gate, juce::dontSendNotification);
    gateField->setValue (s.gate, juce::dontSendNotification);
    chanceKnob->setValue (s.chance, juce::dontSendNotification);
    chanceField->setValue (s.chance, juce::dontSendNotification);
    chanceField->repaint();

    launchCheck->setToggleState (s.rtLaunch, juce::dontSendNotification);
    retrigRateCheck->setToggleState (s.rtRate, juce::dontSendNotification);
    retrigRateField->setValue (s.rtRateIdx, juce::dontSendNotification);
    retrigRateField->setEnabled (s.rtRate);
    noteCheck->setToggleState (s.rtNote, juce::dontSendNotification);
    firstCheck->setToggleState (s.rtFirst, juce::dontSendNotification);
    velocityCheck->setToggleState (s.velOn, juce::dontSendNotification);
    velRetrigCheck->setToggleState (s.velRetrig, juce::dontSendNotification);
    decayKnob->setValue (s.velDecay, juce::dontSendNotification);
    targetKnob->setValue (s.velTarget, juce::dontSendNotification);

    // The velocity controls are dimmed but not disabled, so they can be set up before VELOCITY is
    // switched on.
    const float alpha = s.velOn ? 1.0f : 0.5f;
    velRetrigCheck->setAlpha (alpha);
    decayKnob->setAlpha (alpha);
    targetKnob->setAlpha (alpha);

    midiOutBox.setSelectedId (bank.midiOutChoice() + 1, juce::dontSendNotification);

    for (auto* cell : slotCells)
        cell->repaint();
    repaint();
    updating = wasUpdating;
}

void ArpPanel::timerCallback()
{
    // Tested for inequality and not for a larger number, so any move of the version counts.
    if (processor.arpSlotBank().version() != seenArpVersion)
        refresh();

    if (editPatternToggle->isVisible())
    {
        // The page can open or close without any change to the bank, so the version check would
        // miss it and the state is asked for on each frame. It is set without notification because
        // a click message would run onClick and send the request back to the editor.
        const bool shown = isPatternEditorShown && isPatternEditorShown();
        if (editPatternToggle->getToggleState() != shown)
            editPatternToggle->setToggleState (shown, juce::dontSendNotification);
    }

    // Playback state (playing and queued slot, the notes played) raises no version.
    for (auto* cell : slotCells)
        cell->repaint();
    notesView->repaint();
}
