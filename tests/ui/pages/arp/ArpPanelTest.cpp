/*
 * Drives the arpeggiator panel against a live processor and checks both sides of the link: a
 * widget edit must land in the slot bank or the modulation matrix, and a change made there must
 * show in the widgets. The panel catches up in its timer callback, which these tests call by hand
 * after changing the processor directly, so no frame has to pass. Marks on knobs and fields are a
 * separate path: they follow the matrix once refreshModulations has run. Nearly all tests share
 * one rig holding a fresh processor and panel, and expected values therefore start from the
 * defaults of a new bank.
 */
#include "ui/pages/arp/ArpPanel.h"

#include "plugin/TavrinAudioProcessor.h"
#include "plugin/arp/ArpSlotBank.h"
#include "plugin/mod/ModMatrixState.h"
#include "support/GuiTestSupport.h"
#include "ui/pages/arp/ArpCheck.h"
#include "ui/pages/arp/ArpField.h"
#include "ui/pages/arp/ArpIconToggle.h"
#include "ui/pages/arp/ArpKnob.h"
#include "ui/pages/arp/ArpMenuBox.h"
#include "ui/pages/arp/ArpUnitPair.h"
#include "ui/pages/clip/ClipPage.h"
#include "ui/look/ThemeState.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace arpPanelTest
{

namespace
{
    /** Holds the Alt key (as the GUI library's current modifiers) for one scope. */
    struct ScopedAlt
    {
        // Writes a process-wide static of the library, so code that asks for the current modifiers
        // sees Alt without a real key event.
        explicit ScopedAlt (bool down = true) { set (down); }
        // Clears all modifiers instead of restoring the earlier ones. Scopes must therefore not be
        // nested: the inner one would release Alt for the outer.
        ~ScopedAlt() { set (false); }
        static void set (bool down)
        {
            juce::ModifierKeys::currentModifiers = down ? juce::ModifierKeys (juce::ModifierKeys::altModifier)
                                                        : juce::ModifierKeys();
        }
    };

    /** A processor and its arpeggiator panel, laid out at the size the bottom strip gives it. */
    struct ArpPanelRig : ::testing::Test
    {
        ArpPanelRig() { panel.setBounds (0, 0, 1180, 200); }

        /** Stores a slot's settings and lets the panel catch up as on its next frame. */
        void setSlot (int i, const std::function<void (ArpAdv::SlotParams&)>& edit)
        {
            // Works on a copy and stores the whole set back, so the edit goes through the bank's
            // own setter and fields the edit leaves alone keep their values.
            auto s = processor.arpSlotBank().slot (i);
            edit (s);
            processor.arpSlotBank().setSlotParams (i, s);
            panel.timerCallback();
        }

        // Copies the slots out, so that a state taken before an action can be compared by value
        // with the state after it.
        std::vector<ArpAdv::SlotParams> slots() const
        {
            return { processor.arpSlotBank().bank().slots.begin(), processor.arpSlotBank().bank().slots.end() };
        }

        // Must stay declared before the panel: the panel is constructed with a reference to it,
        // and members are destroyed in reverse order.
        TavrinAudioProcessor processor;
        ArpPanel panel { processor };
    };

    juce::DragAndDropTarget::SourceDetails modDrag (const juce::String& text)
    {
        // The text is the whole message here. There is no source component and the position is
        // zero, so a target has to decide from the description alone.
        return { juce::var (text), nullptr, {} };
    }

    /** Press, drag by (dx, dy) and release on a component, from p. */
    void dragOn (juce::Component& c, juce::Point<float> p, float dx, float dy)
    {
        GuiTest::drag (c, p, p.translated (dx, dy));
    }
}

//==============================================================================
TEST_F (ArpPanelRig, RefreshShowsTheSlotAndWritesNothingBack)
{
    EXPECT_EQ (panel.bankBox->text, "") << "\"Init\" shows an empty box";
    EXPECT_EQ (panel.shapeBox->text, "Up");
    EXPECT_FALSE (panel.editPatternToggle->isVisible());

    // BPM without TRIP and DOT: nine straight rows, 1/16 the default.
    EXPECT_EQ (panel.rateKnob->getMaximum(), 8.0);
    // The knob holds a position in the list of allowed rows, not a rate: nine rows give positions
    // 0 to 8, and 1/16 sits at position 4.
    EXPECT_EQ (panel.rateKnob->getValue(), 4.0);
    EXPECT_EQ (panel.rateKnob->getDoubleClickReturnValue(), 4.0);
    EXPECT_EQ (panel.rateField->shownText(), "1/16");
    EXPECT_TRUE (panel.tripToggle->isEnabled());
    EXPECT_EQ (panel.launchQuantField->shownText(), "1/16");
    EXPECT_EQ (panel.repeatsField->shownText(), "inf");
    EXPECT_EQ (panel.repeatsKnob->getValue(), 33.0) << "repeats 0 shows as 33";
    EXPECT_EQ (panel.midiOutBox.getText(), "Off");

    // Kept from before the edit for the inequality below, which proves that the edit really
    // changed the bank and the equality checks compare something.
    const auto bank = slots();
    setSlot (0, [] (auto& s) { s.bpm = false; s.hz = 25.0f; s.repeats = 5; s.chance = 0.25f; s.pre = true; });
    const auto afterEdit = slots();
    // Checked beside the slots because writing back equal values would leave the slots the same
    // and could still raise the version.
    const auto versionAfterEdit = processor.arpSlotBank().version();
    panel.refresh();
    panel.refresh();
    EXPECT_EQ (slots(), afterEdit) << "a refresh writes nothing back";
    EXPECT_EQ (processor.arpSlotBank().version(), versionAfterEdit) << "a refresh never raises the version";
    EXPECT_NE (bank, afterEdit);

    // The star marks a bank that was edited. Before the edit the same bank showed an empty box.
    EXPECT_EQ (panel.bankBox->text, "Init*");
    EXPECT_FALSE (panel.tripToggle->isEnabled());
    EXPECT_FALSE (panel.dotToggle->isEnabled());
    // In HZ mode the same knob changes its scale from row positions to hertz, so range and
    // double-click value both have to be replaced along with the value.
    EXPECT_EQ (panel.rateKnob->getMinimum(), 1.0);
    EXPECT_EQ (panel.rateKnob->getMaximum(), 10000.0);
    EXPECT_EQ (panel.rateKnob->getDoubleClickReturnValue(), 10.0);
    EXPECT_NEAR (panel.rateField->getValue(), 25.0, 1e-9);
    // The field holds hertz but shows the step time: 1000 / 25 = 40 ms.
    EXPECT_EQ (panel.rateField->shownText(), "40.0 ms");
    EXPECT_EQ (panel.repeatsField->shownText(), "5");
    // The stored 0.25 is shown as a percentage, and the suffix comes from the slot's pre flag.
    // Knob and field have to agree on the text.
    EXPECT_EQ (panel.chanceField->shownText(), "25 Pre");
    EXPECT_EQ (panel.chanceKnob->getTextFromValue (panel.chanceKnob->getValue()), "25 Pre");
    EXPECT_FALSE (panel.unitPair->bpm);
}

TEST_F (ArpPanelRig, VelocityOffDimsItsControlsAndTheRetriggerRateFollowsItsCheck)
{
    // Velocity is off in a new slot. That only fades these three controls to half alpha, while the
    // retrigger rate field is truly disabled by its own check.
    EXPECT_NEAR (panel.decayKnob->getAlpha(), 0.5f, 0.01);
    EXPECT_NEAR (panel.targetKnob->getAlpha(), 0.5f, 0.01);
    EXPECT_NEAR (panel.velRetrigCheck->getAlpha(), 0.5f, 0.01);
    EXPECT_TRUE (panel.decayKnob->isEnabled()) << "dimmed, still usable";
    EXPECT_FALSE (panel.retrigRateField->isEnabled());

    // The value must arrive although velocity is still off, so a user can set the decay before
    // switching it on.
    panel.decayKnob->setValue (0.8, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.arpSlotBank().slot (0).velDecay, 0.8f);

    // The two flags drive different controls: velOn restores the alpha, rtRate enables the
    // retrigger rate field.
    setSlot (0, [] (auto& s) { s.velOn = true; s.rtRate = true; });
    EXPECT_NEAR (panel.decayKnob->getAlpha(), 1.0f, 0.01);
    EXPECT_TRUE (panel.retrigRateField->isEnabled());
}

TEST_F (ArpPanelRig, EditsReachTheSelectedSlotOrAllTwelve)
{
    // The panel learns of the new selection on its tick, which has to come before the edits below
    // so that they are aimed at slot 3.
    processor.arpSlotBank().selectSlot (3);
    panel.timerCallback();
    const auto before = slots();

    // One slot without EDIT ALL or Alt.
    panel.gateField->setValue (1.5, juce::sendNotificationSync);
    for (int i = 0; i < 12; ++i)
        EXPECT_FLOAT_EQ (processor.arpSlotBank().slot (i).gate, i == 3 ? 1.5f : before[(size_t) i].gate) << i;
    // A gate of 1.5 reads as a percentage, so the field shows 150.
    EXPECT_EQ (panel.gateField->shownText(), "150");

    // Alt pressed mid-drag spreads the following values; released, they go to slot 3 alone.
    panel.shiftField->setValue (2, juce::sendNotificationSync);
    {
        // Lives for this one write. The closing brace releases Alt before the next value is set,
        // which is how a key let go in mid-drag is imitated.
        const ScopedAlt alt;
        panel.shiftField->setValue (5, juce::sendNotificationSync);
    }
    panel.shiftField->setValue (7, juce::sendNotificationSync);
    // The three writes were 2 to slot 3, 5 to all twelve and 7 to slot 3. The other slots
    // therefore end at 5, and slot 3 at 7.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (processor.arpSlotBank().slot (i).shift, i == 3 ? 7 : 5) << i;

    // EDIT ALL: the unit goes everywhere, each slot keeps its own Hz.
    setSlot (5, [] (auto& s) { s.hz = 123.0f; });
    // The state is set silently and the handler then called by hand, so it runs once and finds the
    // toggle already in its new state.
    panel.editAllToggle->setToggleState (true, juce::dontSendNotification);
    panel.editAllToggle->onClick();
    EXPECT_TRUE (processor.arpSlotBank().editAll());
    panel.unitPair->onPick (false);
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE (processor.arpSlotBank().slot (i).bpm) << i;
    EXPECT_FLOAT_EQ (processor.arpSlotBank().slot (5).hz, 123.0f);
    // Slot 3 is the selected one and still has the default 10 Hz. Had the pick spread the shown
    // rate as well as the unit, slot 5 would have lost its 123 Hz.
    EXPECT_FLOAT_EQ (processor.arpSlotBank().slot (3).hz, 10.0f);
    panel.unitPair->onPick (true);
}

TEST_F (ArpPanelRig, RatePositionsNameEachSlotsOwnRowAndTripSnaps)
{
    processor.arpSlotBank().setEditAll (true);
    setSlot (7, [] (auto& s) { s.trip = true; });
    // Position 6 is looked up in each slot's own list of allowed rows. Slot 0 takes the straight
    // row there and slot 7 the triplet row, so one knob move stores two different rates.
    panel.rateKnob->setValue (6, juce::sendNotificationSync);
    EXPECT_EQ (processor.arpSlotBank().slot (0).rate, ArpAdv::allowedRateAt (6, false, false));
    EXPECT_EQ (processor.arpSlotBank().slot (7).rate, ArpAdv::allowedRateAt (6, true, false));
    // Guards the two checks above: if both lists gave the same row, they would also pass with a
    // single rate copied to all slots.
    EXPECT_NE (processor.arpSlotBank().slot (0).rate, processor.arpSlotBank().slot (7).rate);

    // A triplet row snaps to the nearest straight one when TRIP goes off.
    processor.arpSlotBank().setEditAll (false);
    // Selection and tick come first because the TRIP handler works on the selected slot, and with
    // EDIT ALL off on that slot alone.
    processor.arpSlotBank().selectSlot (7);
    panel.timerCallback();
    const int triplet = ArpAdv::allowedRateAt (1, true, false);
    // If the starting rate were straight already, switching TRIP off would have nothing to snap.
    ASSERT_EQ (ArpAdv::rateKind (triplet), ArpAdv::rateTriplet);
    setSlot (7, [triplet] (auto& s) { s.rate = triplet; });
    panel.tripToggle->setToggleState (false, juce::dontSendNotification);
    panel.tripToggle->onClick();
    EXPECT_FALSE (processor.arpSlotBank().slot (7).trip);
    // Nearness is judged by length in bars: the triplet's length is looked up among the rows
    // allowed with both flags off.
    EXPECT_EQ (processor.arpSlotBank().slot (7).rate, ArpAdv::nearestRate (ArpAdv::rateBars (triplet), false, false));
}

TEST_F (ArpPanelRig, ChancePreMenuCopiesTheSelectedSlotsNewValue)
{
    // Holds an opened menu so the test can read its items and answer it by number; it has to live
    // until the choice has been handled.
    const MenuCatcher catcher;
    // Slot 4 starts with the flag on, unlike the selected slot 0. If the choice flipped each slot
    // instead of copying the new value, slot 4 would end up off.
    setSlot (4, [] (auto& s) { s.pre = true; });
    processor.arpSlotBank().selectSlot (0);
    panel.timerCallback();

    const juce::Point<float> centre = panel.chanceKnob->getLocalBounds().getCentre().toFloat();
    panel.chanceKnob->mouseDown (mouseEvent (*panel.chanceKnob, centre, centre, rightButton()));
    ASSERT_TRUE (MenuCatcher::caught().has_value());
    const auto* pre = findItem (MenuCatcher::caught()->menu, "Pre");
    ASSERT_NE (pre, nullptr);
    // The tick shows the selected slot's state, which is off here although slot 4 has it on.
    EXPECT_FALSE (pre->isTicked);
    EXPECT_NE (findItem (MenuCatcher::caught()->menu, "Mod Source"), nullptr);

    // Alt goes down after the menu has opened, so the spread to all slots has to be decided when
    // the choice is handled. Result 1 is the Pre item.
    const ScopedAlt alt;
    MenuCatcher::caught()->handleResult (1);
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE (processor.arpSlotBank().slot (i).pre) << "all take the selected slot's new value: " << i;
}

//==============================================================================
TEST_F (ArpPanelRig, ModulationDropsAndMarks)
{
    const int rateDest = processor.modMatrix().findDestination ("arpModRate");
    ASSERT_GE (rateDest, 0);

    // The first two controls have no destination and refuse even a valid source. The rate knob has
    // one, but refuses a text with another prefix.
    EXPECT_FALSE (panel.launchQuantField->isInterestedInDragSource (modDrag ("modsrc:12")));
    EXPECT_FALSE (panel.bankBox->isInterestedInDragSource (modDrag ("modsrc:12")));
    EXPECT_FALSE (panel.rateKnob->isInterestedInDragSource (modDrag ("lfo:12")));
    EXPECT_TRUE (panel.rateKnob->isInterestedInDragSource (modDrag ("modsrc:12")));

    panel.rateKnob->itemDragEnter (modDrag ("modsrc:12"));
    EXPECT_TRUE (panel.rateKnob->dragOver);
    // The number behind the prefix becomes the source, the knob supplies the destination, and a
    // new connection starts with amount 0.5.
    panel.rateKnob->itemDropped (modDrag ("modsrc:12"));
    EXPECT_FALSE (panel.rateKnob->dragOver);
    ASSERT_EQ (processor.modMatrix().slots().size(), 1u);
    EXPECT_EQ (processor.modMatrix().slots()[0].source, 12);
    EXPECT_EQ (processor.modMatrix().slots()[0].dest, rateDest);
    EXPECT_FLOAT_EQ (processor.modMatrix().slots()[0].amount, 0.5f);

    // A second connection to the same destination. The widgets hold their own list of marks, so
    // both are refreshed by hand before it is read.
    ASSERT_TRUE (processor.modMatrix().addSlot (3, rateDest, -0.2f));
    panel.rateKnob->refreshModulations();
    panel.rateField->refreshModulations();
    // Two connections exist, but one mark is kept: the one at index 1, whose source is 3.
    ASSERT_EQ (panel.rateKnob->modulations.size(), 1u);
    EXPECT_EQ (panel.rateKnob->modulations[0].slotIndex, 1) << "the newest slot on the destination";
    EXPECT_EQ (panel.rateField->modulations[0].slot.source, 3);
}

TEST_F (ArpPanelRig, DraggingMarksWritesOnlyThatAmount)
{
    const int gateDest = processor.modMatrix().findDestination ("arpModGate");
    // Two connections share the destination, so the test can tell that a drag changes the newer
    // one at index 1 and leaves index 0 at 0.1.
    ASSERT_TRUE (processor.modMatrix().addSlot (1, gateDest, 0.1f));
    ASSERT_TRUE (processor.modMatrix().addSlot (2, gateDest, 0.5f));
    auto& knob = *panel.gateKnob;
    auto& field = *panel.gateField;
    knob.refreshModulations();
    field.refreshModulations();
    // Fixed sizes make the points below predictable: the knob's centre is at (20, 20), and the
    // field's bar lies near its bottom edge at y 16.
    knob.setBounds (0, 0, 40, 40);
    field.setBounds (0, 0, 60, 18);
    const double gate = knob.getValue();

    // Ring: 160 px up from 0.5 ends clamped at 1.0; the knob keeps its value.
    const juce::Point<float> onRing (20.0f, 1.5f);
    // This point is 18.5 px straight above the centre, on the ring. The centre itself is no mark,
    // so a press there is left to the knob.
    ASSERT_TRUE (knob.hitsMark (onRing));
    EXPECT_FALSE (knob.hitsMark ({ 20.0f, 20.0f }));
    dragOn (knob, onRing, 0.0f, -160.0f);
    EXPECT_FLOAT_EQ (processor.modMatrix().slots()[1].amount, 1.0f);
    EXPECT_FLOAT_EQ (processor.modMatrix().slots()[0].amount, 0.1f);
    EXPECT_EQ (knob.getValue(), gate);
    // -1 means that no mark is held. The release has to restore it, or a later drag of the knob
    // could still move the amount.
    EXPECT_EQ (knob.grabbed, -1);

    // Bar: 15 px right on a 60 px field adds 0.5.
    ASSERT_TRUE (processor.modMatrix().setSlotAmount (1, 0.25f));
    field.refreshModulations();
    dragOn (field, { 30.0f, 16.0f }, 15.0f, 0.0f);
    EXPECT_FLOAT_EQ (processor.modMatrix().slots()[1].amount, 0.75f);

    // A slot replaced while its mark is held is left alone (only the amount of the same
    // connection is ever written).
    field.refreshModulations();
    const juce::Point<float> bar (30.0f, 16.0f);
    // Press, move and release are sent one by one here, because the connection has to change
    // between the press and the move.
    field.mouseDown (mouseEvent (field, bar, bar));
    Mod::Slot replaced;
    replaced.source = 9;
    replaced.dest = gateDest;
    replaced.amount = -0.3f;
    replaced.curve = 0.5f;
    // Same index and destination but another source, so the index alone cannot tell the drag that
    // its connection is gone.
    ASSERT_TRUE (processor.modMatrix().setSlot (1, replaced));
    field.mouseDrag (mouseEvent (field, bar.translated (15.0f, 0.0f), bar));
    field.mouseUp (mouseEvent (field, bar.translated (15.0f, 0.0f), bar));
    EXPECT_EQ (processor.modMatrix().slots()[1].source, 9);
    EXPECT_FLOAT_EQ (processor.modMatrix().slots()[1].amount, -0.3f);
    EXPECT_FLOAT_EQ (processor.modMatrix().slots()[1].curve, 0.5f);

    // A live slot gets its amount only: a field changed elsewhere meanwhile survives.
    field.refreshModulations();
    field.mouseDown (mouseEvent (field, bar, bar));
    // Source and destination stay as they are, so this still counts as the held connection and the
    // drag goes on.
    auto edited = processor.modMatrix().slots()[1];
    edited.curve = -0.25f;
    ASSERT_TRUE (processor.modMatrix().setSlot (1, edited));
    field.mouseDrag (mouseEvent (field, bar.translated (-15.0f, 0.0f), bar));
    field.mouseUp (mouseEvent (field, bar.translated (-15.0f, 0.0f), bar));
    // The drag starts from -0.3, and 15 px to the left take off 0.5, giving -0.8. The curve set
    // during the hold shows that no copy of the slot from the press was written back.
    EXPECT_FLOAT_EQ (processor.modMatrix().slots()[1].amount, -0.8f);
    EXPECT_FLOAT_EQ (processor.modMatrix().slots()[1].curve, -0.25f);
}

TEST_F (ArpPanelRig, MenuBoxBarAndRightClicks)
{
    const MenuCatcher catcher;
    const int shapeDest = processor.modMatrix().findDestination ("arpModShape");
    ASSERT_TRUE (processor.modMatrix().addSlot (5, shapeDest, 0.4f));
    auto& box = *panel.shapeBox;
    box.refreshModulations();
    int clicks = 0;
    // Replaces the box's own click handler with a counter, so a click that gets through is noticed
    // directly.
    box.onClick = [&clicks] { ++clicks; };

    const juce::Point<float> bar ((float) box.getWidth() / 2.0f, (float) box.getHeight() - 2.0f);
    // A left press 2 px above the bottom edge, in the middle of the box, belongs to the bar and
    // must not count as a click.
    box.mouseDown (mouseEvent (box, bar, bar));
    box.mouseUp (mouseEvent (box, bar, bar));
    EXPECT_EQ (clicks, 0) << "a press on the bar opens no menu";
    EXPECT_FALSE (MenuCatcher::caught().has_value());

    // Right-clicks open the modulation menu, titled with the destination.
    box.mouseDown (mouseEvent (box, bar, bar, rightButton()));
    ASSERT_TRUE (MenuCatcher::caught().has_value());
    EXPECT_EQ (findItem (MenuCatcher::caught()->menu, "Pre"), nullptr);
    EXPECT_EQ (findItem (MenuCatcher::caught()->menu, "Reset Control"), nullptr);
    // The caught menu stays until it is cleared. Without this the next check would pass on the old
    // one.
    MenuCatcher::caught().reset();

    panel.rangeField->mouseDown (mouseEvent (*panel.rangeField, { 5, 5 }, { 5, 5 }, rightButton()));
    EXPECT_TRUE (MenuCatcher::caught().has_value());
    MenuCatcher::caught().reset();

    // No destination: a right-click is left to the control.
    panel.launchQuantField->mouseDown (mouseEvent (*panel.launchQuantField, { 5, 5 }, { 5, 5 }, rightButton()));
    EXPECT_FALSE (MenuCatcher::caught().has_value());
}

//==============================================================================
TEST_F (ArpPanelRig, PatternPencilAndGateHandOff)
{
    // Stands for the editor's real state. The panel asks for it through the hook below, so
    // changing this variable imitates an editor that opens or closes by itself.
    bool editorShown = false;
    std::vector<bool> editCalls, gateCalls;
    panel.onEditPattern = [&] (bool show) { editCalls.push_back (show); };
    panel.isPatternEditorShown = [&] { return editorShown; };
    panel.onGateHeld = [&] (bool held) { gateCalls.push_back (held); };

    setSlot (0, [] (auto& s) { s.shape = ArpAdv::patternMode; });
    EXPECT_TRUE (panel.editPatternToggle->isVisible());
    EXPECT_EQ (panel.shapeBox->text, "Pattern");
    // In Pattern the rate is a speed factor: the default row, shown as 1/16 for other shapes,
    // reads 1x.
    EXPECT_EQ (panel.rateField->shownText(), "1x");

    // The pencil asks; an editor that declines turns it off on the next tick.
    panel.editPatternToggle->setToggleState (true, juce::dontSendNotification);
    panel.editPatternToggle->onClick();
    EXPECT_EQ (editCalls, std::vector<bool> { true });
    // The variable is still false, as if the request had been declined, and the tick brings the
    // toggle back in line with it.
    panel.timerCallback();
    EXPECT_FALSE (panel.editPatternToggle->getToggleState());

    editorShown = true;
    panel.timerCallback();
    EXPECT_TRUE (panel.editPatternToggle->getToggleState());

    // Leaving Pattern while the editor shows closes it and hides the pencil.
    panel.stepShape (false, 1);
    panel.timerCallback();
    EXPECT_EQ (processor.arpSlotBank().slot (0).shape, 0);
    EXPECT_FALSE (panel.editPatternToggle->isVisible());
    // The list covers the whole test: true from the pencil, false from leaving Pattern. The toggle
    // turned on by the editor's own state added no call.
    EXPECT_EQ (editCalls, (std::vector<bool> { true, false }));

    // GATE held and let go, on the knob and on the field.
    auto& knob = *panel.gateKnob;
    const auto c = knob.getLocalBounds().getCentre().toFloat();
    dragOn (knob, c, 0.0f, -10.0f);
    auto& field = *panel.gateField;
    const auto f = field.getLocalBounds().getCentre().toFloat();
    dragOn (field, f, 0.0f, -10.0f);
    // Each drag reports true on the press and false on the release, so knob and field give two
    // pairs in order.
    EXPECT_EQ (gateCalls, (std::vector<bool> { true, false, true, false }));
}

TEST_F (ArpPanelRig, ShapeStepsCycleInMenuOrder)
{
    // The cycle runs 0 to 17, then Pattern, then 0 again. The first argument chooses between shape
    // (false) and range shape (true).
    panel.stepShape (false, -1);
    EXPECT_EQ (processor.arpSlotBank().slot (0).shape, ArpAdv::patternMode) << "before Up comes Pattern";
    panel.stepShape (false, -1);
    EXPECT_EQ (processor.arpSlotBank().slot (0).shape, 17);
    panel.stepShape (false, 1);
    panel.stepShape (false, 1);
    EXPECT_EQ (processor.arpSlotBank().slot (0).shape, 0);
    // One step back on the range shape lands on 17, not on Pattern, which belongs to the first
    // cycle alone.
    panel.stepShape (true, -1);
    EXPECT_EQ (processor.arpSlotBank().slot (0).rshape, 17);
    panel.timerCallback();
    EXPECT_EQ (panel.rangeShapeBox->text, "Rand Once");
}

TEST_F (ArpPanelRig, PaintsEveryThemeAndLaysOutInsideThePanel)
{
    const int rateDest = processor.modMatrix().findDestination ("arpModRate");
    // Adds a live connection so that the ring on the knob and the bar on the field are painted
    // too.
    ASSERT_TRUE (processor.modMatrix().addSlot (12, rateDest, 0.6f));
    for (auto* hook : { static_cast<ArpModHook*> (panel.rateKnob.get()), static_cast<ArpModHook*> (panel.rateField.get()) })
        hook->refreshModulations();

    for (auto* child : panel.getChildren())
    {
        // Hidden children, such as the pencil outside Pattern, take no part in the bounds check.
        if (child->isVisible())
        {
            EXPECT_TRUE (panel.getLocalBounds().contains (child->getBounds())) << child->getName();
        }
    }

    EXPECT_EQ (panel.sections[0].getY(), 6);
    EXPECT_EQ (panel.cellArea.getHeight(), 88);
    EXPECT_LE (panel.midiOutBox.getWidth(), 130);

    // In every theme each section's title stands centred in the gap of its rule, and the rule
    // runs on either side of it.
    const char* const titles[] { "GLOBAL", "PATTERN", "TRANSPOSE", "PLAYBACK", "RETRIGGER" };
    const juce::Font titleFont (10.5f, juce::Font::bold);
    // The sum of three channels runs from 0 to 3, so the thresholds 0.6 and 0.05 below are on that
    // scale.
    const auto brightness = [] (juce::Colour c) { return c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue(); };
    for (int t = 0; t < numThemes; ++t)
    {
        const ScopedTheme theme (t);
        // Passes the new theme on to the panel and its children before the picture is taken.
        panel.sendLookAndFeelChange();
        const auto image = GuiTest::paintToImage (panel);
        // Pixels must match panel coordinates one to one, because the section bounds are used
        // below to address pixels.
        ASSERT_EQ (image.getWidth(), 1180);

        for (size_t i = 0; i < std::size (titles); ++i)
        {
            const auto r = panel.sections[i];
            juce::GlyphArrangement glyphs;
            // Laid out in practically unlimited width so that the title is not shortened, then
            // centred in the top 16 px of its section to find where the ink should be.
            glyphs.addCurtailedLineOfText (titleFont, titles[i], 0.0f, 0.0f, 1.0e6f, false);
            glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), (float) r.getX(), (float) r.getY(), (float) r.getWidth(), 16.0f,
                                  juce::Justification::centred);
            const auto expected = glyphs.getBoundingBox (0, -1, true);
            // The title's width plus 8 px on each side. A title 40 px wide gives a gap of 56,
            // reaching 28 px to either side of the middle.
            const auto gap = juce::roundToInt (expected.getWidth()) + 16;
            const auto left = r.getX() + r.getWidth() / 2 - gap / 2, right = r.getX() + r.getWidth() / 2 + gap / 2;
            // The background is sampled inside the gap, one pixel below the section's top, so the
            // ink threshold adapts to each theme.
            const auto ground = brightness (image.getPixelAt (r.getCentreX(), r.getY() + 1));

            juce::Rectangle<int> ink;
            // Grows a box around all clearly brighter pixels. The scan stays within the gap, so
            // the rule on either side is not taken for text.
            for (int y = r.getY(); y < r.getY() + 16; ++y)
                for (int x = left; x < right; ++x)
                    if (brightness (image.getPixelAt (x, y)) > ground + 0.6f)
                        ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });

            const auto what = juce::String (titles[i]) + " t" + juce::String (t) + ": ink " + ink.toString() + " text " + expected.toString();
            EXPECT_FALSE (ink.isEmpty()) << what;
            // Smoothed edges may spill 1.5 px over the computed box. The width check allows 4 px
            // less, since faint edge pixels stay under the threshold.
            EXPECT_TRUE (expected.expanded (1.5f).contains (ink.toFloat())) << what;
            EXPECT_GE ((float) ink.getWidth(), expected.getWidth() - 4.0f) << what;
            // The rule is looked for at 8 px below the section's top and compared with the ground
            // 3 px lower, once left of the gap and once right of it.
            for (const auto x : { r.getX() + 8, right + 4 })
                EXPECT_GT (brightness (image.getPixelAt (x, r.getY() + 8)), brightness (image.getPixelAt (x, r.getY() + 11)) + 0.05f)
                    << what << " rule at " << x;
        }

        // Pictures are written when the variable names a folder; otherwise the test leaves no
        // files.
        if (const auto dir = juce::SystemStats::getEnvironmentVariable ("TAVRIN_TEST_PNG", {}); dir.isNotEmpty())
            GuiTest::savePng (image, juce::File (dir).getChildFile ("arp-panel-t" + juce::String (t) + ".png"));
    }
}

TEST_F (ArpPanelRig, MidiOutChosenOnTheClipPageShowsAtTheNextFrame)
{
    // Page and panel know each other only through the shared processor, so the choice has to
    // travel through it and appear on the panel's tick.
    ClipPage clipPage (processor, false);
    clipPage.setMidiOut (2);
    panel.timerCallback();
    EXPECT_EQ (panel.midiOutBox.getText(), "On");
}

} // namespace arpPanelTest
