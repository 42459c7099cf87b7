/*
 * Tests how the clip page keeps its working copy, editClip, in step with the processor's clip and
 * pattern banks. Control changes and commitEdit write the copy to the bank, and refresh reads it
 * back when the bank's version or selection has changed, except during a roll drag. Most tests act
 * on a control or on the bank, call refresh where the page's timer would, and then check the other
 * side. The clipsOf helper reaches the stored clips directly, which changes data without a new
 * version and so shows whether a refresh really copied. Further tests cover texts, scales,
 * recording and painting.
 */
#include "engine/EngineMonitor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/clips/ClipBank.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/pages/clip/ClipPageActions.h"
#include "ui/pages/clip/ClipPageWidgets.h"

#include "plugin/TavrinAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "ui/EditorTestSupport.h"
#include "ui/widgets/DragComboBox.h"
#include "ui/widgets/StepArrow.h"
#include "support/ClipBankAccess.h"

#include <gtest/gtest.h>

namespace clipPageTest
{

namespace
{
    // Listeners run before the setter returns, so the bank can be checked on the next line without
    // a message loop.
    const auto notify = juce::sendNotificationSync;

    /** A processor and a clip page on it, laid out at the page's editor size. */
    struct ClipPageRig
    {
        explicit ClipPageRig (bool pattern = false) : page (processor, pattern)
        {
            page.setBounds (0, 0, 1600, 700);
            // The page asks this function for the Alt key, so a test sets the flag instead of
            // needing a real keyboard. The lambda holds the rig's address, so a rig must stay
            // where it was built.
            page.isAltDown = [this] { return alt; };
        }

        TavrinAudioProcessor processor;
        ClipPage page;
        bool alt = false;
    };

    // Both positions are relative to the component. A drag is measured from down to position, so
    // the events of one gesture must share the same down point.
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> position, juce::Point<float> down)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, now, down, now, 1, false);
    }

    // Notes follow each other at steps of 0.25 beats, with pitches running from 48 to 71 and
    // starting over: note 24 is at 48 again.
    ClipAdv::Clip clipWithNotes (int count)
    {
        ClipAdv::Clip clip;
        for (int i = 0; i < count; ++i)
            clip.addNote (i * 0.25, 0.25, 48 + i % 24, 100.0f);
        return clip;
    }

    void setParameter (TavrinAudioProcessor& p, const char* id, float value)
    {
        auto* parameter = p.apvts.getParameter (id);
        // The host-facing setter takes a value from 0 to 1, so the plain value is converted first.
        // The id must belong to an existing parameter.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

//==============================================================================
TEST (ClipPage, UnchangedRefreshReturnsWithoutCopyingOrAllocating)
{
    ClipPageRig rig;
    rig.processor.clipBank().setClip (0, clipWithNotes (50), true);
    rig.page.refresh (false);
    // Proves that the first refresh did copy the clip, as otherwise the checks below would pass on
    // an empty page.
    ASSERT_EQ (rig.page.editClip.notes.size(), 50u);

    // Changed behind the page's back without a new version: not re-read.
    clipsOf (rig.processor).clips[0].name = "Hidden";
    {
        // The counter lives only around the hundred calls, which keeps allocations made by the
        // setup out of the count.
        AllocationCounter counter;
        for (int i = 0; i < 100; ++i)
            rig.page.refresh (false);
        EXPECT_EQ (counter.count(), 0u);
    }
    EXPECT_TRUE (rig.page.editClip.name.isEmpty());
}

TEST (ClipPage, NewSelectionClearsTheNoteSelectionANewVersionKeepsIt)
{
    ClipPageRig rig;
    rig.processor.clipBank().setClip (0, clipWithNotes (4), true);
    rig.processor.clipBank().setClip (1, clipWithNotes (2), true);
    rig.page.refresh (false);

    // Sets both kinds of selection, note ids and a time range, so that each can be seen to survive
    // or to be cleared.
    auto select = [&rig]
    {
        rig.page.selectAllNotes();
        rig.page.view.rangeStart = 1.0;
        rig.page.view.rangeEnd = 2.0;
    };

    select();
    auto edited = rig.processor.clipBank().clip (0);
    edited.name = "Renamed";
    // A new version of the clip already shown: the page takes the new name, and the four ids and
    // the range stay.
    rig.processor.clipBank().setClip (0, edited, false);
    rig.page.refresh (false);
    EXPECT_EQ (rig.page.editClip.name, "Renamed");
    EXPECT_EQ (rig.page.view.selectedIds.size(), 4u);
    EXPECT_EQ (rig.page.view.rangeEnd, 2.0);

    rig.processor.clipBank().selectClip (1);
    rig.page.refresh (false);
    EXPECT_EQ (rig.page.editClip.notes.size(), 2u);
    EXPECT_TRUE (rig.page.view.selectedIds.empty());
    // -1 at both ends stands for no range.
    EXPECT_EQ (rig.page.view.rangeStart, -1.0);
    EXPECT_EQ (rig.page.view.rangeEnd, -1.0);
}

TEST (ClipPage, OwnWriteBackIsNotReReadAndADragDefersTheRefresh)
{
    ClipPageRig rig;
    rig.page.editClip.addNote (0.0, 1.0, 60, 100.0f);
    rig.page.commitEdit (false);
    EXPECT_EQ (rig.processor.clipBank().clip (0).notes.size(), 1u);
    // The page notes the version its own write produced, and this is why the next refresh finds
    // nothing new to read.
    EXPECT_EQ (rig.page.lastVersion, rig.processor.clipBank().version());
    EXPECT_EQ (rig.processor.clipBank().bankName(), "Init*");

    // The page's own next tick does not copy the clip back.
    clipsOf (rig.processor).clips[0].name = "Hidden";
    rig.page.refresh (false);
    EXPECT_TRUE (rig.page.editClip.name.isEmpty());

    // A change during a roll drag waits for the first tick after it.
    rig.page.pianoRoll.dragMode = 1;
    auto other = clipWithNotes (3);
    rig.processor.clipBank().setClip (0, other, true);
    rig.page.refresh (false);
    EXPECT_EQ (rig.page.editClip.notes.size(), 1u);
    rig.page.pianoRoll.dragMode = 0;
    rig.page.refresh (false);
    EXPECT_EQ (rig.page.editClip.notes.size(), 3u);
}

TEST (ClipPage, NotesGetUniqueIdsThatSurviveAWriteBack)
{
    ClipPageRig rig;
    rig.processor.clipBank().setClip (0, clipWithNotes (3), true);
    rig.page.refresh (false);
    std::vector<int> ids;
    for (const auto& n : rig.page.editClip.notes)
        ids.push_back (n.editorTag);
    // Reading a clip numbers its notes from 1 in stored order.
    EXPECT_EQ (ids, (std::vector<int> { 1, 2, 3 }));

    rig.page.editClip.addNote (4.0, 0.5, 70, 90.0f);
    rig.page.commitEdit (true);
    // The write-back gives the added note the next free id and leaves the ids of the others alone,
    // so selections held by id remain valid.
    EXPECT_EQ (rig.page.editClip.notes.back().editorTag, 4);
    EXPECT_EQ (rig.page.nextNoteId, 5);

    rig.page.view.selectedIds = { 4, 2 };
    // Ids become positions in note order, not in the order of selection: id 2 is at index 1 and id
    // 4 at index 3.
    EXPECT_EQ (rig.page.selectedNoteIndices(), (std::vector<int> { 1, 3 }));
}

//==============================================================================
TEST (ClipPage, ShowsTheBankAndClipNames)
{
    ClipPageRig rig;
    EXPECT_EQ (rig.page.bankBox->valueText, "");
    rig.page.commitEdit (true);
    rig.page.refresh (false);
    EXPECT_EQ (rig.page.bankBox->valueText, "Init*");

    for (int i = 0; i < 12; ++i)
    {
        rig.processor.clipBank().selectClip (i);
        rig.page.refresh (false);
        // A clip without a name is shown by its number counted from 1, so index 11 reads 12.
        EXPECT_EQ (rig.page.clipBox->valueText, juce::String (i + 1));
    }
    auto named = rig.processor.clipBank().clip (11);
    named.name = "Bassline";
    rig.processor.clipBank().setClip (11, named, true);
    rig.page.refresh (false);
    EXPECT_EQ (rig.page.clipBox->valueText, "Bassline");
}

TEST (ClipPage, TimeIsEnabledOnlyForTheRandomModes)
{
    ClipPageRig rig;
    for (int mode = 0; mode < 9; ++mode)
    {
        // Combo box ids are one above the stored value, because JUCE keeps id 0 for no selection.
        rig.page.modeBox->setSelectedId (mode + 1, notify);
        EXPECT_EQ (rig.processor.clipBank().clip (0).mode, mode);
        EXPECT_EQ (rig.page.timeBox->isEnabled(), mode >= 3 && mode <= 6) << mode;
    }
}

TEST (ClipPage, PatternModeShowsThePatternAndMarksItOnCommit)
{
    ClipPageRig rig (true);
    auto& page = rig.page;
    EXPECT_EQ (page.patternBox->valueText, "Init");

    // The widgets have different types, so the list names their common base class explicitly.
    for (juce::Component* hidden : std::initializer_list<juce::Component*> {
             page.showMacrosCheck.get(), page.bankBox.get(), page.bankPrev.get(), page.clipBox.get(), page.editAllToggle.get(),
             page.triggerSwitch.get(), page.kbSpanBox.get(), page.transField.get(), page.rateField.get(), page.bpmCheck.get(),
             page.quantField.get(), page.recordToggle.get(), page.metronomeToggle.get(), page.notesView.get(), page.midiOutBox.get() })
        EXPECT_FALSE (hidden->isVisible());
    for (juce::Component* shown : std::initializer_list<juce::Component*> {
             page.lengthField.get(), page.modeBox.get(), page.timeBox.get(), page.stepModeBox.get(), page.wrapBox.get(),
             page.pitchField.get(), page.rangeField.get(), page.closeButton.get(), page.patternBox.get() })
        EXPECT_TRUE (shown->isVisible());

    // Id 3 stores wrap 2, the choice that turns pitch and range off; id 1 below stores 0 and turns
    // pitch on again.
    page.wrapBox->setSelectedId (3, notify);
    EXPECT_EQ (rig.processor.arpSlotBank().pattern (0).wrap, 2);
    EXPECT_FALSE (page.pitchField->isEnabled());
    EXPECT_FALSE (page.rangeField->isEnabled());
    EXPECT_EQ (page.patternBox->valueText, "Init *");
    page.wrapBox->setSelectedId (1, notify);
    EXPECT_TRUE (page.pitchField->isEnabled());

    // Marked also when the bank name is not (a drag's write-back).
    rig.processor.arpSlotBank().pattern (1) = ArpAdv::initPattern();
    rig.processor.arpSlotBank().selectSlot (1);
    page.refresh (false);
    EXPECT_EQ (page.patternBox->valueText, "Init");
    const auto bankName = rig.processor.arpSlotBank().bankName();
    page.commitEdit (false);
    EXPECT_EQ (page.patternBox->valueText, "Init *");
    EXPECT_EQ (rig.processor.arpSlotBank().bankName(), bankName);

    bool closed = false;
    page.onClose = [&closed] { closed = true; };
    // Calling the handler directly runs it at once, without a click going through the message
    // loop.
    page.closeButton->onClick();
    EXPECT_TRUE (closed);
}

TEST (ClipPage, PatternEditsIgnoreEditAllAndAlt)
{
    ClipPageRig rig (true);
    rig.alt = true;
    clipsOf (rig.processor).clipEditAll = true;
    // Taken after the edit-all flag is set, so that the flag itself cannot count as a difference.
    const auto before = rig.processor.clipBank().saveClipBank();
    rig.page.modeBox->setSelectedId (3, notify);
    // Only the selected pattern changes; its neighbour keeps mode 0 although both ways of editing
    // all are on.
    EXPECT_EQ (rig.processor.arpSlotBank().pattern (0).mode, 2);
    EXPECT_EQ (rig.processor.arpSlotBank().pattern (1).mode, 0);
    EXPECT_TRUE (rig.processor.clipBank().saveClipBank().isEquivalentTo (before));
}

//==============================================================================
TEST (ClipPage, FieldTexts)
{
    using namespace ClipPageActions;
    EXPECT_EQ (transText (7), "+7");
    EXPECT_EQ (transText (0), "0");
    EXPECT_EQ (transText (-7), "-7");

    // The scale is logarithmic, four decades over the travel: ms = 1000 * 10^(-4 * position).
    // Position 0.3 gives 10^1.8, about 63.1 ms.
    const std::pair<double, const char*> rates[] = { { 0.0, "1.00 s" }, { 0.25, "100 ms" }, { 0.3, "63.1 ms" }, { 1.0, "0.10 ms" } };
    for (const auto& [position, text] : rates)
        EXPECT_EQ (formatRateMs (positionToRateMs (position)), text) << position;
    EXPECT_EQ (formatRateMs (12.5), "12.5 ms");
    EXPECT_NEAR (rateMsToPosition (1000.0), 0.0, 1e-12);
    // The scale ends at 0.1 ms, so a shorter time is held at position 1 instead of running past
    // it.
    EXPECT_NEAR (rateMsToPosition (0.01), 1.0, 1e-12);

    EXPECT_EQ (launchQuantText (0), "Off");
    EXPECT_EQ (launchQuantText (12), "4 bars");
    // The table has rows 0 to 12; a row past its end gives an empty text.
    EXPECT_EQ (launchQuantText (13), "");
    // 0.375 is one and a half steps. Halves round away from zero, so the result is two steps on
    // either side.
    EXPECT_EQ (snapToStep (0.375, 0.25), 0.5);
    EXPECT_EQ (snapToStep (-0.375, 0.25), -0.5);
    // Octaves are numbered so that note 0 is in octave -2: 60 / 12 - 2 = 3.
    EXPECT_EQ (noteName (60), "C3");
    EXPECT_EQ (noteName (0), "C-2");

    // The parts are whole bars of four beats, beats and sixteenths, counted from 0: 2.75 is no
    // bar, two beats and 0.75 / 0.25 = 3 sixteenths.
    EXPECT_EQ (ClipPage::LengthField::partTexts (2.75).joinIntoString (""), "0.2.3");
    EXPECT_EQ (ClipPage::LengthField::partTexts (4.0).joinIntoString (""), "1.0.0");
    EXPECT_EQ (ClipPage::LengthField::partTexts (0.25).joinIntoString (""), "0.0.1");
}

TEST (ClipPage, RateFieldShowsMillisecondsWithBpmOff)
{
    ClipPageRig rig;
    rig.page.bpmCheck->setToggleState (false, notify);
    EXPECT_FALSE (rig.processor.clipBank().clip (0).bpm);
    EXPECT_NEAR (rig.processor.clipBank().clip (0).rateMs, 500.0, 1e-9);
    EXPECT_EQ (rig.page.rateField->shownText(), "500 ms");

    // The field's value is a position on the logarithmic scale, not a time, so 1.0 means the
    // shortest time, 0.1 ms.
    rig.page.rateField->setValue (1.0, notify);
    EXPECT_NEAR (rig.processor.clipBank().clip (0).rateMs, 0.1, 1e-9);
    EXPECT_EQ (rig.page.rateField->shownText(), "0.10 ms");
}

TEST (ClipPage, LengthDragIsClampedAndMovesTheOffset)
{
    ClipPageRig rig;
    auto& field = *rig.page.lengthField;
    // The fixed width lets the x position choose the part: 10 falls in the bars, 110 in the
    // sixteenths.
    field.setBounds (0, 0, 120, 22);

    field.mouseDown (mouseAt (field, { 10, 10 }, { 10, 10 }));
    field.mouseDrag (mouseAt (field, { 10, 400 }, { 10, 10 }));
    // Dragging down stops at one sixteenth, so a clip cannot become empty.
    EXPECT_EQ (field.length, 0.25);
    EXPECT_EQ (rig.processor.clipBank().clip (0).end, 0.25);
    field.mouseDrag (mouseAt (field, { 10, -10000 }, { 10, 10 }));
    field.mouseUp (mouseAt (field, { 10, -10000 }, { 10, 10 }));
    // The upper limit is 999 bars of four beats, 999 * 4 = 3996.
    EXPECT_EQ (field.length, 3996.0);
    // Releasing the button resets the dragged part to -1, meaning none.
    EXPECT_EQ (field.dragPart, -1);

    // Sixteenths: 12 px up adds two.
    field.setLength (4.0);
    field.mouseDown (mouseAt (field, { 110, 10 }, { 110, 10 }));
    field.mouseDrag (mouseAt (field, { 110, -2 }, { 110, 10 }));
    // Six pixels make one step here: 12 / 6 = 2 sixteenths, 4.0 + 2 * 0.25 = 4.5.
    EXPECT_EQ (field.length, 4.5);

    auto clip = rig.processor.clipBank().clip (0);
    clip.end = 4.0;
    clip.offset = 3.0;
    rig.processor.clipBank().setClip (0, clip, true);
    rig.page.refresh (false);
    field.onChange (2.0, true);
    EXPECT_EQ (rig.processor.clipBank().clip (0).end, 2.0);
    // The offset must stay below the clip's end. With the end moved to 2 the old offset of 3 would
    // lie outside, so it is pulled to just under the new end.
    EXPECT_EQ (rig.processor.clipBank().clip (0).offset, 2.0 - 1e-6);
}

TEST (ClipPage, BpmSwitchKeepsTheSpeedAndTripDotMoveToAllowedRows)
{
    ClipPageRig rig;
    // No audio runs in this test, so the tempo the page converts with is put into the monitor by
    // hand. At 120 BPM one beat lasts 500 ms.
    rig.processor.getEngineMonitor().tempo.store (120.0f);
    const auto straight = ClipAdv::findRate (1.0, ClipAdv::straightRate);

    auto clip = rig.processor.clipBank().clip (0);
    clip.bpm = false;
    clip.rateMs = 500.0;
    // Row 0 is a start value that differs from the expected result, so the row checked below must
    // come from the 500 ms.
    clip.rate = 0;
    rig.processor.clipBank().setClip (0, clip, true);
    rig.page.refresh (false);

    rig.page.bpmCheck->setToggleState (true, notify);
    EXPECT_TRUE (rig.processor.clipBank().clip (0).bpm);
    EXPECT_EQ (rig.processor.clipBank().clip (0).rate, straight);
    EXPECT_EQ (rig.page.rateField->shownText(), ClipAdv::rateTable()[(size_t) straight].label);

    rig.page.bpmCheck->setToggleState (false, notify);
    EXPECT_NEAR (rig.processor.clipBank().clip (0).rateMs, 500.0, 1e-9);

    // A triplet row gives way to the nearest allowed row when TRIP goes off.
    rig.page.bpmCheck->setToggleState (true, notify);
    rig.page.tripToggle->setToggleState (true, notify);
    EXPECT_TRUE (rig.processor.clipBank().clip (0).trip);
    const auto triplet = ClipAdv::nearestRate (1.5, true, false);
    ASSERT_EQ (ClipAdv::rateKind (triplet), ClipAdv::tripletRate);
    auto withTriplet = rig.processor.clipBank().clip (0);
    withTriplet.rate = triplet;
    rig.processor.clipBank().setClip (0, withTriplet, true);
    // The page edits its own copy, so it has to read the triplet row before the switch acts on it.
    rig.page.refresh (false);
    rig.page.tripToggle->setToggleState (false, notify);
    const auto after = rig.processor.clipBank().clip (0).rate;
    // The old row's factor is kept as the target, and the search then allows neither triplet nor
    // dotted rows.
    EXPECT_EQ (after, ClipAdv::nearestRate (ClipAdv::rateFactor (triplet), false, false));
    EXPECT_NE (ClipAdv::rateKind (after), ClipAdv::tripletRate);
}

//==============================================================================
TEST (ClipPage, EditAllOrAltReachesEveryClipAndMarksTheBankOnce)
{
    for (const bool useAlt : { false, true })
    {
        ClipPageRig rig;
        rig.alt = useAlt;
        // Each pass uses just one of the two ways, so the Alt pass must leave the bank's edit-all
        // setting off.
        if (! useAlt)
            rig.page.editAllToggle->setToggleState (true, notify);
        EXPECT_EQ (rig.processor.clipBank().editAll(), ! useAlt);

        rig.page.transField->setValue (7.0, notify);
        rig.page.kbSpanBox->setSelectedId (3, notify);
        for (const auto& clip : clipsOf (rig.processor).clips)
        {
            EXPECT_EQ (clip.trans, 7);
            EXPECT_EQ (clip.kbSpan, 2);
        }
        // Two edits were made, but the name carries a single star: a marked name is not marked
        // again.
        EXPECT_EQ (rig.processor.clipBank().bankName(), "Init*");
    }

    ClipPageRig single;
    // With neither edit-all nor Alt, the edit stays in the selected clip.
    single.page.transField->setValue (-3.0, notify);
    EXPECT_EQ (single.processor.clipBank().clip (0).trans, -3);
    EXPECT_EQ (single.processor.clipBank().clip (1).trans, 0);
}

TEST (ClipPage, SettingsSwitchesWriteTheStateAndBumpTheVersion)
{
    ClipPageRig rig;
    auto& sw = *rig.page.triggerSwitch;
    sw.setBounds (0, 0, 100, 20);
    // With the settings node removed, finding it again below proves that the click wrote it.
    rig.processor.apvts.state.removeChild (rig.processor.apvts.state.getChildWithName ("CLIPADV"), nullptr);
    const auto version = rig.processor.clipBank().version();

    sw.mouseDown (mouseAt (sw, { 10, 10 }, { 10, 10 }));        // MONO, already active
    EXPECT_FALSE (rig.processor.clipBank().isPoly());
    // A click on the side already chosen still writes the settings and counts as exactly one new
    // version.
    EXPECT_EQ (rig.processor.clipBank().version(), version + 1);
    EXPECT_TRUE (rig.processor.apvts.state.getChildWithName ("CLIPADV").isValid());

    // At a width of 100, x 10 is in the left half and x 90 in the right one, which selects poly.
    sw.mouseDown (mouseAt (sw, { 90, 10 }, { 90, 10 }));
    EXPECT_TRUE (rig.processor.clipBank().isPoly());

    rig.page.midiOutBox->setSelectedId (3, notify);
    EXPECT_EQ (rig.processor.arpSlotBank().midiOutChoice(), 2);
    rig.page.metronomeToggle->setToggleState (false, notify);
    EXPECT_FALSE (rig.processor.clipBank().metronomeOn());

    rig.page.showMacrosCheck->setToggleState (true, notify);
    EXPECT_TRUE (rig.processor.clipBank().showMacros());
    EXPECT_TRUE (rig.page.macroKnobs[0]->isVisible());
    EXPECT_TRUE (rig.page.macroChips[7]->isVisible());
}

TEST (ClipPage, RefreshWritesNothingBack)
{
    ClipPageRig rig;
    auto clip = rig.processor.clipBank().clip (0);
    clip.trans = 5;
    clip.mode = 4;
    clip.quant = 9;
    rig.processor.clipBank().setClip (0, clip, true);
    // Set after setClip, which may mark the name itself. If refresh sent a control's change back
    // as an edit, this name would be marked.
    clipsOf (rig.processor).clipBankName = "Saved";
    rig.page.refresh (false);
    EXPECT_EQ (rig.processor.clipBank().bankName(), "Saved");
    EXPECT_EQ (rig.page.transField->getValue(), 5.0);
    EXPECT_EQ (rig.page.transField->shownText(), "+5");
    EXPECT_EQ (rig.page.modeBox->getSelectedId(), 5);
    EXPECT_EQ (rig.page.quantField->shownText(), "1/2");
}

//==============================================================================
TEST (ClipPage, HeldStepNoteNames)
{
    ClipPageRig rig (true);
    EXPECT_EQ (rig.page.heldStepNoteName (0), "");
    auto& held = rig.processor.arpStatus().heldKeys;
    // The held keys are a bit set with 32 notes to a word: note 60 is bit 28 of word 1, and note
    // 64 is bit 0 of word 2.
    held[1].store (1u << (60 - 32));
    held[2].store (1u << (64 - 64));
    EXPECT_EQ (rig.page.heldNotes(), (std::vector<int> { 60, 64 }));

    // With two keys held, the step's remainder picks the key and its quotient the octave. Step 4
    // is C two octaves up, step 6 wraps to the first octave again, and step -1 is the upper key
    // one octave down, 64 - 12 = 52.
    const std::pair<int, const char*> cases[] = { { 0, "C3" }, { 1, "E3" }, { 2, "C4" }, { 4, "C5" }, { 6, "C3" }, { -1, "E2" } };
    for (const auto& [step, name] : cases)
        EXPECT_EQ (rig.page.heldStepNoteName (step), name) << step;

    rig.page.wrapBox->setSelectedId (3, notify);
    // In this wrap mode a step past the held keys has no note and shows a dash, while step 1 still
    // finds the second key.
    EXPECT_EQ (rig.page.heldStepNoteName (2), "-");
    EXPECT_EQ (rig.page.heldStepNoteName (1), "E3");

    EXPECT_EQ (rig.page.rowName (2), "Accent");
    EXPECT_EQ (rig.page.rowName (1), "Strum");
    // Pitch rows are named by their distance from row 60: 57 - 60 = -3.
    EXPECT_EQ (rig.page.rowName (57), "-3");
    EXPECT_EQ (rig.page.laneInfo (0).maximum, 200.0f);
}

TEST (ClipPage, InScaleForEveryScale)
{
    ClipPageRig rig;
    // Semitones above the root for each scale, in the order of the scaleType values, which index
    // this list.
    const std::vector<std::vector<int>> members = {
        { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, { 0, 2, 4, 5, 7, 9, 11 }, { 0, 2, 3, 5, 7, 8, 10 },
        { 0, 2, 3, 5, 7, 8, 11 }, { 0, 2, 3, 5, 7, 9, 10 }, { 0, 1, 3, 5, 7, 8, 10 }, { 0, 2, 4, 6, 7, 9, 11 },
        { 0, 2, 4, 5, 7, 9, 10 }, { 0, 2, 4, 7, 9 }, { 0, 3, 5, 7, 10 }, { 0, 3, 5, 6, 7, 10 },
    };
    setParameter (rig.processor, "scaleKey", 2.0f);
    ASSERT_EQ (rig.page.scaleRoot(), 2);
    for (int s = 0; s < 11; ++s)
    {
        setParameter (rig.processor, "scaleType", (float) s);
        ASSERT_EQ (rig.page.scaleIndex(), s);
        for (int k = 0; k < 12; ++k)
        {
            const auto expected = std::find (members[(size_t) s].begin(), members[(size_t) s].end(), k) != members[(size_t) s].end();
            // With root 2, note 62 is a root, so k is the distance above it.
            EXPECT_EQ (rig.page.inScale (62 + k), expected) << s << " " << k;
            // The same degrees far below zero: for k = 0 the note is -22, 24 under the root. A
            // plain remainder would turn negative there for notes below the root and miss the
            // scale.
            EXPECT_EQ (rig.page.inScale (2 + k - 24), expected) << s << " " << k;
        }
    }
}

//==============================================================================
TEST (ClipPage, RecordCommitAndUndoThroughTheProcessor)
{
    ClipPageRig rig;
    auto& p = rig.processor;
    // Notes are recorded by processBlock, so the processor must be prepared before the first block
    // is sent.
    p.prepareToPlay (44100.0, 512);
    p.apvts.getParameter ("clipOn")->setValueNotifyingHost (1.0f);
    juce::AudioBuffer<float> buffer (2, 512);

    // Plays one note over two blocks, then does what the message thread would: first move the
    // recorded notes into the bank, then refresh the page. In the other order the page would miss
    // the note.
    auto play = [&] (int pitch)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 90), 10);
        p.processBlock (buffer, midi);
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOff (1, pitch), 100);
        p.processBlock (buffer, midi);
        p.clipBank().drainRecordedNotes();
        rig.page.refresh (false);
    };

    // Commit and undo while idle change nothing.
    const auto idle = p.clipBank().saveClipBank();
    EXPECT_FALSE (rig.page.commitToggle->isEnabled());
    rig.page.commitToggle->onClick();
    rig.page.undoToggle->onClick();
    EXPECT_TRUE (p.clipBank().saveClipBank().isEquivalentTo (idle));

    rig.page.recordToggle->onClick();
    EXPECT_TRUE (p.clipBank().isRecording());
    EXPECT_TRUE (rig.page.recordToggle->getToggleState());
    EXPECT_TRUE (rig.page.commitToggle->isEnabled());

    play (64);
    ASSERT_EQ (rig.page.editClip.notes.size(), 1u);
    // Fresh notes carry a flag until they are committed. Undo removes the flagged ones, so it
    // takes 67 away below and leaves the committed 64.
    EXPECT_TRUE (rig.page.editClip.notes[0].justRecorded);
    rig.page.commitToggle->onClick();
    ASSERT_EQ (rig.page.editClip.notes.size(), 1u);
    EXPECT_FALSE (rig.page.editClip.notes[0].justRecorded);

    play (67);
    ASSERT_EQ (rig.page.editClip.notes.size(), 2u);
    rig.page.undoToggle->onClick();
    ASSERT_EQ (rig.page.editClip.notes.size(), 1u);
    EXPECT_EQ (rig.page.editClip.notes[0].pitch, 64);

    rig.page.recordToggle->onClick();
    EXPECT_FALSE (p.clipBank().isRecording());
    EXPECT_FALSE (rig.page.recordToggle->getToggleState());
    EXPECT_FALSE (rig.page.undoToggle->isEnabled());
}

TEST (ClipPage, ExtendRecordingZoomsToTheGrowingClipOverdubDoesNot)
{
    for (const bool extend : { true, false })
    {
        ClipPageRig rig;
        auto& p = rig.processor;
        // Chosen before recording starts, so that the whole recording runs in one mode.
        clipsOf (p).clipExtend.store (extend);
        p.clipBank().startClipRecording();
        const auto zoom = rig.page.view.zoom;
        // Stands in for the audio thread: the recording has reached beat 12 when the timer next
        // looks.
        p.clipBank().player().status.playheads[0].store (12.0);
        rig.page.timerCallback();
        EXPECT_TRUE (rig.page.recordFollow);
        const auto width = rig.page.pianoRoll.getWidth() - 48.0;
        if (extend)
            EXPECT_NEAR (rig.page.view.zoom, width / 12.0, 1e-9);
        else
            EXPECT_EQ (rig.page.view.zoom, zoom);
        p.clipBank().stopClipRecording();
        rig.page.timerCallback();
        // The first tick after the stop ends the following, in both modes.
        EXPECT_FALSE (rig.page.recordFollow);
    }
}

//==============================================================================
TEST (ClipPage, EditsSurviveAStateSaveAndRestore)
{
    EditorFixture fixture ("clippage-state");
    auto& editor = fixture.open();
    // The clip page is hidden at this point, yet its controls must write to the bank as usual.
    ASSERT_FALSE (editor.clipPage.isVisible());
    ASSERT_TRUE (editor.patternPage.patternMode);
    editor.clipPage.transField->setValue (9.0, notify);
    editor.clipPage.kbSpanBox->setSelectedId (4, notify);

    juce::MemoryBlock chunk;
    fixture.processor.getStateInformation (chunk);
    // The editor is closed before the second processor is created, so the values can only travel
    // through the saved chunk.
    fixture.close();

    TavrinAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (restored.clipBank().clip (0).trans, 9);
    EXPECT_EQ (restored.clipBank().clip (0).kbSpan, 3);
    EXPECT_TRUE (restored.apvts.state.getChildWithName ("CLIPADV").isValid());

    ClipPage page (restored, false);
    // No refresh is called: building the page is enough to show the restored clip.
    EXPECT_EQ (page.transField->shownText(), "+9");
    EXPECT_EQ (page.kbSpanBox->getSelectedId(), 4);
}

TEST (ClipPage, PaintsInEveryThemeWithAFactoryClip)
{
    ClipPageRig rig;
    rig.processor.clipBank().setClip (0, clipWithNotes (20), true);
    rig.page.refresh (false);
    for (int theme = 0; theme < 4; ++theme)
    {
        ScopedTheme scoped (theme);
        juce::Image image (juce::Image::ARGB, 1600, 700, true);
        juce::Graphics g (image);
        rig.page.paintEntireComponent (g, false);
        // The image starts fully transparent, so a zero pixel would mean nothing was painted. The
        // point lies inside the piano roll.
        EXPECT_NE (image.getPixelAt (600, 300).getARGB(), 0u) << theme;
    }
}

TEST (ClipPage, FieldsTakeThePagesAccent)
{
    // The field passed its base class's own, not yet built, colour as the accent.
    const ClipPage::Field field (0.0, 10.0, 1.0, 5.0, {});
    EXPECT_EQ (field.accent, ClipPageColours::accent);
}

} // namespace clipPageTest
