/*
 * Runs the LFO panel, where one set of controls serves whichever LFO is selected. Selecting an LFO
 * points the editor, bar and open window at it, then remakes the parameter attachments, knobs and
 * source chip, and finally lays the panel out for its mode. Parameter changes reach the controls
 * through attachments and watches, while the frame callback picks up changes of the patch and the
 * LFO count. Clicks on the unit, TRIP and DOT switches are also followed through mouse events,
 * because they rewrite other parameters, which automation of the same switches must not do.
 */
#include "ui/pages/mod/LfoSection.h"

#include "engine/mod/LfoModes.h"
#include "engine/tables/TempoTables.h"
#include "params/ParamIds.h"
#include "params/ParamSuffix.h"
#include "plugin/TavrinAudioProcessor.h"
#include "plugin/params/PlainValues.h"
#include "ui/look/PanelOcclusion.h"
#include "ui/look/UiColours.h"
#include "ui/pages/filter/CurveWindow.h"
#include "ui/pages/mod/LfoRate.h"
#include "ui/pages/mod/LfoWindow.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/ModSourceChip.h"

namespace
{
    const juce::Colour lfoSectionAccent (UiColours::modOrange);

    struct LfoSectionKnobRow
    {
        const char* suffix;
        const char* label;
    };

    /** The nine knobs, in the order the section keeps them. */
    namespace LfoSuffix = ParamSuffix::Lfo;
    // The order matters: rebuildKnobs finds the "Beat" knob at index 6. Rate, Rise and Delay
    // appear twice as labels, once for the plain values and once for the note-length ones.
    constexpr LfoSectionKnobRow lfoSectionKnobRows[] {
        { LfoSuffix::rate, "Rate" },   { LfoSuffix::phase, "Phase" }, { LfoSuffix::rise, "Rise" },   { LfoSuffix::delay, "Delay" },   { LfoSuffix::smooth, "Smooth" },
        { LfoSuffix::chaos, "Chaos" }, { LfoSuffix::beat, "Rate" },   { LfoSuffix::riseB, "Rise" }, { LfoSuffix::delayB, "Delay" },
    };

    LfoBar::Style pageBarStyle()
    {
        LfoBar::Style s;
        s.arrows = LfoBar::Arrows::drawn;
        s.tools = LfoBar::Tools::secondClickEdits;
        s.colour = lfoSectionAccent;
        s.gridXGrip = 2;
        s.gridYGrip = 1;
        s.gridXTip = "Grid columns: how many cells (steps / ramps) the cycle has.  Drag up / down";
        s.gridYTip = "Grid rows (height steps for snapping points).  Drag up / down";
        s.toolTips = { "Edit points (drag / double-click to add or remove)",
                       "Paint flat steps in the grid cells (click again: back to editing points)",
                       "Paint rising ramps in the grid cells (click again: back to editing points)",
                       "Paint falling ramps in the grid cells (click again: back to editing points)" };
        return s;
    }

    // Indexed by gap mode, the number each button also hands to the editor.
    const char* const gapTips[] {
        "Closed path: the ball goes round the whole loop",
        "Open path: one segment is left out (click a segment to move the gap there); the ball jumps over it",
        "Pieces: click segments to take them out or put them back (one at least stays); the ball jumps over the gaps",
    };

    /** TRIP or DOT of the selected LFO. The toggle follows the parameter, but a host's
        parameter updates can reach the two in either order, so the parameter decides while
        it exists. */
    bool switchOn (const LfoSection& s, const char* suffix, const juce::Button& toggle)
    {
        const auto id = lfoId (s.selected, suffix);
        if (s.processor.apvts.getParameter (id) == nullptr)
            return toggle.getToggleState();
        return getParameterValue (s.processor.apvts, id) > 0.5f;
    }

    void lfoSectionFill (juce::ComboBox& box, const juce::StringArray& items)
    {
        // Clearing is silent so that no change callback fires. Ids start at 1 because a combo box
        // uses 0 for "nothing selected", so the item index is the id minus 1.
        box.clear (juce::dontSendNotification);
        box.addItemList (items, 1);
    }
}

LfoSection::LfoSection (TavrinAudioProcessor& p, bool isCompact)
    : processor (p),
      compact (isCompact),
      tabs ("LFO", modSourceColour (0), ParamFamilies::lfos, true, 0),
      editor (p),
      bar (p.apvts, p.lfoShapes(), p.patchState(), editor, pageBarStyle()),
      unitSwitch ("BPM", "Hz", lfoSectionAccent),
      hostButton (lfoSectionAccent),
      monoCheck ("MONO", lfoSectionAccent),
      tripToggle (0, lfoSectionAccent),
      dotToggle (1, lfoSectionAccent),
      viewPicker (&p)
{
    PanelOcclusion::markSectionPanel (*this);
    viewPicker.setTooltip ("VIEW: how far the S&H display looks back (1 = 8 cycles, close; 16 = 128 cycles, far away)");
    for (int i = 0; i < 3; ++i)
        gapButtons[(size_t) i] = std::make_unique<LfoToolButton> (10 + i, false);

    tabs.onSelect = [this] (int i) { select (i); };
    // Looks at the type of the tab asked about, which need not be the selected LFO.
    tabs.hasXY = [this] (int i)
    {
        const auto type = (int) getParameterValue (processor.apvts, lfoId (i, ParamSuffix::Lfo::type));
        return type == 2 || type == 3;
    };
    tabs.onCountChange = [this] (int c)
    {
        // The old count has to be read before it is replaced. Going from 3 to 4 selects the new
        // LFO, index 3; going from 4 to 2 with index 3 selected moves to 1, and a selection that
        // still exists is kept.
        const auto old = processor.getLfoCount();
        processor.setLfoCount (c);
        select (c > old ? c - 1 : juce::jmin (c - 1, selected));
    };
    addAndMakeVisible (tabs);
    addAndMakeVisible (editor);

    addAndMakeVisible (bar.presetBox);

    lfoSectionFill (modeBox, lfoModeNames());
    modeBox.setTooltip ("LFO mode: Normal (drawn shape), Path (a ball travels a drawn loop), Chaos Lorenz / Rossler (chaotic "
                        "attractors), S&H (sample and hold: a new random value every cycle of the RATE, held until the next "
                        "one; SMOOTH glides between them)");
    // The type attachment moves this box too, so a mode change from automation also reaches
    // updateMode.
    modeBox.onChange = [this] { updateMode(); };
    addAndMakeVisible (modeBox);

    lfoSectionFill (axisBox, { "Out X", "Out Y", "Out Z" });
    axisBox.setTooltip ("Which coordinate of the path / attractor is the LFO output");
    addChildComponent (axisBox);
    lfoSectionFill (startBox, { "Start Left", "Start Right" });
    startBox.setTooltip ("Where Trigger / Envelope start: a small orbit next to the left or right wing (Lorenz) or the "
                         "spiral centre (Rossler), growing until it crosses over");
    addChildComponent (startBox);

    rateBox.setTooltip ("Note length of one LFO cycle (the RATE knob moves through the same list, and can be modulated).  "
                        "TRIP / DOT add the triplet / dotted lengths");
    rateBox.onChange = [this]
    {
        // Item ids are the table row plus 1, so id 8 writes row 7. The watch is missing when the
        // parameter does not exist, and id 0 means nothing is selected. The write is wrapped in
        // one complete gesture for the host.
        if (beatWatch != nullptr && rateBox.getSelectedId() > 0)
            beatWatch->setValueAsCompleteGesture ((float) (rateBox.getSelectedId() - 1));
    };
    addAndMakeVisible (rateBox);

    tripToggle.setTooltip ("TRIP: the RATE also offers the triplet lengths (32 bar t ... 1/256 t)");
    dotToggle.setTooltip ("DOT: the RATE also offers the dotted lengths (24 bar, 12 bar ... 1/512.)");
    // Only a click snaps "Beat" (see mouseUp): the attachments also fire the toggles' click
    // callbacks when they follow the parameter, and automation must not write "Beat".
    for (auto* t : { &tripToggle, &dotToggle })
    {
        t->addMouseListener (this, false);
        addAndMakeVisible (*t);
    }

    addAndMakeVisible (bar.dirBox);
    addAndMakeVisible (*bar.prevButton);
    addAndMakeVisible (*bar.nextButton);
    addAndMakeVisible (bar.gridX);
    addAndMakeVisible (bar.gridY);

    lfoSectionFill (triggerBox, { "Trigger", "Free", "Envelope" });
    triggerBox.setTooltip ("Trigger: restarts on each note.  Free: runs continuously.  Envelope: plays once.");
    addAndMakeVisible (triggerBox);

    unitSwitch.setTooltip ("BPM: the RATE is a note length that follows the song tempo (with triplets and dotted notes).  "
                           "Hz: cycles per second");
    unitSwitch.onStateChange = [this]
    {
        // This callback also fires when the mouse hovers over or presses the button, so the layout
        // is redone only if the toggle differs from the state held in syncShown.
        if (unitSwitch.getToggleState() != syncShown)
            resized();
    };
    // Lets mouseDown and mouseUp of the section see clicks on the switch, where Rise and Delay are
    // converted.
    unitSwitch.addMouseListener (this, false);
    addAndMakeVisible (unitSwitch);

    for (auto& b : bar.toolButtons)
        addAndMakeVisible (*b);

    for (int i = 0; i < 3; ++i)
    {
        auto& b = *gapButtons[(size_t) i];
        b.setTooltip (gapTips[i]);
        b.onClick = [this, i]
        {
            // The buttons are then set from the editor's own mode and not from i, so they show
            // what the editor really took on.
            editor.setGapMode (i);
            syncGapButtons();
        };
        addChildComponent (b);
    }
    // Mode changes reported by the editor itself update the buttons as well.
    editor.onGapModeChanged = [this] { syncGapButtons(); };

    viewPicker.onChange = [this] { editor.repaint(); };
    addChildComponent (viewPicker);

    hostButton.setTooltip ("HOST: while the song plays, the LFO's phase follows the song position (Free mode), so it always "
                           "lines up with the bars");
    addAndMakeVisible (hostButton);
    seqButton.setClickingTogglesState (true);
    seqButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (UiColours::accent));
    seqButton.setTooltip ("ON: with the arpeggiator / sequencer running, Trigger and Envelope restart on every step.  "
                          "OFF: they restart only when you press a key.");
    addAndMakeVisible (seqButton);
    monoCheck.setTooltip ("MONO: sets whether the LFO is monophonic. ON: one LFO for all the voices (the same modulation on "
                          "every note, restarted by each new key). OFF: every voice has its own LFO");
    addAndMakeVisible (monoCheck);
    editButton.setTooltip ("Open the big LFO editor (drawing tools, presets, direction, grid) in its own window");
    editButton.setColour (juce::TextButton::buttonColourId, lfoSectionAccent.withAlpha ((juce::uint8) 0x4c));
    editButton.onClick = [this] { openWindow(); };
    addAndMakeVisible (editButton);

    // Noted before the first build, so a patch change during it is still seen as new by the frame
    // callback.
    seenPatchVersion = processor.patchState().changeVersion();
    // Needs the controls and callbacks above to be set up, as it attaches the parameters and runs
    // the first layout. Frames start last because they use the tabs and the bar.
    select (0);
    startFrames();
}

LfoSection::~LfoSection()
{
    // The section is registered as a raw pointer with these three controls, so it takes itself off
    // before they are destroyed.
    unitSwitch.removeMouseListener (this);
    tripToggle.removeMouseListener (this);
    dotToggle.removeMouseListener (this);
    // No frame may run once the parts it works on start to go.
    stopFrames();
    // Watches and attachments go before the controls they are bound to (declaration order
    // already does that); the knobs' snapping calls back into the section, so they go first.
    chip.reset();
    knobs.clear();
}

//==============================================================================
juce::String LfoSection::paramId (const char* suffix) const
{
    return lfoId (selected, suffix);
}

float LfoSection::readParam (const char* suffix) const
{
    return getParameterValue (processor.apvts, paramId (suffix));
}

// Compares full parameter ids, so it finds knobs of the selected LFO. The result stays owned by
// knobs and is invalid after the next rebuildKnobs; it is null when no knob has the suffix.
Knob* LfoSection::knobFor (const juce::String& suffix) const
{
    const auto id = lfoId (selected, suffix);
    for (auto* k : knobs)
        if (k->paramId == id)
            return k;
    return nullptr;
}

void LfoSection::select (int index)
{
    // Limits to the largest possible number of LFOs, not to the current count; callers that shrink
    // the count pass an index that fits.
    selected = juce::jlimit (0, ParamFamilies::lfos - 1, index);
    editor.setLfo (selected);
    if (window != nullptr)
        window->setLfo (selected);

    // Has to come before the four attachments below: it releases the old ones of all controls, but
    // leaves trigger, sync, seq and mono for this method to make again.
    makeAttachments();
    bar.setLfo (selected);

    auto& apvts = processor.apvts;
    triggerAttachment = std::make_unique<ComboAttachment> (apvts, paramId (ParamSuffix::Lfo::mode), triggerBox);
    syncAttachment = std::make_unique<ButtonAttachment> (apvts, paramId (ParamSuffix::Lfo::sync), unitSwitch);
    seqAttachment = std::make_unique<ButtonAttachment> (apvts, paramId (ParamSuffix::Lfo::seq), seqButton);
    monoAttachment = std::make_unique<ButtonAttachment> (apvts, paramId (ParamSuffix::Lfo::mono), monoCheck);

    rebuildKnobs();
    // A newly selected LFO starts with the point editing tool.
    bar.setTool (0);

    if (chip != nullptr)
        removeChildComponent (chip.get());
    // The chip is made for one LFO, so each selection gets a new one.
    chip = std::make_unique<ModSourceChip> (&processor, selected, false);
    addAndMakeVisible (*chip);

    tabs.setCount (processor.getLfoCount(), selected);

    // Called directly because the mode box reports nothing when both LFOs have the same mode, and
    // the new knobs still need a layout.
    updateMode();
}

void LfoSection::makeAttachments()
{
    // All old attachments go before any new one is made. The controls are shared, so an attachment
    // still bound to the previous LFO would take the new LFO's value for a user edit and write it
    // into the wrong parameter.
    beatWatch.reset();
    tripWatch.reset();
    dotWatch.reset();
    triggerAttachment.reset();
    typeAttachment.reset();
    axisAttachment.reset();
    startAttachment.reset();
    syncAttachment.reset();
    seqAttachment.reset();
    hostAttachment.reset();
    monoAttachment.reset();
    tripAttachment.reset();
    dotAttachment.reset();

    auto& apvts = processor.apvts;
    hostAttachment = std::make_unique<ButtonAttachment> (apvts, paramId (ParamSuffix::Lfo::host), hostButton);
    startAttachment = std::make_unique<ComboAttachment> (apvts, paramId (ParamSuffix::Lfo::start), startBox);
    typeAttachment = std::make_unique<ComboAttachment> (apvts, paramId (ParamSuffix::Lfo::type), modeBox);
    axisAttachment = std::make_unique<ComboAttachment> (apvts, paramId (ParamSuffix::Lfo::axis), axisBox);
    tripAttachment = std::make_unique<ButtonAttachment> (apvts, paramId (ParamSuffix::Lfo::trip), tripToggle);
    dotAttachment = std::make_unique<ButtonAttachment> (apvts, paramId (ParamSuffix::Lfo::dot), dotToggle);

    // The watch follows "Beat" into the list. The box is set silently, or its change callback
    // would write the rounded row back to the parameter.
    if (auto* beat = apvts.getParameter (paramId (ParamSuffix::Lfo::beat)))
        beatWatch = std::make_unique<juce::ParameterAttachment> (*beat, [this] (float v)
        {
            // TRIP and DOT are read afresh for each change, so the row shown is one the list
            // offers at that moment.
            rateBox.setSelectedId (nearestSyncRate (v, switchOn (*this, ParamSuffix::Lfo::trip, tripToggle), switchOn (*this, ParamSuffix::Lfo::dot, dotToggle)) + 1, juce::dontSendNotification);
        });

    // TRIP / DOT changes from elsewhere (automation, the other section) refresh the list
    // once their toggle followed; the section may be gone by then.
    const auto refreshLater = [safe = juce::Component::SafePointer<LfoSection> (this)] (float)
    {
        juce::MessageManager::callAsync ([safe]
        {
            if (safe != nullptr)
                safe->rebuildRateList();
        });
    };
    if (auto* trip = apvts.getParameter (paramId (ParamSuffix::Lfo::trip)))
        tripWatch = std::make_unique<juce::ParameterAttachment> (*trip, refreshLater);
    if (auto* dot = apvts.getParameter (paramId (ParamSuffix::Lfo::dot)))
        dotWatch = std::make_unique<juce::ParameterAttachment> (*dot, refreshLater);

    // A ParameterAttachment does not report the present value when it is created, so this call
    // gives the rate box its first content and selection.
    rebuildRateList();
}

void LfoSection::rebuildKnobs()
{
    // The knobs leave the component before clear() deletes them, because the array owns them.
    for (auto* k : knobs)
        removeChildComponent (k);
    knobs.clear();

    const auto colour = modSourceColour (selected);
    for (const auto& row : lfoSectionKnobRows)
    {
        // Each knob is bound to one parameter id, which contains the LFO, so a new selection needs
        // new knobs. They are added hidden.
        auto* knob = knobs.add (new Knob (processor, paramId (row.suffix), row.label, colour));
        if (compact)
            knob->makeCompact();
        addChildComponent (knob);
    }
    // Index 6 is the "Beat" row of lfoSectionKnobRows. Its snapping calls back into this section,
    // so the knob must not outlive it.
    if (auto* beat = knobs[6])
        beat->slider.snapFunction = [this] (double a, double c, bool dragging) { return snapBeatValue (a, c, dragging); };
}

//==============================================================================
void LfoSection::updateMode()
{
    // With nothing selected the id is 0, and the limit turns the resulting -1 into mode 0.
    bar.showMode (juce::jmax (modeBox.getSelectedId() - 1, 0));
    resized();
    repaint();
}

void LfoSection::syncGapButtons()
{
    // Sets the toggles silently, so bringing them up to date does not count as a click. At most
    // one is lit.
    for (int j = 0; j < 3; ++j)
        gapButtons[(size_t) j]->setToggleState (j == editor.gapMode, juce::dontSendNotification);
}

void LfoSection::openWindow()
{
    // The window is made on first use and then kept. From then on select() keeps it on the same
    // LFO, and the call below covers selections made before it existed.
    if (window == nullptr)
        window = std::make_unique<LfoWindow> (processor, curveWindowLookAndFeel (*this));
    window->setLfo (selected);
    window->showInFront();
}

//==============================================================================
void LfoSection::rebuildRateList()
{
    const auto trip = switchOn (*this, ParamSuffix::Lfo::trip, tripToggle), dot = switchOn (*this, ParamSuffix::Lfo::dot, dotToggle);
    rateBox.clear (juce::dontSendNotification);
    const auto& table = syncRateTable();
    // Skipped rows leave holes in the ids, not in the mapping: if row 4 is barred, row 5 still has
    // id 6, so an id minus 1 is the table row.
    for (int i = 0; i < (int) table.size(); ++i)
        if (isSyncRateAllowed (i, trip, dot) && juce::String (table[(size_t) i].name).isNotEmpty())
            rateBox.addItem (table[(size_t) i].name, i + 1);
    // Shows the nearest allowed row without changing "Beat" itself; writing is left to
    // snapBeatToAllowedRate.
    rateBox.setSelectedId (nearestSyncRate (readParam (ParamSuffix::Lfo::beat), trip, dot) + 1, juce::dontSendNotification);
}

void LfoSection::snapBeatToAllowedRate()
{
    auto* beat = processor.apvts.getParameter (paramId (ParamSuffix::Lfo::beat));
    if (beat == nullptr)
        return;
    const auto v = readParam (ParamSuffix::Lfo::beat);
    const auto a = nearestSyncRate (v, switchOn (*this, ParamSuffix::Lfo::trip, tripToggle), switchOn (*this, ParamSuffix::Lfo::dot, dotToggle));
    // Nothing is written if the rounded value is already an allowed row. If "Beat" rests on a
    // triplet row as TRIP is switched off, the nearest row differs and the parameter moves there.
    if (a == juce::roundToInt (v))
        return;
    PlainValues::setClamped (*beat, (float) a);
}

double LfoSection::snapBeatValue (double attempted, double current, bool dragging) const
{
    return (double) snapSyncRate (attempted, current, dragging, switchOn (*this, ParamSuffix::Lfo::trip, tripToggle), switchOn (*this, ParamSuffix::Lfo::dot, dotToggle));
}


void LfoSection::noteToggleClicked()
{
    // Moves "Beat" first, so the rebuilt list reads its final value.
    snapBeatToAllowedRate();
    rebuildRateList();
}

// Remembers the state before the click for mouseUp to compare. Releasing the mouse outside the
// control leaves the state as it was, and then nothing is converted or snapped.
void LfoSection::mouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent == &unitSwitch)
        syncBeforeClick = readParam (ParamSuffix::Lfo::sync) > 0.5f;
    else if (e.eventComponent == &tripToggle || e.eventComponent == &dotToggle)
        toggleBeforeClick = dynamic_cast<juce::Button*> (e.eventComponent)->getToggleState();
}

void LfoSection::mouseUp (const juce::MouseEvent& e)
{
    // The button handles the release before its listeners hear of it, so the toggle state read
    // here is already the new one.
    if (e.eventComponent == &tripToggle || e.eventComponent == &dotToggle)
    {
        if (dynamic_cast<juce::Button*> (e.eventComponent)->getToggleState() != toggleBeforeClick)
            noteToggleClicked();
        return;
    }
    if (e.eventComponent != &unitSwitch)
        return;
    // Compares the parameter with its value at the press, so a click that did not switch the unit
    // leaves the times alone.
    const auto s = readParam (ParamSuffix::Lfo::sync) > 0.5f;
    if (s == syncBeforeClick)
        return;
    // The new state gives the direction: switching to BPM turns seconds into note lengths, and
    // switching to Hz turns them back. The layout follows, as the two units use different knobs.
    convertLfoTimes (processor, selected, s);
    resized();
}

//==============================================================================
void LfoSection::timerCallback()
{
    const auto version = processor.patchState().changeVersion();
    // The tabs are refreshed when the patch version moves, not on every frame.
    if (version != seenPatchVersion)
    {
        seenPatchVersion = version;
        const auto count = processor.getLfoCount();
        // If the patch now has fewer LFOs than the selection needs, the last one is chosen: index
        // 4 with a count of 3 becomes 2. That branch needs no setCount, because select() calls it.
        if (selected < count)
            tabs.setCount (count, selected);
        else
            select (count - 1);
    }

    // The grid and preset checks run on a slower turn than the frames.
    if (slowTurnDue (0.25))
    {
        bar.followGrid();
        bar.checkPreset();
    }
}

void LfoSection::lookAndFeelChanged()
{
    resized();
}
