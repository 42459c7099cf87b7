/*
 * Exercises Knob against a real processor, covering its layout, its modulation bar, its menu and
 * its painting. Drops and bar drags write to the processor's modulation matrix, and
 * refreshModulations then brings the knob's own list, caption and layout in line with it. Tests
 * that change the matrix directly must therefore refresh before they press the bar. Engine values
 * take another path: a test stores them in the engine monitor and calls timerCallback by hand in
 * place of a frame.
 */
#include "engine/EngineMonitor.h"
#include "plugin/mod/ModMatrixState.h"
#include "plugin/settings/MidiMapState.h"
#include "ui/widgets/Knob.h"
#include "ui/widgets/EditorModSources.h"
#include "ui/widgets/WidgetTestSupport.h"
#include "ui/look/ThemeTestSupport.h"
#include "ui/look/TavrinLookAndFeel.h"

namespace knobTest
{

namespace
{
    // Only the description text matters to these tests; the source component is null and the
    // position is left at the origin.
    juce::DragAndDropTarget::SourceDetails drag (const juce::String& text)
    {
        return { juce::var (text), nullptr, {} };
    }

    struct KnobTest : WidgetFixture
    {
        // The pixel figures in the tests rest on this 80 by 90 size, for example a 15 px caption
        // above a 75 px dial.
        std::unique_ptr<Knob> makeKnob (const char* id = "fltCutoff")
        {
            auto k = std::make_unique<Knob> (*processor, id, "CUTOFF", juce::Colours::orange);
            k->setBounds (0, 0, 80, 90);
            return k;
        }

        /** Drops source s on the knob, then refreshes it as the editor's poll would. */
        void drop (Knob& k, int s)
        {
            k.itemDropped (drag ("modsrc:" + juce::String (s)));
            k.refreshModulations();
        }

        // Needs a knob that already shows a slot, because the bar has an area only then; the
        // callers add a slot and refresh first.
        static juce::Point<float> barCentre (const Knob& k) { return k.modBarArea.toFloat().getCentre(); }

        /** Presses the bar, drags it by dx and releases. */
        static void dragBar (Knob& k, float dx, bool shift = false)
        {
            // Taken once and passed as the press point of all three events, so dx is measured from
            // the press even if the layout shifts during the gesture.
            const auto from = barCentre (k);
            const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                  | (shift ? juce::ModifierKeys::shiftModifier : 0));
            k.mouseDown (mouseEvent (k, from, from, mods));
            k.mouseDrag (mouseEvent (k, from.translated (dx, 0.0f), from, mods));
            k.mouseUp (mouseEvent (k, from.translated (dx, 0.0f), from, mods));
        }
    };
}

TEST_F (KnobTest, BuildsBoundAndIdle)
{
    const ScopedPrefs prefs ({});
    auto k = makeKnob();
    auto* cutoff = processor->apvts.getParameter ("fltCutoff");

    EXPECT_EQ (k->destIndex, dest ("fltCutoff"));
    EXPECT_EQ (k->label.getText(), "CUTOFF");
    EXPECT_FALSE (k->registered) << "an unmodulated knob does not tick";
    // The default is kept as a slider property in the parameter's own units, snapped to a legal
    // step, while JUCE's built-in double-click return stays off.
    EXPECT_DOUBLE_EQ ((double) k->slider.getProperties()["dcDefault"],
                      (double) cutoff->getNormalisableRange().snapToLegalValue (cutoff->convertFrom0to1 (cutoff->getDefaultValue())));
    EXPECT_FALSE (k->slider.isDoubleClickReturnEnabled());
    EXPECT_EQ (k->label.getBounds(), juce::Rectangle<int> (0, 0, 80, 15));
    EXPECT_EQ (k->slider.getBounds(), juce::Rectangle<int> (0, 15, 80, 75));

    // The index counts from zero, so macro3 gives 2. Macro knobs tick even without modulation,
    // since the engine can override their value at any time.
    Knob macro (*processor, "macro3", "M3", juce::Colours::pink);
    EXPECT_EQ (macro.macroIndex, 2);
    EXPECT_TRUE (macro.registered);

    // An unknown parameter still gives a usable component, but with no destination it refuses
    // source drags.
    Knob none (*processor, "noSuchParameter", "X", juce::Colours::red);
    EXPECT_EQ (none.destIndex, -1);
    EXPECT_FALSE (none.isInterestedInDragSource (drag ("modsrc:1")));
}

TEST_F (KnobTest, DropsAddSlotsAtHalfThenZeroDepth)
{
    auto k = makeKnob();
    EXPECT_TRUE (k->isInterestedInDragSource (drag ("modsrc:0")));
    EXPECT_FALSE (k->isInterestedInDragSource (drag ("ModSrc:0")));

    k->itemDragEnter (drag ("modsrc:0"));
    EXPECT_TRUE (k->dragHover);
    drop (*k, 0);
    EXPECT_FALSE (k->dragHover);
    ASSERT_EQ (processor->modMatrix().slots().size(), 1u);
    // The first source on a knob enters at half depth, so the drop has an effect straight away.
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[0].amount, 0.5f);
    EXPECT_EQ (k->label.getText(), "LFO 1 50%");
    EXPECT_GT (k->labelHoldUntil, juce::Time::getMillisecondCounter() + 1500);
    EXPECT_TRUE (k->registered);
    ASSERT_EQ (k->mods.size(), 1u);
    EXPECT_FALSE (k->modBarArea.isEmpty());
    // The bar takes 9 px of height, which pushes the dial down from 15 to 24.
    EXPECT_EQ (k->slider.getY(), 15 + 9);

    drop (*k, 16);
    ASSERT_EQ (processor->modMatrix().slots().size(), 2u);
    // A further source enters at zero depth, so it changes nothing until its bar is dragged.
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[1].amount, 0.0f);
    EXPECT_EQ (k->mods[0].slot.source, 16) << "the knob shows the later slot";

    // The drop message ends with the first frame after its hold.
    k->labelHoldUntil = juce::Time::getMillisecondCounter() - 10;
    k->timerCallback();
    EXPECT_EQ (k->label.getText(), "CUTOFF");
    EXPECT_EQ (k->labelHoldUntil, 0u);
}

TEST_F (KnobTest, DroppingAnEarlierSourceMovesItsSlotToTheEnd)
{
    auto k = makeKnob();
    addSlot (3, "fltCutoff", -0.4f);
    // The slot is edited as a copy and written back with setSlot, so the drop below has a
    // non-default polarity and curve to preserve.
    auto first = processor->modMatrix().slots()[0];
    first.bipolar = true;
    first.curve = 0.6f;
    ASSERT_TRUE (processor->modMatrix().setSlot (0, first));
    addSlot (5, "fltCutoff", 0.2f);
    addSlot (6, "fltReso", 0.2f);

    // Source 3 is already connected, so the drop adds no second slot. The order 3, 5, 6 becomes 5,
    // 6, 3 with the settings kept, and source 3 becomes the one the knob shows.
    drop (*k, 3);
    ASSERT_EQ (processor->modMatrix().slots().size(), 3u);
    const auto& moved = processor->modMatrix().slots().back();
    EXPECT_EQ (moved.source, 3);
    EXPECT_FLOAT_EQ (moved.amount, -0.4f);
    EXPECT_TRUE (moved.bipolar);
    EXPECT_FLOAT_EQ (moved.curve, 0.6f);
    EXPECT_EQ (k->mods[0].slot.source, 3);
    EXPECT_EQ (k->label.getText(), "LFO 4 -40%");
}

TEST_F (KnobTest, RefusedDropsAddNothing)
{
    Knob macro (*processor, "macro1", "M1", juce::Colours::pink);
    // Source 36 is Macro 1 itself, so this drop would connect the macro to its own knob.
    drop (macro, 36);
    EXPECT_TRUE (processor->modMatrix().slots().empty());
    EXPECT_EQ (macro.label.getText(), "M1 50%") << "the caption still shows the proposed amount";

    // Fills the matrix to its limit of 32 with distinct pairs: i = 0 to 29 go to destination 100,
    // while 30 and 31 reuse sources 0 and 1 on destination 101.
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE (processor->modMatrix().addSlot (i % 30, i / 30 + 100, 0.1f));
    auto k = makeKnob();
    drop (*k, 40);
    EXPECT_EQ (processor->modMatrix().slots().size(), 32u);
    EXPECT_TRUE (k->mods.empty());
}

TEST_F (KnobTest, DraggingTheBarSetsTheAmount)
{
    struct Case { float start; float dx; bool shift; float expected; };
    // 150 px of travel is worth a full depth of 1, and Shift cuts that to a quarter. The result is
    // limited to 1 and rounded to hundredths: 0.5 - 100 / 150 is -0.1667, stored as -0.17.
    const Case cases[] = { { 0.0f, 150.0f, false, 1.0f }, { 0.0f, 300.0f, false, 1.0f },
                           { 0.0f, 150.0f, true, 0.25f }, { 0.5f, -100.0f, false, -0.17f } };

    auto k = makeKnob();
    addSlot (0, "fltCutoff", 0.0f);
    k->refreshModulations();

    for (const auto& c : cases)
    {
        processor->modMatrix().setSlotAmount (0, c.start);
        // The knob holds its own copy of the slot, so it must take in the new starting amount
        // before the drag.
        k->refreshModulations();
        dragBar (*k, c.dx, c.shift);
        EXPECT_FLOAT_EQ (processor->modMatrix().slots()[0].amount, c.expected) << c.start << " " << c.dx;
        EXPECT_EQ (k->draggedBar, -1);
        EXPECT_EQ (k->label.getText(), "CUTOFF");
    }

    const auto bar = barCentre (*k);
    // The last case left -0.17, so 0.5 here can only come from the double-click, which sets the
    // same half depth as a first drop.
    k->mouseDoubleClick (mouseEvent (*k, bar, bar, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[0].amount, 0.5f);

    // Hovering the bar shows the amount.
    k->refreshModulations();
    k->mouseMove (mouseEvent (*k, bar, bar, {}));
    EXPECT_EQ (k->hoveredBar, 0);
    EXPECT_EQ (k->label.getText(), "LFO 1 50%");
    k->mouseExit (mouseEvent (*k, { 1.0f, 80.0f }, { 1.0f, 80.0f }, {}));
    EXPECT_EQ (k->label.getText(), "CUTOFF");
}

TEST_F (KnobTest, TwoSlotsOnlyTheLaterIsEdited)
{
    auto k = makeKnob();
    addSlot (0, "fltCutoff", 0.3f);
    addSlot (1, "fltCutoff", 0.0f);
    k->refreshModulations();
    // 75 px is half of the full travel, so the later slot goes from 0 to 0.5. The earlier one is
    // out of the bar's reach.
    dragBar (*k, 75.0f);
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[0].amount, 0.3f);
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[1].amount, 0.5f);
}

TEST_F (KnobTest, ABarDragAfterTheListChangedWritesNothing)
{
    auto k = makeKnob();
    addSlot (0, "fltCutoff", 0.2f);
    k->refreshModulations();

    const auto from = barCentre (*k);
    k->mouseDown (mouseEvent (*k, from, from));

    // An undo swaps the slot for another connection before the drag moves.
    processor->modMatrix().removeSlot (0);
    addSlot (7, "fltCutoff", 0.9f);
    k->refreshModulations();

    // Slot 0 exists again but has another source, so the index alone is not enough to identify
    // what was pressed. Writing anyway would give 0.2 + 0.4 = 0.6 from the old amount, or 1 from
    // the new one after limiting; 0.9 shows that the drag was dropped.
    k->mouseDrag (mouseEvent (*k, from.translated (60.0f, 0.0f), from));
    ASSERT_EQ (processor->modMatrix().slots().size(), 1u);
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[0].amount, 0.9f);
}

TEST_F (KnobTest, RightClicksOnCaptionBarAndDialOpenTheMenu)
{
    const MenuCatcher catcher;
    auto k = makeKnob();
    addSlot (0, "fltCutoff", 0.3f);
    k->refreshModulations();

    const juce::Point<float> caption (40.0f, 5.0f), dial (40.0f, 30.0f);
    const auto bar = barCentre (*k);

    // The third event names the slider as its component but is handed to the knob, the way a mouse
    // listener receives it, so its point is in the slider's coordinates.
    for (auto [component, point] : { std::pair<juce::Component*, juce::Point<float>> { k.get(), caption },
                                     { k.get(), bar }, { &k->slider, dial } })
    {
        // Cleared for each point, or a menu caught at the previous one would satisfy the check.
        MenuCatcher::caught().reset();
        k->mouseDown (mouseEvent (*component, point, point, rightButton()));
        ASSERT_TRUE (MenuCatcher::caught().has_value());
        EXPECT_NE (findItem (MenuCatcher::caught()->menu, "Remove Modulator"), nullptr);
    }

    // Answers the menu caught last, from the dial. The base id alone stands for the knob's only
    // slot, which is removed.
    MenuCatcher::caught()->handleResult (ModMenu::removeBase);
    EXPECT_TRUE (processor->modMatrix().slots().empty());
}

TEST_F (KnobTest, CompactFormAndCaptionColours)
{
    auto k = makeKnob();
    // The compact form lowers the caption from 15 to 12 px and gives the rest to the dial: 90 - 12
    // = 78.
    k->makeCompact();
    EXPECT_EQ (k->label.getHeight(), 12);
    EXPECT_EQ (k->slider.getBounds(), juce::Rectangle<int> (0, 12, 80, 78));
    EXPECT_EQ (k->slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    const auto dial = k->dialGeometry();
    EXPECT_FLOAT_EQ (dial.radius, 36.0f);

    const ScopedTheme retro (2);
    k->headerStyle = true;
    k->lookAndFeelChanged();
    // Theme 2 gives header captions a dark brown at alpha 0xbf, about 75 percent.
    EXPECT_EQ (k->label.findColour (juce::Label::textColourId), juce::Colour (0xbf1e1612));

    Knob source (*processor, "macro2", "M2", juce::Colours::pink);
    source.setDragSource (37);
    EXPECT_FALSE (source.label.isColourSpecified (juce::Label::textColourId))
        << "on the red panels a source handle's caption takes the theme's caption colour";
    for (const auto theme : { 0, 1, 3 })
    {
        const ScopedTheme other (theme);
        // The caption colour is chosen again in this call, so a theme switch has to be followed by
        // it.
        source.lookAndFeelChanged();
        EXPECT_EQ (source.label.findColour (juce::Label::textColourId), modSourceColour (37)) << theme;
    }
    {
        const ScopedTheme studio (3);
        // Made while theme 3 is active and given no look-and-feel call, which shows that
        // setDragSource applies the colour on its own.
        Knob fresh (*processor, "macro3", "M3", juce::Colours::pink);
        fresh.setDragSource (38);
        EXPECT_EQ (fresh.label.findColour (juce::Label::textColourId), modSourceColour (38)) << "outside theme 2";
    }

    // With neither the header style nor a drag source, the knob sets no caption colour and leaves
    // the choice to the look and feel.
    auto plain = makeKnob();
    plain->lookAndFeelChanged();
    EXPECT_FALSE (plain->label.isColourSpecified (juce::Label::textColourId));
}

TEST_F (KnobTest, MacroKnobsFollowTheOverride)
{
    Knob macro (*processor, "macro1", "M1", juce::Colours::pink);
    auto* parameter = processor->apvts.getParameter ("macro1");

    // The engine reports an override as a normalised value, and a negative number means that there
    // is none. The knob shows 0.75 in the parameter's own units without writing it to the
    // parameter, so host automation and saved state are not touched.
    processor->getEngineMonitor().expression[0].store (0.75f);
    macro.timerCallback();
    EXPECT_TRUE (macro.macroOverridden);
    EXPECT_DOUBLE_EQ (macro.slider.getValue(), (double) parameter->convertFrom0to1 (0.75f));
    EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << "the parameter itself stays";

    processor->getEngineMonitor().expression[0].store (-1.0f);
    macro.timerCallback();
    EXPECT_FALSE (macro.macroOverridden);
    EXPECT_DOUBLE_EQ (macro.slider.getValue(), (double) getParameterValue (processor->apvts, "macro1"));
}

TEST_F (KnobTest, FramesRepaintOnlyWhenTheOffsetMoves)
{
    auto k = makeKnob();
    addSlot (0, "fltCutoff", 0.3f);
    k->refreshModulations();
    auto& monitor = processor->getEngineMonitor();
    const auto d = (size_t) dest ("fltCutoff");

    k->timerCallback();
    EXPECT_FLOAT_EQ (k->lastModOffset, 0.0f);

    monitor.modulationActive.store (true);
    // The change is compared with the offset kept from the last repaint. 0.00005 is under the
    // 0.0001 limit, so lastModOffset stays at 0; 0.2 passes and is stored.
    monitor.destinationValues[d].store (0.00005f);
    k->timerCallback();
    EXPECT_FLOAT_EQ (k->lastModOffset, 0.0f) << "moves below 0.0001 do not repaint";

    monitor.destinationValues[d].store (0.2f);
    k->timerCallback();
    EXPECT_FLOAT_EQ (k->lastModOffset, 0.2f);
}

TEST (KnobArc, SpansOfUnipolarAndBipolarSlots)
{
    struct Case { float amount; bool bipolar; float low, high; };
    // A unipolar depth runs from the value to one side: 0.5 and -0.3 give 0.2 to 0.5, with the
    // lower end first whatever the sign. A bipolar depth reaches the same distance both ways, so
    // 0.2 and -0.2 both give 0.3 to 0.7.
    const Case cases[] = { { 0.3f, false, 0.5f, 0.8f }, { -0.3f, false, 0.2f, 0.5f },
                           { 0.2f, true, 0.3f, 0.7f },  { -0.2f, true, 0.3f, 0.7f } };

    for (const auto& c : cases)
    {
        Mod::Slot slot;
        slot.amount = c.amount;
        slot.bipolar = c.bipolar;
        const auto span = Knob::arcSpan (0.5f, slot);
        EXPECT_FLOAT_EQ (span.getStart(), c.low) << c.amount << " " << c.bipolar;
        EXPECT_FLOAT_EQ (span.getEnd(), c.high) << c.amount << " " << c.bipolar;
    }
}

TEST_F (KnobTest, PaintsArcDotAndLearnRing)
{
    const ScopedTheme theme (0);
    TavrinLookAndFeel lf;
    auto k = makeKnob();
    k->setLookAndFeel (&lf);
    processor->apvts.getParameter ("fltCutoff")->setValueNotifyingHost (0.5f);
    addSlot (0, "fltCutoff", -0.3f);
    auto slot = processor->modMatrix().slots()[0];
    slot.bipolar = true;
    processor->modMatrix().setSlot (0, slot);
    k->refreshModulations();

    const auto plain = k->createComponentSnapshot (k->getLocalBounds(), true, 1.0f);
    const auto dial = k->dialGeometry();
    const auto v = processor->apvts.getParameter ("fltCutoff")->getValue();

    // The arc of a negative bipolar depth reaches below the value as well as above it.
    const auto onArc = [&] (float p)
    {
        // The angle runs clockwise from the top of the dial, hence sine for x and a subtracted
        // cosine for y.
        const auto theta = dial.angleOf (p);
        return juce::Point<int> (juce::roundToInt (dial.cx + std::sin (theta) * (dial.radius + 0.5f)),
                                 juce::roundToInt (dial.cy - std::cos (theta) * (dial.radius + 0.5f)));
    };
    // The depth of 0.3 reaches past both points, which lie 0.25 from the value. The colour limits
    // are loose to allow for blended edges.
    for (const auto p : { v - 0.25f, v + 0.25f })
    {
        const auto pt = onArc (p);
        const auto c = plain.getPixelAt (pt.x, pt.y);
        EXPECT_TRUE (c.getRed() > 180 && c.getBlue() < 140) << p << " " << c.toDisplayString (true);
    }

    processor->getEngineMonitor().modulationActive.store (true);
    // A live offset of 0 puts the dot exactly at the parameter's value, so the angle of v is
    // enough to find it, 3 px inside the dial's edge.
    processor->getEngineMonitor().destinationValues[(size_t) k->destIndex].store (0.0f);
    processor->getMidiMapState().setLearnTarget ("fltCutoff");
    const auto live = k->createComponentSnapshot (k->getLocalBounds(), true, 1.0f);

    const auto theta = dial.angleOf (v);
    const auto dot = juce::Point<int> (juce::roundToInt (dial.cx + std::sin (theta) * (dial.radius - 3.0f)),
                                       juce::roundToInt (dial.cy - std::cos (theta) * (dial.radius - 3.0f)));
    EXPECT_EQ (live.getPixelAt (dot.x, dot.y), juce::Colours::white.withAlpha (1.0f));

    // The learn ring: yellow pixels beyond the dial's edge.
    const auto ring = live.getPixelAt (juce::roundToInt (dial.cx - dial.radius - 3.0f), juce::roundToInt (dial.cy));
    EXPECT_GT (ring.getRed(), 150);
    EXPECT_GT (ring.getGreen(), 100);
    EXPECT_LT (ring.getBlue(), 120);
    processor->getMidiMapState().setLearnTarget ({});
    k->setLookAndFeel (nullptr);
}

TEST_F (KnobTest, EndToEndThroughTheStateChunk)
{
    auto k = makeKnob();
    drop (*k, 0);
    // The drop gives 0.5 and 30 px adds 30 / 150 = 0.2, hence 0.7.
    dragBar (*k, 30.0f);
    ASSERT_EQ (processor->modMatrix().slots().size(), 1u);
    EXPECT_FLOAT_EQ (processor->modMatrix().slots()[0].amount, 0.7f);

    juce::MemoryBlock chunk;
    processor->getStateInformation (chunk);

    TavrinAudioProcessor second;
    second.setStateInformation (chunk.getData(), (int) chunk.getSize());
    const auto mods = second.apvts.state.getChildWithName ("MODS");
    ASSERT_EQ (mods.getNumChildren(), 1);
    EXPECT_EQ ((int) mods.getChild (0).getProperty ("source"), 0);
    // The saved slot names its destination by parameter id, not by index.
    EXPECT_EQ (mods.getChild (0).getProperty ("dest").toString(), "fltCutoff");

    // Built after the state was loaded, the knob has its slot from construction, with no refresh
    // call.
    Knob restored (second, "fltCutoff", "CUTOFF", juce::Colours::orange);
    ASSERT_EQ (restored.mods.size(), 1u);
    EXPECT_EQ (restored.mods[0].slot.source, 0);
    EXPECT_FLOAT_EQ (restored.mods[0].slot.amount, 0.7f);
}

} // namespace knobTest
