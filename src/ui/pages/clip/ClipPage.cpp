/*
 * Edits the selected clip, or the selected arpeggiator pattern in pattern mode, through a working
 * copy. refresh() copies the bank's data into editClip and fills in the controls when the bank's
 * version or selection has changed; a control's callback changes the working copy, and
 * commitEdit() stores it and takes over the new version, so the page does not take its own write
 * for someone else's. timerCallback() polls for changes and repaints the moving parts. resized()
 * computes the rectangles that paint() and the splitter's mouse handling read, so it has to run
 * again whenever the layout changes.
 */
#include "ui/pages/clip/ClipPage.h"

#include "params/ParamIds.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "ui/look/PanelPainters.h"
#include "ui/look/RetroSurfaces.h"
#include "ui/look/ThemeState.h"
#include "ui/look/UiColours.h"
#include "ui/pages/clip/ClipPageActions.h"
#include "ui/pages/clip/ClipPageWidgets.h"
#include "ui/pages/clip/LaneView.h"
#include "ui/pages/clip/ClipSlot.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModSourceChip.h"
#include "ui/widgets/StepArrow.h"

#include <algorithm>
#include <cmath>
#include "ui/look/PanelOcclusion.h"
#include "ui/FrameClock.h"

namespace
{
    constexpr int clipPageNumSlots = 12;
    const juce::Colour clipColour { UiColours::clipGreen };
    const juce::Colour macroColour { UiColours::macroPink };
    // Modulation source numbers of macros 1 to 8, in order. They are not consecutive (39 is
    // followed by 42), so they are looked up here and not computed from the macro's index.
    constexpr int macroSources[8] = { 36, 37, 38, 39, 42, 43, 44, 45 };

    // Grid lengths in beats, longest first, indexed by gridIndex. The thirds are the triplet
    // grids: three steps of 4/3 fill the same 4 beats as two steps of 2.
    constexpr double gridSteps[12] = { 4.0, 2.0, 4.0 / 3.0, 1.0, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125, 1.0 / 12.0, 1.0 / 16.0 };

    /** Member pitch classes above the root, bit k for k semitones, per scale 0..10. */
    constexpr uint16_t scaleMasks[11] = {
        0xfff,
        (1 << 0) | (1 << 2) | (1 << 4) | (1 << 5) | (1 << 7) | (1 << 9) | (1 << 11),
        (1 << 0) | (1 << 2) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 8) | (1 << 10),
        (1 << 0) | (1 << 2) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 8) | (1 << 11),
        (1 << 0) | (1 << 2) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 9) | (1 << 10),
        (1 << 0) | (1 << 1) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 8) | (1 << 10),
        (1 << 0) | (1 << 2) | (1 << 4) | (1 << 6) | (1 << 7) | (1 << 9) | (1 << 11),
        (1 << 0) | (1 << 2) | (1 << 4) | (1 << 5) | (1 << 7) | (1 << 9) | (1 << 10),
        (1 << 0) | (1 << 2) | (1 << 4) | (1 << 7) | (1 << 9),
        (1 << 0) | (1 << 3) | (1 << 5) | (1 << 7) | (1 << 10),
        (1 << 0) | (1 << 3) | (1 << 5) | (1 << 6) | (1 << 7) | (1 << 10),
    };

    // Slot indices go through this before they are used on per-clip arrays such as the playheads,
    // so an index outside 0..11 reads the nearest slot.
    int clampIndex (int i) { return juce::jlimit (0, clipPageNumSlots - 1, i); }
}

//==============================================================================
double ClipPage::ViewState::gridBeats() const noexcept
{
    // A negative index gives 4 beats, the same as index 0; an index past the table gives its last
    // entry, 1/16 of a beat.
    if (gridIndex < 0)
        return 4.0;
    return gridSteps[juce::jmin (gridIndex, 11)];
}

// The ids are the notes' editor tags, not positions in the note list, so a selection survives the
// sorting in commitEdit().
bool ClipPage::ViewState::isSelected (int id) const noexcept
{
    return std::find (selectedIds.begin(), selectedIds.end(), id) != selectedIds.end();
}

//==============================================================================
ClipPage::ClipPage (TavrinAudioProcessor& p, bool pattern)
    : processor (p), patternMode (pattern), pianoRoll (p.clipBank(), p.getPreviewPlayer(), pattern)
{
    PanelOcclusion::markSectionPanel (*this);
    pianoRoll.setPage (*this);
    // Kept as a replaceable function; the realtime query asks for the key's state now and not as
    // of the last event. editsAll() also copes with an empty function.
    isAltDown = [] { return juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown(); };
    // The order from here on matters: buildPatternControls() retitles and hides controls made by
    // buildControls(), and refresh() uses the controls of its mode without checking the pointers.
    buildControls();
    if (patternMode)
        buildPatternControls();
    // Forced, so that the controls are filled in whatever version and selection the page starts
    // with. The roll can then fit its view to real notes.
    refresh (true);
    pianoRoll.fitView();
    // Started last, when the controls that timerCallback() touches exist.
    startFrames();
}

ClipPage::~ClipPage()
{
    // Stopped first, so that no frame reaches the page while its members are being destroyed.
    stopFrames();
}

//==============================================================================
ClipPage::Field& ClipPage::addField (std::unique_ptr<Field>& slot, double minimum, double maximum, double interval, double value,
                                     std::function<juce::String (double)> text, const juce::String& tip,
                                     std::function<void (double)> onChange)
{
    // The page's member owns the control; the returned reference and the raw pointer in the
    // callback stay good because the callback lives inside the control itself.
    slot = std::make_unique<Field> (minimum, maximum, interval, value, std::move (text));
    auto* field = slot.get();
    field->setTooltip (tip);
    // refresh() holds updating at true while it fills in the controls. A callback that fires then
    // is not a user's change and must not be written back to the bank; the other add functions use
    // the same guard.
    field->onValueChange = [this, field, onChange]
    {
        if (! updating)
            onChange (field->getValue());
    };
    addAndMakeVisible (*field);
    return *field;
}

ClipPage::Check& ClipPage::addCheck (std::unique_ptr<Check>& slot, const juce::String& caption, const juce::String& tip,
                                     std::function<void (bool)> onChange)
{
    slot = std::make_unique<Check> (caption);
    auto* check = slot.get();
    check->setTooltip (tip);
    check->onClick = [this, check, onChange]
    {
        if (! updating)
            onChange (check->getToggleState());
    };
    addAndMakeVisible (*check);
    return *check;
}

// The callback gets no state. Callers that pass clickToggles as true read getToggleState()
// themselves; record, commit and undo pass false and simply run an action.
ClipPage::IconToggle& ClipPage::addToggle (std::unique_ptr<IconToggle>& slot, int icon, bool clickToggles,
                                           const juce::String& tip, std::function<void()> onClick)
{
    slot = std::make_unique<IconToggle> (icon, clickToggles);
    slot->setTooltip (tip);
    slot->onClick = [this, onClick]
    {
        if (! updating)
            onClick();
    };
    addAndMakeVisible (*slot);
    return *slot;
}

// Item ids start at 1 because a combo box uses 0 for "nothing selected". The callback gets the
// index from 0, which is the value stored in the clip, and refresh() adds the 1 again.
DragComboBox& ClipPage::addMenu (std::unique_ptr<DragComboBox>& slot, const juce::StringArray& items,
                                 const juce::String& tip, std::function<void (int)> onChange)
{
    slot = std::make_unique<DragComboBox>();
    auto* box = slot.get();
    box->addItemList (items, 1);
    box->setTooltip (tip);
    box->onChange = [this, box, onChange]
    {
        if (! updating)
            onChange (box->getSelectedId() - 1);
    };
    addAndMakeVisible (*box);
    return *box;
}

// Creates the shared controls and those of clip mode. The play knobs, the play button and the clip
// slots are left out in pattern mode, so playButton is null there and the two vectors are empty;
// code that runs in both modes has to allow for that.
void ClipPage::buildControls()
{
    addCheck (showMacrosCheck, "SHOW MACROS",
              "Show the 8 macros above the piano roll (drag their circles to assign them; the Macro lanes automate them)",
              [this] (bool on) { setShowMacros (on); });

    bankBox = std::make_unique<MenuBox> ("BANK:");
    bankBox->setTooltip ("Clip bank: the 12 clips together (Factory / User banks, Init, Save; * = changed)");
    bankBox->onClick = [this] { showBankMenu(); };
    addAndMakeVisible (*bankBox);

    auto arrow = [this] (std::unique_ptr<StepArrow>& slot, const char* name, bool previous, std::function<void()> action)
    {
        slot = std::make_unique<StepArrow> (name, previous ? 0.5f : 0.0f, clipColour);
        slot->onClick = std::move (action);
        addAndMakeVisible (*slot);
    };
    arrow (bankPrev, "bp", true, [this] { stepBank (-1); });
    arrow (bankNext, "bn", false, [this] { stepBank (1); });
    arrow (clipPrev, "cp", true, [this] { stepClip (-1); });
    arrow (clipNext, "cn", false, [this] { stepClip (1); });

    // U+2261 is a sign of three horizontal bars, used here as a menu symbol.
    moduleButton = std::make_unique<juce::TextButton> (juce::String::charToString ((juce::juce_wchar) 0x2261));
    moduleButton->setTooltip ("CLIP menu: Lock Module, MIDI Input Trigger Octave");
    moduleButton->onClick = [this] { showModuleMenu(); };
    addAndMakeVisible (*moduleButton);

    triggerSwitch = std::make_unique<Switch> ("MONO", "POLY");
    triggerSwitch->setTooltip ("TRIGGER MODE: MONO = one clip at a time; POLY = several clips can play together");
    triggerSwitch->onChange = [this] (bool on) { setPoly (on); };
    addAndMakeVisible (*triggerSwitch);

    addToggle (editAllToggle, 0, true,
               "EDIT ALL: changes to the clip settings go to the 12 clips (or hold Alt while changing one)",
               [this] { setEditAll (editAllToggle->getToggleState()); });

    clipBox = std::make_unique<MenuBox> ("CLIP:");
    clipBox->setTooltip ("The clip: load a factory or saved clip (or a MIDI file), save it, rename it");
    clipBox->onClick = [this] { showClipMenu(); };
    addAndMakeVisible (*clipBox);

    lengthField = std::make_unique<LengthField>();
    lengthField->setTooltip ("Sets this Clip length in Bars, Beats, 16th Notes (drag each number)");
    lengthField->onChange = [this] (double beats, bool) { setLength (beats); };
    addAndMakeVisible (*lengthField);

    // The change is passed as a function and not as a value because applyClipEdit() may run it on
    // all 12 clips. The index is captured by value and clamped to what the clip can store.
    addMenu (kbSpanBox, { "Off", "Mono", "Poly", "Offset" },
             "KB SPAN: whether the Clip is triggered by MIDI notes. Mono and Poly play it transposed by the played note "
             "(relative to C3); Offset plays it from a different position for each note (the start marker's Quantize); Off",
             [this] (int index) { applyClipEdit ([index] (ClipAdv::Clip& c) { c.kbSpan = juce::jlimit (0, 3, index); }); });

    addField (transField, -48.0, 48.0, 1.0, 0.0, ClipPageActions::transText,
              "TRANS: sets the transpose amount for this Clip (semitones)",
              [this] (double v) { applyClipEdit ([n = juce::roundToInt (v)] (ClipAdv::Clip& c) { c.trans = n; }); });

    // The order of the items is the stored mode number. refresh() enables TIME for the modes 3 to
    // 6, "Random" to "Rand.End", so a new mode in the middle of the list would shift that range.
    addMenu (modeBox, { "Normal", "Reverse", "Pendulum", "Random", "Rand No Dup", "Rand Start", "Rand.End", "One Shot", "Static" },
             "MODE: the play mode for this Clip (how the playhead moves). Random modes jump between slices of TIME",
             [this] (int index) { applyClipEdit ([index] (ClipAdv::Clip& c) { c.mode = juce::jlimit (0, 8, index); }); });

    addMenu (timeBox, { "1/32", "1/16", "1/8", "1/4", "1/2", "1 bar", "2 bars", "4 bars" },
             "TIME: the length of the slices the random modes jump between",
             [this] (int index) { applyClipEdit ([index] (ClipAdv::Clip& c) { c.time = juce::jlimit (0, 7, index); }); });

    // The range given here is only a starting point: refreshRate() sets another one for each
    // combination of BPM, TRIP and DOT, and with BPM off the value is a position from 0 to 1.
    addField (rateField, 0.0, 14.0, 1.0, 7.0, [this] (double v) { return rateText (v); },
              "RATE: the speed the Clip plays at (BPM off: the time of one beat, 0.1 ms .. 1 s). TRIP / DOT add the triplet / dotted values",
              [this] (double v) { setRateValue (v); });

    addCheck (bpmCheck, "BPM", "BPM: in time with the song (off: at its own 120 BPM)", [this] (bool on) { setBpm (on); });
    addToggle (tripToggle, 1, true, "Triplets (plays 3/2 as fast)", [this] { setTrip (tripToggle->getToggleState()); });
    addToggle (dotToggle, 2, true, "Dotted (plays 2/3 as fast)", [this] { setDot (dotToggle->getToggleState()); });

    // The 13 whole positions are the stored quantize values; the field works in doubles, hence the
    // rounding before the value reaches the clip.
    addField (quantField, 0.0, 12.0, 1.0, 4.0, ClipPageActions::launchQuantText,
              "LAUNCH QUANT: the interval at which a triggered clip syncs to the clock / song",
              [this] (double v) { applyClipEdit ([n = juce::roundToInt (v)] (ClipAdv::Clip& c) { c.quant = juce::jlimit (0, 12, n); }); });

    addCheck (retrigCheck, "RETRIG", "RETRIG: a triggered clip restarts from its start (off: the playhead follows the song)",
              [this] (bool on) { applyClipEdit ([on] (ClipAdv::Clip& c) { c.retrig = on; }); });
    addCheck (veloTrigCheck, "VELO TRIG", "VELO TRIG: the clip's velocities are scaled by the velocity of the note that triggers it",
              [this] (bool on) { applyClipEdit ([on] (ClipAdv::Clip& c) { c.veloTrig = on; }); });
    addCheck (noteGateCheck, "NOTE GATE", "NOTE GATE: releasing the note that triggered the clip stops it",
              [this] (bool on) { applyClipEdit ([on] (ClipAdv::Clip& c) { c.noteGate = on; }); });

    addToggle (recordToggle, 4, false,
               "RECORD: plays the selected clip and records what you play into it (new notes are red until you commit them)",
               [this] { toggleRecording(); });
    addToggle (commitToggle, 5, false, "Commit the last take (red notes turn green)", [this] { commitTake(); });
    addToggle (undoToggle, 6, false, "Undo the last take (the notes not committed yet)", [this] { undoTake(); });

    recordModeSwitch = std::make_unique<Switch> ("OVERDUB", "EXTEND");
    recordModeSwitch->setTooltip ("OVERDUB loops between the markers, adding notes each pass; EXTEND grows the clip until you stop");
    recordModeSwitch->onChange = [this] (bool on) { setExtend (on); };
    addAndMakeVisible (*recordModeSwitch);

    addToggle (metronomeToggle, 3, true, "Metronome while recording", [this] { setMetronome (metronomeToggle->getToggleState()); });

    // Knobs and chips are added hidden, and resized() shows them when the bank says so. The two
    // vectors are filled in step, since resized() uses one index for both.
    for (int i = 0; i < 8; ++i)
    {
        auto knob = std::make_unique<Knob> (processor, "macro" + juce::String (i + 1), juce::String (i + 1), macroColour);
        knob->makeCompact();
        knob->setDragSource (macroSources[i]);
        addChildComponent (*knob);
        macroKnobs.push_back (std::move (knob));

        auto chip = std::make_unique<ModSourceChip> (&processor, macroSources[i], true);
        addChildComponent (*chip);
        macroChips.push_back (std::move (chip));
    }

    if (! patternMode)
    {
        // One knob per clip control, in the table's order.
        constexpr const char* labels[] = { "LENGTH", "TRANS", "RATE", "L. QUANT" };
        // Stops the build when a clip control is added to the table without a label here;
        // otherwise the loop below would read past the end of labels.
        static_assert (std::size (labels) == ParamIds::clipControls.size());
        for (size_t i = 0; i < ParamIds::clipControls.size(); ++i)
        {
            auto knob = std::make_unique<Knob> (processor, ParamIds::clipControls[i]->getParamID(), labels[i], clipColour);
            knob->makeCompact();
            addAndMakeVisible (*knob);
            playKnobs.push_back (std::move (knob));
        }

        playButton = std::make_unique<PlayButton> (processor);
        playButton->setTooltip ("Play / stop the selected clip");
        // The selected clip is looked up when the button is pressed, so the callback stays right
        // when the selection changes.
        playButton->onClick = [this] { processor.clipBank().triggerClip (processor.clipBank().selectedClipIndex()); };
        addAndMakeVisible (*playButton);
    }

    addAndMakeVisible (pianoRoll);
    laneView = std::make_unique<LaneView> (*this);
    addAndMakeVisible (*laneView);

    // A slot's position in the vector is its clip index, which resized() relies on when it asks
    // slotBounds() for the place of each one.
    if (! patternMode)
        for (int i = 0; i < clipPageNumSlots; ++i)
            addAndMakeVisible (*clipSlots.emplace_back (std::make_unique<ClipSlot> (*this, i)));

    notesView = std::make_unique<NotesView> (processor);
    addAndMakeVisible (*notesView);

    addMenu (midiOutBox, { "Off", "Clip Player", "On" },
             "MIDI OUT: Off; Clip Player = the clips' notes only (no KEY / SCALE); On = the clips through the ARP, with the "
             "KEY / SCALE. The display shows the notes the clips play",
             [this] (int index) { setMidiOut (index); });
}

// Adds the pattern editor's own controls and then hides those that only make sense for clips. It
// dereferences lengthField, modeBox and the hidden controls, so buildControls() must have run
// before.
void ClipPage::buildPatternControls()
{
    patternBox = std::make_unique<MenuBox> (juce::String());
    patternBox->setTooltip ("The pattern: load a factory or saved one, Init, Save, Rename (* = changed since it was loaded)");
    patternBox->onClick = [this] { showPatternMenu(); };
    addAndMakeVisible (*patternBox);

    patternPrev = std::make_unique<StepArrow> ("pp", 0.5f, clipColour);
    patternPrev->onClick = [this] { stepPattern (-1); };
    addAndMakeVisible (*patternPrev);
    patternNext = std::make_unique<StepArrow> ("pn", 0.0f, clipColour);
    patternNext->onClick = [this] { stepPattern (1); };
    addAndMakeVisible (*patternNext);

    addMenu (stepModeBox, { "Normal", "New Only", "Chord", "Chord (new)" },
             "STEP MODE: how each step plays. Normal: the held note of its row; New Only: only a step that comes as you press "
             "a key; Chord: every held note at once, the row = the voicing (1 = the first inversion, -1 = the top note below ...); "
             "Chord (new): the chord, only as you press a key",
             [this] (int index)
             {
                 // STEP MODE, WRAP, PITCH and RANGE go straight into editPattern, because they are
                 // not part of the clip data in editClip. commitEdit() overwrites only the clip
                 // part of editPattern, so the value set here is kept and stored.
                 editPattern.stepMode = juce::jlimit (0, 3, index);
                 commitEdit (true);
                 refresh (true);
             });
    addMenu (wrapBox, { "Normal", "Phantom", "Muted" },
             "WRAP: the steps past the held notes. Normal: around the chord again, PITCH semitones further each time; "
             "Phantom: the same, as quiet ghost notes; Muted: silent",
             [this] (int index)
             {
                 // The refresh is needed here because PITCH and RANGE are disabled while WRAP is
                 // "Muted".
                 editPattern.wrap = juce::jlimit (0, 2, index);
                 commitEdit (true);
                 refresh (true);
             });
    addField (pitchField, 0.0, 24.0, 1.0, 12.0, {}, "PITCH: the wrap transpose, 0 .. 24 semitones (12 = an octave)",
              [this] (double v)
              {
                  // No refresh follows, unlike for the two menus above: no other control depends
                  // on this value.
                  editPattern.wrapPitch = juce::jlimit (0, 24, juce::roundToInt (v));
                  commitEdit (true);
              });
    addField (rangeField, 0.0, 24.0, 1.0, 2.0, {},
              "RANGE: how many wraps are transposed by PITCH; past that it starts again from the chord's own octave",
              [this] (double v)
              {
                  editPattern.wrapRange = juce::jlimit (0, 24, juce::roundToInt (v));
                  commitEdit (true);
              });

    // U+00D7, the multiplication sign, serves as the closing cross.
    closeButton = std::make_unique<juce::TextButton> (juce::String::charToString ((juce::juce_wchar) 0x00d7));
    closeButton->setTooltip ("Close the pattern editor");
    closeButton->onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (*closeButton);

    lengthField->setTooltip ("LENGTH: the pattern length in Bars, Beats, 16th Notes (drag each number)");
    modeBox->setTooltip ("MODE: how the playhead moves through the pattern. Random modes jump between slices of TIME");

    // The macro knobs and chips are not in this list: they start hidden, and resized() returns in
    // pattern mode before it could show them.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             showMacrosCheck.get(), bankBox.get(), bankPrev.get(), bankNext.get(), moduleButton.get(), triggerSwitch.get(),
             editAllToggle.get(), clipBox.get(), clipPrev.get(), clipNext.get(), kbSpanBox.get(), transField.get(),
             rateField.get(), bpmCheck.get(), tripToggle.get(), dotToggle.get(), quantField.get(), retrigCheck.get(),
             veloTrigCheck.get(), noteGateCheck.get(), recordToggle.get(), commitToggle.get(), undoToggle.get(),
             recordModeSwitch.get(), metronomeToggle.get(), notesView.get(), midiOutBox.get() })
        c->setVisible (false);
}

//==============================================================================
int ClipPage::currentVersion() const noexcept
{
    // The two banks count their versions separately. The page only compares the number with the
    // last one it saw, to learn that something has changed.
    return patternMode ? processor.arpSlotBank().version() : processor.clipBank().version();
}

int ClipPage::currentSelection() const noexcept
{
    return patternMode ? processor.arpSlotBank().selectedSlot() : processor.clipBank().selectedClipIndex();
}

// Pulls the bank's state into the working copy and the controls. Without force it returns at once
// when nothing has changed, which makes it cheap enough to be called on each frame.
void ClipPage::refresh (bool force)
{
    const auto version = currentVersion();
    const auto selected = currentSelection();

    // While the roll has a drag in progress, replacing editClip would take the dragged notes away
    // from under it. A change that arrives meanwhile is not lost: lastVersion stays as it was, so
    // the first frame after the drag still sees a difference. A forced call ignores the drag too.
    if (! force && ((version == lastVersion && selected == lastSelected) || pianoRoll.dragMode != 0))
        return;

    // Resets the flag on each way out, including the early return of pattern mode.
    const juce::ScopedValueSetter<bool> guard (updating, true);

    // Worked out before lastSelected is overwritten below. The selected ids and the range belong
    // to the notes of the previous clip and would mean nothing in the new one.
    const auto newSelection = selected != lastSelected;
    if (newSelection)
    {
        view.selectedIds.clear();
        view.rangeStart = view.rangeEnd = -1.0;
        view.lastAddedId = 0;
    }

    lastVersion = version;
    lastSelected = selected;
    const auto i = clampIndex (selected);

    if (patternMode)
    {
        // The pattern is a clip with extra settings. editPattern keeps all of it, while editClip
        // receives only the clip part, so that the roll and the lanes can work on the same type in
        // both modes.
        editPattern = processor.arpSlotBank().pattern (i);
        editClip = editPattern;
    }
    else
    {
        editClip = processor.clipBank().clip (i);
    }

    // Notes that come from the bank without a tag need one before they can be selected.
    numberNotes();
    // The lane shown so far may not exist in this clip; the view then falls back to lane 0.
    if (std::find (editClip.lanes.begin(), editClip.lanes.end(), view.currentLane) == editClip.lanes.end())
        view.currentLane = 0;

    const auto n = juce::dontSendNotification;
    // At least 1/16 of a beat is shown, also when the end lies on or before the start.
    lengthField->setLength (juce::jmax (editClip.end - editClip.start, 1.0 / 16.0));
    modeBox->setSelectedId (editClip.mode + 1, n);
    timeBox->setSelectedId (editClip.time + 1, n);
    // Only the random modes jump between slices, so TIME has no effect in the others.
    timeBox->setEnabled (editClip.mode >= 3 && editClip.mode <= 6);

    if (patternMode)
    {
        patternBox->setValueText (editPattern.name + (editPattern.changed ? " *" : ""));
        stepModeBox->setSelectedId (editPattern.stepMode + 1, n);
        wrapBox->setSelectedId (editPattern.wrap + 1, n);
        pitchField->setValue (editPattern.wrapPitch, n);
        rangeField->setValue (editPattern.wrapRange, n);
        // With wrap 2, "Muted", the steps past the held notes are silent, so there is nothing for
        // PITCH and RANGE to transpose.
        pitchField->setEnabled (editPattern.wrap != 2);
        rangeField->setEnabled (editPattern.wrap != 2);
        pitchField->repaint();
        rangeField->repaint();
        if (newSelection)
            pianoRoll.fitView();
        pianoRoll.repaint();
        repaint();
        return;
    }

    // A bank named "Init" is shown as an empty field.
    bankBox->setValueText (processor.clipBank().bankName() == "Init" ? juce::String() : processor.clipBank().bankName());
    // A clip without a name goes by its number, counted from 1.
    clipBox->setValueText (editClip.name.isEmpty() ? juce::String (i + 1) : editClip.name);
    showMacrosCheck->setToggleState (processor.clipBank().showMacros(), n);
    // This switch has no setter that takes a notification flag here: the state is written
    // directly, which calls no callback, and the switch is repainted only when it really differs.
    if (triggerSwitch->state != processor.clipBank().isPoly())
    {
        triggerSwitch->state = processor.clipBank().isPoly();
        triggerSwitch->repaint();
    }
    editAllToggle->setToggleState (processor.clipBank().editAll(), n);
    kbSpanBox->setSelectedId (editClip.kbSpan + 1, n);
    transField->setValue (editClip.trans, n);
    refreshRate();
    bpmCheck->setToggleState (editClip.bpm, n);
    tripToggle->setToggleState (editClip.trip, n);
    dotToggle->setToggleState (editClip.dot, n);
    quantField->setValue (editClip.quant, n);
    retrigCheck->setToggleState (editClip.retrig, n);
    veloTrigCheck->setToggleState (editClip.veloTrig, n);
    noteGateCheck->setToggleState (editClip.noteGate, n);
    if (recordModeSwitch->state != processor.clipBank().extendsWhileRecording())
    {
        recordModeSwitch->state = processor.clipBank().extendsWhileRecording();
        recordModeSwitch->repaint();
    }
    metronomeToggle->setToggleState (processor.clipBank().metronomeOn(), n);
    midiOutBox->setSelectedId (processor.arpSlotBank().midiOutChoice() + 1, n);
    updateRecordButtons();
    transField->repaint();
    quantField->repaint();

    // The visibility of the first macro knob tells how the page was last laid out. A new layout is
    // made only when the bank's setting differs from it, for instance after another bank was
    // loaded.
    if (! macroKnobs.empty() && macroKnobs.front()->isVisible() != processor.clipBank().showMacros())
        resized();
    // Only a new selection fits the view again; an edit of the same clip keeps the user's zoom and
    // scroll position.
    if (newSelection)
        pianoRoll.fitView();
    pianoRoll.repaint();
    repaint();
}

// Gives the one RATE field its meaning for the current clip. With BPM on, the value is an index
// into the list of allowed rates; with BPM off, it is a position from 0 to 1 that stands for a
// time in milliseconds.
void ClipPage::refreshRate()
{
    const auto n = juce::dontSendNotification;
    if (editClip.bpm)
    {
        // TRIP and DOT change which rates are allowed, so the same index can mean another rate
        // afterwards. The position is therefore looked up again from the clip's speed, and home is
        // where the straight 1x rate lies; either stays 0 when it is not in the list.
        const auto allowed = ClipAdv::allowedRates (editClip.trip, editClip.dot);
        const auto nearest = ClipAdv::nearestRate (editClip.rateSpeed(), editClip.trip, editClip.dot);
        const auto straight = ClipAdv::findRate (1.0, ClipAdv::straightRate);
        int position = 0, home = 0;
        for (int j = 0; j < (int) allowed.size(); ++j)
        {
            if (allowed[(size_t) j] == nearest)
                position = j;
            if (allowed[(size_t) j] == straight)
                home = j;
        }
        // With 15 allowed rates the range is 0..14. The lower limit of 1 keeps the range from
        // collapsing to nothing when the list has a single entry.
        rateField->setRange (0.0, juce::jmax (1.0, (double) allowed.size() - 1.0), 1.0);
        rateField->setValue (position, n);
        // A double-click, or a single click with Alt held, returns to the home position.
        rateField->setDoubleClickReturnValue (true, home, juce::ModifierKeys::altModifier);
    }
    else
    {
        rateField->setRange (0.0, 1.0, 0.0001);
        rateField->setValue (ClipPageActions::rateMsToPosition (editClip.rateMs), n);
        // 500 ms is the length of one beat at 120 BPM, the clip's own tempo when BPM is off.
        rateField->setDoubleClickReturnValue (true, ClipPageActions::rateMsToPosition (500.0), juce::ModifierKeys::altModifier);
    }
    rateField->repaint();
}

//==============================================================================
void ClipPage::commitEdit (bool writeState)
{
    // Tags are given out before sorting: the selection refers to notes by tag, so it still points
    // at the same notes when their order changes.
    numberNotes();
    editClip.sortNotes();

    if (patternMode)
    {
        // Copies the clip part only; the step mode and the wrap settings in editPattern stay as
        // they are.
        static_cast<ClipAdv::Clip&> (editPattern) = editClip;
        editPattern.changed = true;
        processor.arpSlotBank().setPattern (processor.arpSlotBank().selectedSlot(), editPattern, writeState);
        // Takes over the version that this write has produced. Without it, the next frame would
        // see a foreign change and load the clip again.
        lastVersion = processor.arpSlotBank().version();
        patternBox->setValueText (editClip.name + " *");
    }
    else
    {
        processor.clipBank().setClip (processor.clipBank().selectedClipIndex(), editClip, writeState);
        lastVersion = processor.clipBank().version();
        // The write-back marks the bank as changed; show the mark at once.
        bankBox->setValueText (processor.clipBank().bankName() == "Init" ? juce::String() : processor.clipBank().bankName());
    }
    pianoRoll.repaint();
    // The lane view is null until buildControls() has created it.
    if (laneView != nullptr)
        laneView->repaint();
    if (onCommitEdit)
        onCommitEdit (writeState);
}

// Alt works as EDIT ALL for as long as it is held. In pattern mode neither applies, so an edit
// reaches only the selected pattern.
bool ClipPage::editsAll() const
{
    return ! patternMode && (processor.clipBank().editAll() || (isAltDown && isAltDown()));
}

// Runs one change on the working copy and, with EDIT ALL, on the other 11 clips. Each of those is
// fetched from the bank and changed on its own, so it keeps its notes and its other settings.
void ClipPage::applyClipEdit (const std::function<void (ClipAdv::Clip&)>& edit)
{
    edit (editClip);
    if (editsAll())
    {
        const auto selected = clampIndex (processor.clipBank().selectedClipIndex());
        for (int k = 0; k < clipPageNumSlots; ++k)
        {
            // The selected clip has had its change in editClip and is stored by commitEdit()
            // below; handling it here as well would write it twice.
            if (k == selected)
                continue;
            auto copy = processor.clipBank().clip (k);
            edit (copy);
            // Stored, marked and published one by one; the write-back below writes the
            // state of all 12 once, which keeps an edit of big clips quick.
            processor.clipBank().setClip (k, copy, false);
        }
    }
    commitEdit (true);
    // Has to be forced: commitEdit() has already taken over the new version, so a plain refresh
    // would find no difference and leave dependent controls, such as TIME after a change of MODE,
    // as they were.
    refresh (true);
}

void ClipPage::setGatePreview (bool on)
{
    // Asking for the preview in clip mode has no effect; the flag stays false.
    gatePreview = on && patternMode;
    pianoRoll.repaint();
}

// Commit and undo act on a take, so they are enabled only while the bank is recording.
void ClipPage::updateRecordButtons()
{
    const auto recording = processor.clipBank().isRecording();
    recordToggle->setToggleState (recording, juce::dontSendNotification);
    commitToggle->setEnabled (recording);
    undoToggle->setEnabled (recording);
}

//==============================================================================
void ClipPage::numberNotes()
{
    // Tag 0 means "not numbered yet". The second loop then lifts nextNoteId above the highest tag
    // in the clip: if it stood at 5 and the clip holds a note tagged 9, it becomes 10.
    for (auto& note : editClip.notes)
        if (note.editorTag == 0)
            note.editorTag = nextNoteId++;
    for (const auto& note : editClip.notes)
        nextNoteId = juce::jmax (nextNoteId, note.editorTag + 1);
}

// Gives positions in the note list in ascending order. They hold only until the notes are next
// sorted, added or removed; the tags are what stays.
std::vector<int> ClipPage::selectedNoteIndices() const
{
    std::vector<int> result;
    for (int i = 0; i < (int) editClip.notes.size(); ++i)
        if (view.isSelected (editClip.notes[(size_t) i].editorTag))
            result.push_back (i);
    return result;
}

void ClipPage::selectAllNotes()
{
    view.selectedIds.clear();
    for (const auto& note : editClip.notes)
        view.selectedIds.push_back (note.editorTag);
    pianoRoll.repaint();
}

int ClipPage::scaleIndex() const { return (int) getParameterValue (processor.apvts, ParamIds::scaleType.getParamID()); }
int ClipPage::scaleRoot() const { return (int) getParameterValue (processor.apvts, ParamIds::scaleKey.getParamID()); }

bool ClipPage::inScale (int pitch) const
{
    // Limits the parameter to the 11 entries of the mask table.
    const auto s = juce::jlimit (0, 10, scaleIndex());
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again. With root 2, pitch 0 gives -2 and then 10, and pitch 61 gives 59 and then 11;
    // bit 11 is set in mask 1, so 61 belongs to that scale.
    const auto k = ((pitch - scaleRoot()) % 12 + 12) % 12;
    return ((scaleMasks[s] >> k) & 1) != 0;
}

juce::String ClipPage::rowName (int row) const
{
    if (! patternMode)
        return ClipPageActions::noteName (row);
    if (row == ArpAdv::accentRow)
        return "Accent";
    if (row == ArpAdv::strumRow)
        return "Strum";
    // Row 60 is step 0, so row 62 is named "2" and row 57 "-3". The accent and strum rows have to
    // be caught before this, as they are not steps.
    return juce::String (row - 60);
}

// Reads the held keys from the status's bit words, 32 keys to a word: key 60 is bit 28 of word 1.
// The result is sorted from low to high, which heldStepNoteName() depends on. Empty in clip mode.
std::vector<int> ClipPage::heldNotes() const
{
    std::vector<int> result;
    if (! patternMode)
        return result;
    for (int p = 0; p < 128; ++p)
        if ((processor.arpStatus().heldKeys[(size_t) (p / 32)].load() >> (p % 32)) & 1u)
            result.push_back (p);
    return result;
}

// Names the note a step would play with the keys held now: empty when no key is held, "-" when the
// step gives no note. The step plus the slot's offset is split into d, the position among the held
// notes, and w, how often the chord has been passed.
juce::String ClipPage::heldStepNoteName (int step) const
{
    const auto held = heldNotes();
    if (held.empty())
        return {};
    const auto& slot = processor.arpSlotBank().slot (processor.arpSlotBank().selectedSlot());
    const auto n = (int) held.size();
    const auto a = step + slot.offset;
    // With 60, 64 and 67 held and no offset, step 4 gives d = 1 and w = 1; step -1 gives d = 2 and
    // w = -1. Since a - d is a multiple of n, the division is exact below 0 as well.
    const auto d = ((a % n) + n) % n;
    auto w = (a - d) / n;
    if (w != 0)
    {
        if (editPattern.wrap == 2)
            return "-";
        // With a wrap range of 2 the divisor is 3: wraps 1 and 2 are transposed and the third is
        // back at the chord's own octave. The sign is taken out first so that steps below the
        // chord mirror those above it.
        const auto range = juce::jmax (editPattern.wrapRange + 1, 1);
        w = w > 0 ? w % range : -((-w) % range);
    }
    // For the chord 60, 64, 67 with PITCH 12 and no slot transpose, step 4 becomes 12 + 64 = 76
    // and step -1 becomes -12 + 67 = 55.
    const auto pitch = w * editPattern.wrapPitch + held[(size_t) d] + slot.transp;
    if (pitch < 0 || pitch > 127)
        return "-";
    return ClipPageActions::noteName (pitch);
}

int ClipPage::rootStep() const
{
    // The step that lands on the lowest held note: heldStepNoteName() adds the offset, so with
    // offset 2 that is step -2.
    return patternMode ? -processor.arpSlotBank().slot (processor.arpSlotBank().selectedSlot()).offset : 0;
}

float ClipPage::selectedSlotGate() const
{
    return processor.arpSlotBank().slot (processor.arpSlotBank().selectedSlot()).gate;
}

uint64_t ClipPage::heldStepMask() const
{
    const auto& status = processor.arpStatus();
    // The engine reports the lights of the slot it is playing. When that is not the slot being
    // edited, they would mark the wrong rows, so nothing is lit.
    if (! patternMode || ! status.playing.load() || status.currentSlot.load() != clampIndex (processor.arpSlotBank().selectedSlot()))
        return 0;
    return (uint64_t) status.rowLights.load();
}

double ClipPage::playPosition() const
{
    if (patternMode)
    {
        const auto& status = processor.arpStatus();
        if (status.playing.load() && status.currentSlot.load() == clampIndex (processor.arpSlotBank().selectedSlot()))
            return status.patternPlayhead.load();
        // No playhead: the arpeggiator is stopped or is playing another slot than the one shown.
        return -1.0;
    }
    return processor.clipBank().playerStatus().playheads[(size_t) clampIndex (processor.clipBank().selectedClipIndex())].load();
}

void ClipPage::setPlayFrom (double beat)
{
    if (! patternMode)
        processor.clipBank().requestJump (clampIndex (processor.clipBank().selectedClipIndex()), beat);
}

ClipAdv::LaneInfo ClipPage::laneInfo (int lane) const
{
    // In pattern mode the first lane runs from 0 to 200 with 100 as its default, in place of the
    // range clips use. The test accepts negative numbers too, because the limit above turns them
    // into lane 0.
    auto info = ClipAdv::laneInfo (juce::jlimit (0, 25, lane));
    if (patternMode && lane <= 0)
    {
        info.minimum = 0.0f;
        info.maximum = 200.0f;
        info.defaultValue = 100.0f;
    }
    return info;
}

//==============================================================================
void ClipPage::visibilityChanged()
{
    // Brings the controls up to date at the moment the page appears, without waiting for a frame
    // to notice a change.
    if (isVisible())
        refresh (true);
}

// One frame. The refresh comes before the scrolling and the repaints so that they work on the clip
// as it is now.
void ClipPage::timerCallback()
{
    if (playButton != nullptr && FrameClock::showing (*playButton))
        playButton->repaint();

    refresh (false);
    // The clock's value is multiplied by 1000 to turn seconds into milliseconds.
    pianoRoll.autoScroll (FrameClock::timeSource() * 1000.0);
    if (laneView != nullptr)
        laneView->repaint();

    // What follows concerns recording, the clip slots and the note display, which pattern mode
    // does not show.
    if (patternMode)
    {
        pianoRoll.repaint();
        return;
    }

    if (processor.clipBank().isRecording())
    {
        const auto recording = processor.clipBank().recordingClipIndex();
        // The bank is recording but names no clip; forgetting the follow state makes the start
        // length be measured anew once there is one.
        if (recording < 0)
            recordFollow = false;
        else
        {
            if (! recordFollow)
            {
                // Remembers the clip's length on the first frame of the take, before it grows, so
                // that the view does not zoom in closer than the original clip.
                recordStartLength = juce::jmax (editClip.end - editClip.start, 1.0 / 16.0);
                recordFollow = true;
            }
            // The view follows only the clip that is on show, only in EXTEND, and not while the
            // user is dragging in the roll.
            if (recording == processor.clipBank().selectedClipIndex() && processor.clipBank().extendsWhileRecording() && pianoRoll.dragMode == 0)
            {
                const auto playhead = processor.clipBank().playerStatus().playheads[(size_t) clampIndex (recording)].load();
                // The view covers the longest of one beat, the original length and the part
                // recorded so far. In a roll 848 pixels wide, w is 800; a 4-beat clip with the
                // playhead 6 beats in gives a span of 6 and a zoom of about 133 pixels a beat.
                const auto span = juce::jmax (1.0, juce::jmax (playhead - editClip.start, recordStartLength));
                const auto w = (double) pianoRoll.getWidth() - 48.0;
                // Leaves the zoom alone when the roll has hardly any width, where the result would
                // be tiny or negative.
                if (w > 10.0)
                {
                    view.scrollBeat = editClip.start;
                    view.zoom = w / span;
                }
            }
        }
    }
    else
    {
        recordFollow = false;
    }

    pianoRoll.repaint();
    notesView->repaint();
    for (auto& slot : clipSlots)
        slot->repaint();
    if (processor.clipBank().isRecording())
        recordToggle->repaint();

    // Recording can also start or stop without a press of this button, so the three buttons are
    // matched to the bank's state here.
    if (recordToggle->getToggleState() != processor.clipBank().isRecording())
        updateRecordButtons();
}

//==============================================================================
void drawSectionCaption (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text)
{
    // Centres the text between two thin lines and leaves 8 pixels free on each side of it. For a
    // box 196 wide and a text of 84, t is 100 and each line is 98 - 4 - 50 = 44 pixels long; in a
    // box too narrow for that the lines shrink to nothing.
    const auto font = juce::Font (10.5f, juce::Font::bold);
    const auto t = juce::roundToInt (font.getStringWidthFloat (text)) + 16;
    const auto y = r.getY() + r.getHeight() / 2;
    const auto hardware = currentTheme == Theme::retroRed;
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (hardware ? 89 : 33)));
    g.fillRect (r.getX() + 4, y, juce::jmax (r.getWidth() / 2 - 4 - t / 2, 0), 1);
    g.fillRect (r.getX() + r.getWidth() / 2 + t / 2, y, juce::jmax (r.getWidth() - 4 - t / 2 - r.getWidth() / 2, 0), 1);
    g.setColour (hardware ? RetroColours::clipText : juce::Colours::white.withAlpha ((juce::uint8) 166));
    g.setFont (font);
    g.drawText (text, r, juce::Justification::centred, true);
}

namespace
{
    /** Takes h pixels (at most what is left, never below 0) off the top. */
    juce::Rectangle<int> takeTop (juce::Rectangle<int>& r, int h) { return r.removeFromTop (juce::jmax (h, 0)); }
    juce::Rectangle<int> takeBottom (juce::Rectangle<int>& r, int h) { return r.removeFromBottom (juce::jmax (h, 0)); }
    juce::Rectangle<int> takeLeft (juce::Rectangle<int>& r, int w) { return r.removeFromLeft (juce::jmax (w, 0)); }
    juce::Rectangle<int> takeRight (juce::Rectangle<int>& r, int w) { return r.removeFromRight (juce::jmax (w, 0)); }

    // Lets resized() place controls without testing each pointer for null.
    void place (juce::Component* c, juce::Rectangle<int> r)
    {
        if (c != nullptr)
            c->setBounds (r);
    }
}

juce::Identifier ClipPage::laneHeightKey() const
{
    // Clips and patterns remember the height of their lane area under separate keys of the patch
    // state, so that resizing one does not move the other.
    return patternMode ? "arpPatLaneH" : "clipLaneH";
}

// Each slot but the last is one pixel wider than its share, so neighbours overlap by a pixel. The
// last one takes the remainder of the division: in a strip 500 wide, s is 41, slot 0 is 42 wide,
// and slot 11 starts at 451 and is 49 wide.
juce::Rectangle<int> ClipPage::slotBounds (int slot) const
{
    const auto s = slotStrip.getWidth() / clipPageNumSlots;
    const auto i = clampIndex (slot);
    const auto x = slotStrip.getX() + i * s;
    const auto w = i < clipPageNumSlots - 1 ? s + 1 : slotStrip.getWidth() - (clipPageNumSlots - 1) * s;
    return { x, slotStrip.getY(), juce::jmax (w, 0), slotStrip.getHeight() };
}

// Draws the backgrounds, captions and labels behind the child components, using the rectangles
// left by the last resized(). Rectangles that resized() had no room for are empty, hence the many
// checks for that.
void ClipPage::paint (juce::Graphics& g)
{
    const auto white = juce::Colours::white;
    const auto black = juce::Colours::black;
    drawSectionPanel (g, getLocalBounds(), patternMode ? ClipPageColours::pattern : ClipPageColours::accent, {}, 12);

    auto labelFont = juce::Font (10.5f, juce::Font::bold);
    // A label with an indent belongs to the row above it and gets an L-shaped connector;
    // connectorLift is how many pixels above its own row the vertical part starts, so it has to
    // suit the gap used in resized().
    const auto label = [&] (juce::Rectangle<int> r, const char* text, int indent, float alpha, int connectorLift)
    {
        if (r.getWidth() <= 0 || r.getHeight() <= 0)
            return;
        g.setFont (labelFont);
        g.setColour (white.withAlpha (alpha));
        g.drawText (text, r.withTrimmedLeft (indent), juce::Justification::centredLeft, true);
        if (indent > 0)
        {
            const auto x = (float) r.getX() + 4.0f;
            const auto cy = (float) r.getCentreY();
            g.setColour (white.withAlpha (0.25f));
            g.fillRect (juce::Rectangle<float> (x, (float) (r.getY() - connectorLift), 1.0f, cy - (float) (r.getY() - connectorLift)));
            g.fillRect (juce::Rectangle<float> (x, cy, 6.0f, 1.0f));
        }
    };
    // TIME's label fades together with its menu, which refresh() disables outside the random
    // modes.
    const auto timeAlpha = timeBox != nullptr && timeBox->isEnabled() ? 0.75f : 0.3f;

    if (patternMode)
    {
        g.setColour (black.withAlpha (0.16f));
        g.fillRoundedRectangle (settingsPanel.toFloat(), 4.0f);
        drawSectionCaption (g, { settingsPanel.getX(), settingsPanel.getY() + 1, settingsPanel.getWidth(), 18 }, "PATTERN SETTINGS");
        const auto wrapAlpha = editPattern.wrap == 2 ? 0.3f : 0.75f;
        label (labelRects[0], "LENGTH:", 0, 0.75f, 0);
        label (labelRects[1], "MODE:", 0, 0.75f, 0);
        label (labelRects[2], "TIME:", 14, timeAlpha, 5);
        label (labelRects[3], "STEP MODE:", 0, 0.75f, 0);
        label (labelRects[4], "WRAP:", 0, 0.75f, 0);
        label (labelRects[5], "PITCH:", 14, wrapAlpha, 5);
        label (labelRects[6], "RANGE:", 14, wrapAlpha, 8);

        if (! splitter.isEmpty())
        {
            g.setColour (black.withAlpha (0.35f));
            g.fillRect (splitter);
            g.setColour (white.withAlpha (0.35f));
            const auto c = splitter.toFloat().getCentre();
            g.fillRoundedRectangle (c.x - 20.0f, c.y - 1.0f, 40.0f, 2.0f, 1.0f);
        }
    }
    else
    {
        g.setColour (black.withAlpha (0.16f));
        for (const auto& box : { globalBox, clipSettingsBox, recordBox, playBox })
            g.fillRoundedRectangle (box.toFloat(), 4.0f);

        drawSectionCaption (g, globalBox.withHeight (juce::jmin (18, globalBox.getHeight())), "GLOBAL");
        drawSectionCaption (g, clipSettingsBox.withHeight (juce::jmin (18, clipSettingsBox.getHeight())), "CLIP SETTINGS");
        if (! playBox.isEmpty())
            drawSectionCaption (g, playBox.withHeight (juce::jmin (18, playBox.getHeight())), "PLAY (MODULATABLE)");

        label (labelRects[0], "LENGTH:", 0, 0.75f, 0);
        label (labelRects[1], "KB SPAN:", 0, 0.75f, 0);
        label (labelRects[2], "TRANS:", 0, 0.75f, 0);
        label (labelRects[3], "MODE:", 0, 0.75f, 0);
        label (labelRects[4], "TIME:", 14, timeAlpha, 4);
        label (labelRects[5], "RATE:", 0, 0.75f, 0);
        {
            // The longest label, a size smaller so that it fits its box.
            const auto normal = labelFont;
            labelFont = labelFont.withHeight (9.0f);
            label (labelRects[7], "LAUNCH QUANT:", 0, 0.75f, 0);
            labelFont = normal;
        }
        // Rectangle 6 is the space to the left of the BPM, TRIP and DOT row. It has no text, only
        // the connector that ties the row to RATE.
        if (const auto& square = labelRects[6]; square.getWidth() > 0 && square.getHeight() > 0)
        {
            const auto x = (float) square.getX() + 4.0f;
            const auto cy = (float) square.getCentreY();
            g.setColour (white.withAlpha (0.25f));
            g.fillRect (juce::Rectangle<float> (x, (float) square.getY() - 4.0f, 1.0f, cy - (float) square.getY() + 4.0f));
            g.fillRect (juce::Rectangle<float> (x, cy, 6.0f, 1.0f));
        }

        g.setFont (juce::Font (9.5f, juce::Font::bold));
        g.setColour (white.withAlpha (0.6f));
        if (const auto r = triggerSwitch->getBounds(); ! r.isEmpty())
            g.drawText ("TRIGGER MODE", r.getX(), r.getBottom() + 1, r.getWidth(), 12, juce::Justification::centred, false);
        // The caption is wider than the toggle, so it gets 10 pixels more on either side.
        if (const auto r = editAllToggle->getBounds(); ! r.isEmpty())
            g.drawText ("EDIT ALL", r.getX() - 10, r.getBottom() + 1, r.getWidth() + 20, 12, juce::Justification::centred, false);

        g.setColour (black.withAlpha ((juce::uint8) 76));
        g.fillRect (midiOutArea);
        g.setColour (white.withAlpha ((juce::uint8) 26));
        g.drawRect (midiOutArea.isEmpty() ? slotStrip : slotStrip.getUnion (midiOutArea), 1);

        // The menu's own position decides how much room its label has: it ends 4 pixels before the
        // menu.
        if (const auto menu = midiOutBox->getBounds(); ! midiOutArea.isEmpty())
        {
            g.setFont (juce::Font (10.0f, juce::Font::bold));
            g.setColour (white.withAlpha ((juce::uint8) 166));
            const auto x = midiOutArea.getX() + 6;
            g.drawText ("MIDI OUT:", x, menu.getY(), juce::jmax (menu.getX() - 4 - x, 0), menu.getHeight(),
                        juce::Justification::centredLeft, false);
        }

        if (! splitter.isEmpty())
        {
            g.setColour (black.withAlpha ((juce::uint8) 89));
            g.fillRect (splitter);
            const auto grip = white.withAlpha ((juce::uint8) 89);
            g.setColour (grip);
            const auto c = splitter.toFloat().getCentre();
            g.fillRoundedRectangle (c.x - 20.0f, c.y - 1.0f, 40.0f, 2.0f, 1.0f);
            juce::Path arrows;
            arrows.addTriangle (c.x + 30.0f, c.y - 1.0f, c.x + 36.0f, c.y - 1.0f, c.x + 33.0f, c.y - 4.0f);
            arrows.addTriangle (c.x + 30.0f, c.y + 1.0f, c.x + 36.0f, c.y + 1.0f, c.x + 33.0f, c.y + 4.0f);
            g.fillPath (arrows);
        }

        if (processor.clipBank().showMacros() && ! macroStrip.isEmpty())
        {
            g.setColour (black.withAlpha (0.2f));
            g.fillRect (macroStrip);
            g.setColour (white.withAlpha (0.08f));
            for (int j = 1; j < 8; ++j)
                g.fillRect (macroStrip.getX() + j * macroStrip.getWidth() / 8, macroStrip.getY() + 4, 1,
                            juce::jmax (macroStrip.getHeight() - 8, 0));
        }
    }

}

// Lays out the page by cutting strips off the remaining area, so the order of the take calls is
// the layout. When an area is used up the helpers return empty rectangles, and a page that is too
// small loses parts but gets no negative sizes.
void ClipPage::resized()
{
    const auto W = getWidth(), H = getHeight();
    const auto columnWidth = juce::jmax (juce::jmin (W - 12, 196), 0);
    // The left column takes 6 + 196 + 6 pixels, so the right area starts at 208, and 6 more stay
    // free at the right edge: a page 1000 wide leaves 786.
    const auto Wr = juce::jmax (W - 214, 0);
    const auto showMacros = ! patternMode && processor.clipBank().showMacros();

    // Cleared first because not every path below sets them all; paint() would otherwise draw a box
    // from an earlier layout, such as the macro strip after the macros were hidden.
    globalBox = clipSettingsBox = recordBox = playBox = settingsPanel = {};
    labelRects.fill ({});
    macroStrip = slotStrip = midiOutArea = splitter = laneViewArea = {};

    // The label of a settings row takes the left min(width, 82) pixels, the control the rest.
    const auto settingsRow = [] (juce::Rectangle<int>& area, int gapBefore, int height, juce::Rectangle<int>& labelRect,
                                 juce::Component* control)
    {
        takeTop (area, gapBefore);
        auto row = takeTop (area, height);
        labelRect = takeLeft (row, juce::jmin (row.getWidth(), 82));
        place (control, row);
        return row;
    };

    if (patternMode)
    {
        settingsPanel = { 6, 6, columnWidth, juce::jmax (H - 12, 0) };
        place (closeButton.get(), { columnWidth - 16, 9, 18, 15 });
        auto inner = juce::Rectangle<int> (14, 8, juce::jmax (columnWidth - 16, 0), juce::jmax (H - 16, 0));
        takeTop (inner, 24);
        auto patternRow = takeTop (inner, 22);
        place (patternNext.get(), takeRight (patternRow, 17));
        place (patternPrev.get(), takeRight (patternRow, 17));
        takeRight (patternRow, 3);
        place (patternBox.get(), patternRow);
        takeTop (inner, 14);

        settingsRow (inner, 0, 22, labelRects[0], lengthField.get());
        settingsRow (inner, 11, 22, labelRects[1], modeBox.get());
        settingsRow (inner, 7, 20, labelRects[2], timeBox.get());
        settingsRow (inner, 15, 22, labelRects[3], stepModeBox.get());
        settingsRow (inner, 15, 22, labelRects[4], wrapBox.get());
        settingsRow (inner, 7, 20, labelRects[5], pitchField.get());
        settingsRow (inner, 7, 20, labelRects[6], rangeField.get());

        laneArea = juce::jmax (H - 12, 0);
        // A negative height means it has not been read yet. The first layout takes it from the
        // patch state or, failing that, uses a quarter of the area but at least 70.
        if (laneHeight < 0)
            laneHeight = (int) processor.patchState().getProperty (laneHeightKey(), juce::jmax ((H - 12) / 4, 70));
        // At least 60 for the lanes, and otherwise 120 pixels left for the splitter and the roll:
        // H - 132 is laneArea - 120, the same limit dragSplitter() uses.
        laneHeight = laneHeight < 60 ? 60 : juce::jmin (laneHeight, juce::jmax (H - 132, 60));

        auto right = juce::Rectangle<int> (208, 6, Wr, laneArea);
        laneViewArea = takeBottom (right, juce::jmin (laneArea, laneHeight));
        splitter = takeBottom (right, 7);
        rollArea = right;
        pianoRoll.setBounds (rollArea);
        place (laneView.get(), laneViewArea);
        return;
    }

    // Clip mode: the settings column.
    place (showMacrosCheck.get(), { 12, 8, juce::jmax (columnWidth - 12, 0), juce::jmax (juce::jmin (H - 12, 24) - 4, 0) });
    auto column = juce::Rectangle<int> (6, 6, columnWidth, juce::jmax (H - 12, 0));
    takeTop (column, 24);
    takeTop (column, 4);
    globalBox = takeTop (column, 100);
    takeTop (column, 6);
    // The record and play boxes are cut from the bottom before the clip settings get the rest. The
    // fixed parts and gaps add up to 372, so a page 700 high leaves 688 - 372 = 316 for the
    // settings.
    recordBox = takeBottom (column, 74);
    takeBottom (column, 6);
    playBox = takeBottom (column, 152);
    takeBottom (column, 6);
    clipSettingsBox = column;

    {
        const auto inner = globalBox.reduced (8, 0);
        place (moduleButton.get(), { globalBox.getRight() - 24, globalBox.getY() + 1, juce::jmin (20, globalBox.getWidth()),
                                     juce::jmin (16, globalBox.getHeight()) });
        auto area = inner;
        takeTop (area, 22);
        auto bankRow = takeTop (area, 22);
        place (bankNext.get(), takeRight (bankRow, 17));
        place (bankPrev.get(), takeRight (bankRow, 17));
        takeRight (bankRow, 3);
        place (bankBox.get(), bankRow);
        takeTop (area, 10);
        auto switchRow = takeTop (area, 24);
        // Three fifths of the inner width go to the switch. For a box 196 wide that is (588 - 48)
        // / 5 = 108 of 180; after a gap of 14, the toggle is centred in the remaining 58.
        place (triggerSwitch.get(), takeLeft (switchRow, juce::jmin (inner.getWidth(), (3 * globalBox.getWidth() - 48) / 5)));
        takeLeft (switchRow, 14);
        const auto toggleWidth = juce::jmin (46, switchRow.getWidth());
        place (editAllToggle.get(), switchRow.withSizeKeepingCentre (toggleWidth, switchRow.getHeight()));
    }

    {
        auto area = clipSettingsBox.reduced (8, 0);
        takeTop (area, 22);
        auto clipRow = takeTop (area, 22);
        place (clipNext.get(), takeRight (clipRow, 17));
        place (clipPrev.get(), takeRight (clipRow, 17));
        takeRight (clipRow, 3);
        place (clipBox.get(), clipRow);

        settingsRow (area, 8, 22, labelRects[0], lengthField.get());
        settingsRow (area, 6, 22, labelRects[1], kbSpanBox.get());
        settingsRow (area, 6, 22, labelRects[2], transField.get());
        settingsRow (area, 6, 22, labelRects[3], modeBox.get());
        settingsRow (area, 6, 20, labelRects[4], timeBox.get());
        settingsRow (area, 6, 22, labelRects[5], rateField.get());

        takeTop (area, 6);
        auto bpmRow = takeTop (area, 24);
        // Not a label: this space holds the connector that paint() draws for the row.
        labelRects[6] = takeLeft (bpmRow, 14);
        place (bpmCheck.get(), takeLeft (bpmRow, 68));
        takeLeft (bpmRow, 2);
        place (tripToggle.get(), takeLeft (bpmRow, 45));
        takeLeft (bpmRow, 4);
        place (dotToggle.get(), takeLeft (bpmRow, 45));

        settingsRow (area, 8, 22, labelRects[7], quantField.get());

        takeTop (area, 6);
        auto checks = takeTop (area, 18);
        place (retrigCheck.get(), takeLeft (checks, 90));
        place (veloTrigCheck.get(), takeLeft (checks, 90));
        takeTop (area, 4);
        auto gateRow = takeTop (area, 18);
        place (noteGateCheck.get(), takeLeft (gateRow, 100));
    }

    {
        auto area = playBox;
        takeTop (area, juce::jmin (playBox.getHeight() - 4, 20));
        takeTop (area, 2);
        const auto buttonRow = takeTop (area, 24);
        place (playButton.get(), buttonRow.withSizeKeepingCentre (juce::jmin (140, buttonRow.getWidth()), buttonRow.getHeight()));
        takeTop (area, 4);
        // Two rows of two knobs, each cell 90 wide. At the full box height of 152, 102 are left
        // below the button, so a cell is 50 high; cells that would stick out of a smaller box are
        // cut at its edge.
        const auto cellHeight = juce::jmax ((area.getHeight() - 2) / 2, 0);
        for (int k = 0; k < (int) playKnobs.size(); ++k)
            playKnobs[(size_t) k]->setBounds (juce::Rectangle<int> (playBox.getX() + 8 + 90 * (k % 2), area.getY() + cellHeight * (k / 2),
                                                                    90, cellHeight)
                                                  .getIntersection (playBox));
    }

    {
        auto area = recordBox.withTrimmedLeft (6).withTrimmedRight (6);
        takeTop (area, 6);
        auto top = takeTop (area, 28);
        place (recordToggle.get(), takeLeft (top, 120));
        takeLeft (top, 4);
        place (commitToggle.get(), takeLeft (top, 28));
        takeLeft (top, 4);
        place (undoToggle.get(), takeLeft (top, 28));
        takeTop (area, 6);
        auto bottom = takeTop (area, 26);
        place (recordModeSwitch.get(), takeLeft (bottom, 144));
        takeLeft (bottom, 6);
        place (metronomeToggle.get(), takeLeft (bottom, 34));
    }

    // The right area.
    auto right = juce::Rectangle<int> (208, 6, Wr, juce::jmax (H - 12, 0));
    if (showMacros)
    {
        macroStrip = takeTop (right, 62);
        takeTop (right, 4);
        // Each macro has a column of width c for its knob (K wide) and its chip (q wide). For a
        // right area of 786, c is 98, X is 90, Y and K are 45 and q is 22; the knob starts 4
        // pixels into the column and the chip at 60, centred in the part right of the knob.
        const auto c = Wr / 8;
        const auto X = juce::jmax (c - 8, 0);
        const auto Y = juce::jmin (X / 2, 64);
        const auto K = X - Y;
        const auto q = juce::jmin (K / 2, 64);
        for (int i = 0; i < (int) macroKnobs.size(); ++i)
        {
            const auto xi = 208 + i * c;
            macroKnobs[(size_t) i]->setBounds (xi + 4, 8, K, juce::jmin (58, macroStrip.getHeight()));
            const auto chipX = c <= 8 ? xi - Y + (Y - q) / 2 + 4 : xi + c - Y - 4 + (Y - q) / 2;
            macroChips[(size_t) i]->setBounds (chipX, 29, q, juce::jmax (juce::jmin (16, macroStrip.getHeight() - 23), 0));
        }
    }
    // Runs whether the macros are on or off, since refresh() compares this visibility with the
    // bank's setting to decide if a new layout is due.
    for (size_t i = 0; i < macroKnobs.size(); ++i)
    {
        macroKnobs[i]->setVisible (showMacros);
        macroChips[i]->setVisible (showMacros);
    }

    auto bottomStrip = takeBottom (right, 76);
    takeBottom (right, 4);
    midiOutArea = takeRight (bottomStrip, juce::jmin (Wr, 150));
    // Must be set before the loop below, because slotBounds() divides this strip.
    slotStrip = bottomStrip;
    for (int i = 0; i < (int) clipSlots.size(); ++i)
        clipSlots[(size_t) i]->setBounds (slotBounds (i));
    {
        auto box = midiOutArea;
        auto menuRow = box.withTrimmedBottom (juce::jmin (4, box.getHeight()));
        menuRow = takeBottom (menuRow, juce::jmin (box.getHeight() - 8, 20));
        menuRow = menuRow.withTrimmedRight (juce::jmin (5, menuRow.getWidth()));
        place (midiOutBox.get(), takeRight (menuRow, juce::jmin (box.getWidth() - 10, 82)));
        auto display = box.withTrimmedLeft (5).withTrimmedRight (5).withTrimmedTop (4);
        // The display ends 3 pixels above the menu, so the menu has to be placed first.
        display.setBottom (juce::jmax (display.getY(), midiOutBox->getY() - 3));
        place (notesView.get(), display);
    }

    laneArea = right.getHeight();
    // As in pattern mode, a negative height means not read yet; the default here is a fifth of the
    // area, but at least 90. An area of 500 gives 100, and the limit below then allows up to 340,
    // which leaves 160 for the splitter and the roll.
    if (laneHeight < 0)
        laneHeight = (int) processor.patchState().getProperty (laneHeightKey(), laneArea / 5 >= 91 ? laneArea / 5 : 90);
    laneHeight = laneHeight < 60 ? 60 : juce::jmin (laneHeight, juce::jmax (laneArea - 160, 60));
    laneViewArea = takeBottom (right, juce::jmin (laneArea, laneHeight));
    splitter = takeBottom (right, 7);
    rollArea = right;
    pianoRoll.setBounds (rollArea);
    place (laneView.get(), laneViewArea);
}

//==============================================================================
void ClipPage::mouseDown (const juce::MouseEvent& e)
{
    // Remembers the lane height at the press; -1 marks a press outside the splitter, and
    // dragSplitter() then ignores the drag.
    dragAnchor = splitter.contains (e.getPosition()) ? laneHeight : -1;
}

void ClipPage::mouseDrag (const juce::MouseEvent& e)
{
    dragSplitter (juce::roundToInt ((float) e.getDistanceFromDragStartY()));
}

// dy is the whole distance since the press, so the height is always worked out from the height at
// the press and small steps do not add up to an error. Dragging up makes the lanes higher: from
// 120, a dy of -30 gives 150.
void ClipPage::dragSplitter (int dy)
{
    if (dragAnchor < 0)
        return;
    const auto h = dragAnchor - dy;
    // Has to match the limits in resized(), which clamps the height once more; with another value
    // here, the stored height and the one on screen would differ.
    const auto limit = juce::jmax (laneArea - (patternMode ? 120 : 160), 60);
    laneHeight = h < 60 ? 60 : juce::jmin (h, limit);
    processor.patchState().setProperty (laneHeightKey(), laneHeight);
    resized();
    repaint();
}

void ClipPage::mouseMove (const juce::MouseEvent& e)
{
    // The splitter is a painted strip of the page and no component of its own, so the page has to
    // switch its own cursor as the mouse passes over it.
    setMouseCursor (splitter.contains (e.getPosition()) ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void ClipPage::mouseExit (const juce::MouseEvent&)
{
    setMouseCursor (juce::MouseCursor::NormalCursor);
}
