/*
 * Checks the mixer's channel strips against the parameters, engine meters and painted pixels they
 * depend on. Tests of bindings, routes, drops and bus loops build a whole page and look strips up
 * by name, while those of painting, the dB scale and layout build single strips of a given kind.
 * Changes go in from both ends: a parameter is set and the control read back, or a control is
 * operated and the parameter read back. Painted results are judged by mean brightness or by colour
 * distance between pixels. Work that finishes on the message loop needs settle() or a running loop
 * before it is checked.
 */
#include "plugin/mod/ModMatrixState.h"
#include "ui/pages/mixer/ChannelStrip.h"

#include "engine/EngineMonitor.h"
#include "ui/pages/mixer/MixerPage.h"
#include "ui/pages/mixer/MixerTestSupport.h"

#include <cmath>

namespace channelStripTest
{

namespace
{
    using Kind = ChannelStrip::Kind;
    using Cell = std::atomic<float>& (*) (EngineMonitor&);

    struct ChannelStripTest : MixerFixture
    {
        std::unique_ptr<MixerPage> makePage()
        {
            auto page = std::make_unique<MixerPage> (processor());
            page->setBounds (0, 0, 1600, 492);
            return page;
        }

        // The index picks the parameter set within the kind: Source 0 follows osc1 and Source 5
        // follows osc3. MAIN and DIRECT have no such set and are built with -1.
        std::unique_ptr<ChannelStrip> makeStrip (Kind kind, int index, int w = 129, int h = 380, juce::Colour c = juce::Colour (0xff36e3d0))
        {
            auto strip = std::make_unique<ChannelStrip> (processor(), kind, index, "STRIP", c);
            strip->setBounds (0, 0, w, h);
            strip->setVisible (true); // as on the page: repaints reach its buffered image
            return strip;
        }

        // Texts come out in item order, which is also the order of the parameter's values: item 0
        // is value 0, while its item id is 1.
        static juce::StringArray items (const juce::ComboBox& box)
        {
            juce::StringArray out;
            for (int i = 0; i < box.getNumItems(); ++i)
                out.add (box.getItemText (i));
            return out;
        }

        // As a member it is in force for the whole test body; it is built after the MixerFixture
        // part and destroyed before it.
        ScopedTheme theme { 3 };
    };

    /** Mean brightness of an area of an image. */
    float brightness (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Right and bottom edges are exclusive, and an empty area gives 0 instead of dividing by
        // zero. Pixels outside the image read as transparent black, so an area that overhangs the
        // image pulls the mean down.
        double sum = 0.0;
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x, ++n)
                sum += image.getPixelAt (x, y).getPerceivedBrightness();
        return n > 0 ? (float) (sum / n) : 0.0f;
    }
}

TEST_F (ChannelStripTest, EveryStripIsBoundToItsOwnParametersAndMeter)
{
    // One row per strip. A null id means the strip must not show that control, so the row tests
    // absence as well as binding. The send entry is only a prefix: "subSend" becomes "subSend1"
    // and "subSend2". The meter cell is reached through a function, because the monitor belongs to
    // the processor of the running test.
    struct Case
    {
        const char* strip;
        const char* power;
        const char* route;
        const char* level;
        const char* pan;
        const char* send;
        float levelValue;
        Cell meterCell;
    };
    // Rows must stay in the page's strip order, since one index walks both lists. The meter cells
    // do not follow that order: SUB comes first but reads source meter 2, and OSC C, the fourth
    // strip, reads source meter 5. Filters and buses are tried at 2.0, which also proves that
    // their faders reach above 1.
    const Case cases[] {
        { "SUB", "subOn", "subRoute", "subLevel", "subPan", "subSend", 0.4f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.sourceMeters[2]; } },
        { "OSC A", "osc1On", "osc1Route", "osc1Level", "osc1Pan", "osc1Send", 0.4f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.sourceMeters[0]; } },
        { "OSC B", "osc2On", "osc2Route", "osc2Level", "osc2Pan", "osc2Send", 0.4f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.sourceMeters[1]; } },
        { "OSC C", "osc3On", "osc3Route", "osc3Level", "osc3Pan", "osc3Send", 0.4f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.sourceMeters[5]; } },
        { "NOISE", "noiseOn", "noiseRoute", "noiseLevel", "noisePan", "noiseSend", 0.4f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.sourceMeters[3]; } },
        { "RING", "ringOn", "ringRoute", "ringLevel", "ringPan", "ringSend", 0.4f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.sourceMeters[4]; } },
        { "FILTER 1", "f1On", "f1Out", "f1Level", "f1Pan", "f1Send", 2.0f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.outputMeters[0]; } },
        { "FILTER 2", "f2On", "f2Out", "f2Level", "f2Pan", "f2Send", 2.0f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.outputMeters[1]; } },
        { "BUS 1", "bus1On", "bus1Out", "bus1Level", "bus1Pan", nullptr, 2.0f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.stageMeters[0]; } },
        { "BUS 2", "bus2On", "bus2Out", "bus2Level", "bus2Pan", nullptr, 2.0f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.stageMeters[1]; } },
        { "MAIN", nullptr, nullptr, "mainVol", nullptr, nullptr, 0.4f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.stageMeters[3]; } },
        { "DIRECT", nullptr, nullptr, "directLevel", nullptr, nullptr, 0.4f, [] (EngineMonitor& m) -> std::atomic<float>& { return m.stageMeters[2]; } },
    };

    auto page = makePage();
    // Stops the test here on a mismatch, as the loop below would otherwise index past the end of
    // the table.
    ASSERT_EQ (page->strips.size(), (int) std::size (cases));

    for (int i = 0; i < page->strips.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.strip);
        auto& s = *page->strips[i];
        EXPECT_EQ (s.name, c.strip);

        set (c.level, c.levelValue);
        EXPECT_NEAR (s.levelFader.getValue(), c.levelValue, 1.0e-4);

        EXPECT_EQ (s.powerToggle.isVisible(), c.power != nullptr);
        EXPECT_EQ (s.routeBox.isVisible(), c.route != nullptr);
        if (c.power != nullptr)
        {
            // Flipping whatever state the parameter starts in guarantees a real change, so a
            // toggle that merely happens to match its default cannot pass.
            const auto was = get (c.power) > 0.5f;
            set (c.power, was ? 0.0f : 1.0f);
            EXPECT_EQ (s.powerToggle.getToggleState(), ! was);
        }
        if (c.route != nullptr)
        {
            set (c.route, 1.0f);
            EXPECT_EQ (s.routeBox.getSelectedItemIndex(), 1);
        }
        // This has to be an assert: the knob is dereferenced below and a strip without pan holds a
        // null pointer.
        ASSERT_EQ (s.panKnob != nullptr, c.pan != nullptr);
        if (c.pan != nullptr)
        {
            EXPECT_EQ (s.panKnob->paramId, c.pan);
        }
        EXPECT_EQ (s.sendKnob1.isVisible(), c.send != nullptr);
        if (c.send != nullptr)
        {
            // Two different values show up knobs that are swapped or both bound to the same send.
            set (juce::String (c.send) + "1", 0.25f);
            set (juce::String (c.send) + "2", 0.75f);
            EXPECT_NEAR (s.sendKnob1.getValue(), 0.25, 1.0e-4);
            EXPECT_NEAR (s.sendKnob2.getValue(), 0.75, 1.0e-4);
        }

        // Writes to the engine's cell directly and reads it back through the meter's source, so no
        // audio has to run. The cell returns to 0 afterwards; a later strip wrongly bound to it
        // would then read 0 instead of its expected 0.5.
        c.meterCell (processor().getEngineMonitor()).store (0.5f);
        EXPECT_FLOAT_EQ (s.meter->source(), 0.5f);
        c.meterCell (processor().getEngineMonitor()).store (0.0f);
    }

    // Controls only some kinds show.
    auto& oscC = *page->strip ("OSC C");
    set ("osc3Mute", 1.0f);
    set ("osc3Solo", 1.0f);
    set ("osc3Env", 0.0f);
    EXPECT_TRUE (oscC.muteButton.getToggleState());
    EXPECT_TRUE (oscC.soloButton.getToggleState());
    EXPECT_FALSE (oscC.envButton.getToggleState());
    EXPECT_EQ (page->strip ("FILTER 2")->mixKnob->paramId, "f2Mix");
    EXPECT_EQ (page->strip ("FILTER 2")->filterPad->filterIndex, 1);
    auto& main = *page->strip ("MAIN");
    set ("limiter", 0.0f);
    EXPECT_FALSE (main.limitButton.getToggleState());
    // MAIN has a second meter with a cell of its own, stage meter 4, which the table above does
    // not cover.
    processor().getEngineMonitor().stageMeters[4].store (0.25f);
    EXPECT_FLOAT_EQ (main.meter2->source(), 0.25f);
    processor().getEngineMonitor().stageMeters[4].store (0.0f);
    for (const auto* name : { "SUB", "FILTER 1", "DIRECT" })
        EXPECT_FALSE (page->strip (name)->fxButton.isVisible()) << name;
    EXPECT_TRUE (page->strip ("BUS 2")->fxButton.isVisible());
    EXPECT_TRUE (main.fxButton.isVisible());
}

// The order matters as much as the names, because the position of an item is the value stored in
// the parameter. Value 0 means GLOBAL FLT for OSC A but MAIN for FILTER 1.
TEST_F (ChannelStripTest, RouteBoxesListTheirParametersChoices)
{
    auto page = makePage();
    EXPECT_EQ (items (page->strip ("OSC A")->routeBox), juce::StringArray ("GLOBAL FLT", "MAIN", "BUS 1", "BUS 2", "DIRECT"));
    EXPECT_EQ (items (page->strip ("FILTER 1")->routeBox),
               juce::StringArray ("MAIN", "GLOBAL FLT", "BUS 1", "BUS 2", "DIRECT", "FILTER 2"));
    // One choice fewer than FILTER 1, whose list has the extra entry FILTER 2.
    EXPECT_EQ (items (page->strip ("FILTER 2")->routeBox).size(), 5);
    EXPECT_EQ (items (page->strip ("BUS 1")->routeBox), juce::StringArray ("MAIN", "DIRECT", "BUS 2"));
    EXPECT_EQ (items (page->strip ("BUS 2")->routeBox), juce::StringArray ("MAIN", "DIRECT", "BUS 1"));

    // Picking an item sets the parameter.
    page->strip ("NOISE")->routeBox.setSelectedId (4, juce::sendNotificationSync);
    touched.insert ("noiseRoute");
    // Item ids count from 1 and parameter values from 0, so picking id 4 stores 3.
    EXPECT_EQ (get ("noiseRoute"), 3.0f);
}

TEST_F (ChannelStripTest, MainFaderRefusesModulationDropsAndDirectTakesThem)
{
    auto page = makePage();
    // The drag is built by hand and handed straight to the fader, so no mouse or drag container
    // takes part. The description string alone says what is being dragged.
    const juce::DragAndDropTarget::SourceDetails drag ("modsrc:3", nullptr, {});
    EXPECT_FALSE (page->strip ("MAIN")->levelFader.isInterestedInDragSource (drag));

    auto& direct = page->strip ("DIRECT")->levelFader;
    ASSERT_TRUE (direct.isInterestedInDragSource (drag));
    direct.itemDropped (drag);
    // The drop is given time to take effect before the slots are copied; the copy is a snapshot
    // and would not follow a later change.
    settle();
    const auto slots = processor().modMatrix().copySlots();
    ASSERT_EQ (slots.size(), 1u);
    EXPECT_EQ (slots[0].dest, processor().modMatrix().findDestination ("directLevel"));
    // The matrix holds the connection, and the fader must also have picked it up in its own list.
    EXPECT_EQ (direct.mods.size(), 1u);

    EXPECT_TRUE (page->strip ("OSC B")->sendKnob2.isInterestedInDragSource (drag));
}

TEST_F (ChannelStripTest, BusesNeverFeedEachOtherBothWays)
{
    auto page = makePage();
    auto& bus1 = *page->strip ("BUS 1");
    // Records host-side events in order, which lets the test check how a value was changed and not
    // just where it ended.
    GuiTest::ParameterRecorder recorder (processor());
    touched.insert ("bus1Out");
    touched.insert ("bus2Out");

    // BUS 2 feeds BUS 1; choosing BUS 2 on BUS 1 sends BUS 2 back to MAIN in one gesture.
    set ("bus2Out", 2.0f);
    // Drops the events caused by the set() above, so that only those from the box remain.
    recorder.clear();
    // Id 3 is value 2, which is BUS 2 in this list. In the BUS 2 box the same value means BUS 1,
    // so both parameters at 2 would form the loop.
    bus1.routeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (get ("bus1Out"), 2.0f);
    EXPECT_EQ (get ("bus2Out"), 0.0f);
    std::vector<GuiTest::ParameterRecorder::Event::Kind> bus2Events;
    for (const auto& e : recorder.events)
        if (e.id == "bus2Out")
            bus2Events.push_back (e.kind);
    using E = GuiTest::ParameterRecorder::Event;
    // Comparing the whole sequence rules out a missing gesture as well as a second write: the host
    // must see exactly one begin, one value and one end.
    EXPECT_EQ (bus2Events, (std::vector<E::Kind> { E::gestureBegin, E::value, E::gestureEnd }));
    EXPECT_EQ (page->strip ("BUS 2")->routeBox.getSelectedId(), 1);

    // BUS 2 to DIRECT is no loop: nothing changes there.
    set ("bus1Out", 0.0f);
    // With bus1Out back at 0 the pick below is a real change; a box that already shows an id sends
    // nothing when it is selected again. Value 1 is DIRECT in both bus lists.
    set ("bus2Out", 1.0f);
    recorder.clear();
    bus1.routeBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (get ("bus2Out"), 1.0f);
    EXPECT_EQ (recorder.count (E::value, "bus2Out"), 0);

    // A loaded state with both loops ends with at most one once the boxes have followed.
    auto state = processor().apvts.copyState();
    // The loop variable is a copy, but a ValueTree copy refers to the same node, so the edit lands
    // in the state itself. Values here are plain, not normalised: 2.0 is the third choice.
    for (auto child : state)
        if (child.hasType ("PARAM") && (child["id"] == "bus1Out" || child["id"] == "bus2Out"))
            child.setProperty ("value", 2.0, nullptr);
    processor().apvts.replaceState (state);
    settle();
    // Either bus may be the one that gives way; only both at 2 together is a failure.
    EXPECT_FALSE (get ("bus1Out") == 2.0f && get ("bus2Out") == 2.0f) << get ("bus1Out") << " " << get ("bus2Out");
}

// The value 0.0015 is 0.15 percent and rounds to 0%, so the digits cannot tell a slightly open
// send from a closed one. The label's brightness has to, and that is what the painted part
// measures.
TEST_F (ChannelStripTest, SendLabelsReadThePercentAndBrightenAboveAThousandth)
{
    EXPECT_EQ (ChannelStrip::sendText (0, 0.35), "B1 35%");
    EXPECT_EQ (ChannelStrip::sendText (1, 0.0015), "B2 0%");

    auto strip = makeStrip (Kind::Source, 0);
    // A band 12 pixels high just under the knob and 6 pixels wider on each side. With the knob at
    // (6, 60) and 40 by 38 in size, it covers x 0 to 52 and y 98 to 110, and leaves the knob
    // itself out of the measurement.
    const auto labelArea = juce::Rectangle<int> (strip->sendKnob1.getX() - 6, strip->sendKnob1.getBottom(),
                                                 strip->sendKnob1.getWidth() + 12, 12);
    const auto paintAt = [&] (float v)
    {
        set ("osc1Send1", v);
        return brightness (GuiTest::paintToImage (*strip), labelArea);
    };
    // Painted in this order on one strip: closed, barely open, closed again. The last picture must
    // match the first, which shows that the label dims again and that the measurement is
    // repeatable.
    const auto zero = paintAt (0.0f), tiny = paintAt (0.0015f), zeroAgain = paintAt (0.0f);
    EXPECT_GT (tiny, zero + 0.01f);
    EXPECT_FLOAT_EQ (zero, zeroAgain);
}

TEST_F (ChannelStripTest, HeaderLampAndVeilFollowThePowerWithin100Ms)
{
    const auto colour = juce::Colour (0xffff6fd8);
    auto strip = makeStrip (Kind::Source, 5, 129, 380, colour);
    set ("osc3On", 1.0f);
    // Runs the poll by hand so that the strip has seen the switched-on state before the reference
    // pictures are taken.
    strip->timerCallback();
    const auto lampOn = GuiTest::paintToImage (*strip).getPixelAt (129 - 15, 10);
    const auto bodyOn = brightness (GuiTest::paintToImage (*strip), { 0, 30, 129, 340 });
    EXPECT_LT (colourDistance (lampOn, colour), 40);

    // Automation switches it off: the strip's poll (on the frames, as if shown) notices and
    // repaints within its period.
    strip->alwaysTick = true;
    // Takes a normalised value, where 0 is off for a switch.
    param ("osc3On").setValueNotifyingHost (0.0f);
    const auto start = juce::Time::getMillisecondCounter();
    // Pumps the message loop in 5 ms slices until the poll has noticed. The one-second limit only
    // keeps a failing test from hanging; the 100 ms in the test's name is checked through the poll
    // period below.
    while (strip->wasOn && juce::Time::getMillisecondCounter() - start < 1000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_FALSE (strip->wasOn);
    EXPECT_DOUBLE_EQ (strip->periodSeconds, 0.1);

    const auto off = GuiTest::paintToImage (*strip);
    EXPECT_GT (colourDistance (off.getPixelAt (129 - 15, 10), colour), 80);
    // The veil must take away at least a quarter of the body's mean brightness, measured below the
    // header so that the lamp does not count.
    EXPECT_LT (brightness (off, { 0, 30, 129, 340 }), bodyOn * 0.75f);

    // MAIN and DIRECT have no switch and are never dimmed.
    auto main = makeStrip (Kind::Main, -1);
    EXPECT_TRUE (main->isOn());
    EXPECT_FALSE (main->powerToggle.isVisible());
}

TEST_F (ChannelStripTest, MainScalePlacesItsMarksThroughTheOutputGainLaw)
{
    // MAIN's fader value is not a plain gain: 0 dB sits near 0.707, and -12 dB must come back from
    // the processor's own law as 10^(-12/20), about 0.251. The +6 mark lands above 1.0, past the
    // fader's end. A source uses the value as gain directly, so -6 dB is 10^(-6/20), about 0.501.
    EXPECT_NEAR (ChannelStrip::markValue (Kind::Main, 0), 0.707, 0.002);
    EXPECT_NEAR (TavrinAudioProcessor::masterGainFor ((float) ChannelStrip::markValue (Kind::Main, -12)), std::pow (10.0, -0.6), 1.0e-4);
    EXPECT_GT (ChannelStrip::markValue (Kind::Main, 6), 1.0);
    EXPECT_NEAR (ChannelStrip::markValue (Kind::Source, -6), 0.501, 0.001);
    EXPECT_EQ (ChannelStrip::scaleMarksDb (Kind::Bus), (std::vector<int> { 12, 6, 0, -12, -36 }));

    // The "0" tick sits at the fader's position of about 0.707, and nothing at the bottom.
    auto main = makeStrip (Kind::Main, -1);
    const auto image = GuiTest::paintToImage (*main);
    const auto& fader = main->levelFader;
    // The slider reports positions relative to itself, so its top is added to get strip
    // coordinates. The sample is taken one pixel inside the scale's left edge.
    const auto tickAt = [&] (double value)
    {
        const auto y = fader.getY() + juce::roundToInt (fader.getPositionOfValue (value));
        return image.getPixelAt (main->scaleArea.getX() + 1, y);
    };
    const auto background = tickAt (0.56); // between the 0 and -6 marks
    EXPECT_GT (colourDistance (tickAt (ChannelStrip::markValue (Kind::Main, 0)), background), 20);
    EXPECT_GT (colourDistance (tickAt (ChannelStrip::markValue (Kind::Main, -6)), background), 20);
    // Had the +6 mark been clamped to the range, its tick would show here at the top of the fader.
    EXPECT_LT (colourDistance (tickAt (1.0), background), 10); // +6 is out of range, not clamped

    // On a bus the +12 mark is the top of the law's range and is drawn.
    auto bus = makeStrip (Kind::Bus, 0);
    const auto busImage = GuiTest::paintToImage (*bus);
    const auto topY = bus->levelFader.getY() + juce::roundToInt (bus->levelFader.getPositionOfValue (bus->levelFader.getMaximum()));
    // Compares with a pixel 12 rows lower in the same picture, which serves as the unmarked
    // background of this strip.
    EXPECT_GT (colourDistance (busImage.getPixelAt (bus->scaleArea.getX() + 1, topY),
                               busImage.getPixelAt (bus->scaleArea.getX() + 1, topY + 12)), 20);
}

TEST_F (ChannelStripTest, LayoutOfEachKindAndOfAStripTooNarrow)
{
    // The columns fit together at this size: route box and second send both end at 123, 6 short of
    // the width of 129. The fader ends at 93, the meter spans 95 to 101 and the scale starts where
    // the meter ends. The scale runs to the strip's bottom, 140 + 240 = 380.
    auto source = makeStrip (Kind::Source, 0, 129, 380);
    EXPECT_EQ (source->powerToggle.getBounds(), juce::Rectangle<int> (6, 3, 20, 20));
    EXPECT_EQ (source->routeBox.getBounds(), juce::Rectangle<int> (6, 32, 117, 22));
    EXPECT_EQ (source->sendKnob1.getBounds(), juce::Rectangle<int> (6, 60, 40, 38));
    EXPECT_EQ (source->sendKnob2.getBounds(), juce::Rectangle<int> (83, 60, 40, 38));
    EXPECT_EQ (source->muteButton.getBounds(), juce::Rectangle<int> (8, 114, 54, 20));
    EXPECT_EQ (source->soloButton.getBounds(), juce::Rectangle<int> (66, 114, 55, 20));
    EXPECT_EQ (source->panKnob->getBounds(), juce::Rectangle<int> (6, 140, 42, 70));
    EXPECT_EQ (source->envButton.getBounds(), juce::Rectangle<int> (8, 349, 38, 22));
    EXPECT_EQ (source->scaleArea, juce::Rectangle<int> (101, 140, 22, 240));
    EXPECT_EQ (source->meter->getBounds(), juce::Rectangle<int> (95, 140, 6, 222));
    EXPECT_EQ (source->levelFader.getBounds(), juce::Rectangle<int> (54, 140, 39, 240));

    auto main = makeStrip (Kind::Main, -1, 137, 380);
    EXPECT_EQ (main->rackArea, juce::Rectangle<int> (6, 60, 125, 106));
    EXPECT_EQ (main->rackList->getBounds(), main->rackArea);
    // For a width of 137 this is min(125, 375 / 5) = 75. The limiter button is then 71 wide, and
    // the FX button starts at 83 and is 46 wide, ending at 129, which is 8 short of the edge.
    const auto m = juce::jmin (125, (3 * 137 - 36) / 5);
    EXPECT_EQ (main->limitButton.getBounds(), juce::Rectangle<int> (8, 174, m - 4, 20));
    EXPECT_EQ (main->fxButton.getBounds(), juce::Rectangle<int> (m + 8, 174, 137 - 8 - m - 8, 20));
    EXPECT_EQ (main->meter2->getBounds(), juce::Rectangle<int> (103, 200, 6, 162));
    EXPECT_EQ (main->meter->getBounds(), juce::Rectangle<int> (95, 200, 6, 162));
    EXPECT_EQ (main->levelFader.getX(), 32);

    // The fader's dB text fits its narrow column, also after a change of look.
    auto bus = makeStrip (Kind::Bus, 1, 129, 380);
    juce::LookAndFeel_V4 otherLook;
    // A change of look makes a slider rebuild its text box, so the label is looked up only after
    // this.
    bus->setLookAndFeel (&otherLook);
    set ("bus2Level", 0.8f);
    const juce::Label* valueText = nullptr;
    for (auto* child : bus->levelFader.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            valueText = label;
    ASSERT_NE (valueText, nullptr);
    // 20 * log10(0.8) is -1.94, shown with one decimal.
    EXPECT_EQ (valueText->getText(), "-1.9 dB");
    // A label squeezes text down to its minimum scale (0 stands for 0.7), then cuts it short.
    const auto scale = valueText->getMinimumHorizontalScale() > 0.0f ? valueText->getMinimumHorizontalScale() : 0.7f;
    const auto room = valueText->getBorderSize().subtractedFrom (valueText->getLocalBounds()).getWidth();
    EXPECT_LE (valueText->getFont().getStringWidthFloat (valueText->getText()) * scale, (float) room);
    // The look is declared after the strip and is destroyed first, so the strip must let go of it
    // before the scope ends.
    bus->setLookAndFeel (nullptr);

    auto filter = makeStrip (Kind::Filter, 0, 129, 380);
    // The pad pushes the rest down: it ends at 118 and the sends start at 124. The mix knob sits
    // directly under the pan knob, 178 + 70 = 248.
    EXPECT_EQ (filter->filterPad->getBounds(), juce::Rectangle<int> (4, 60, 121, 58));
    EXPECT_EQ (filter->sendKnob1.getY(), 124);
    EXPECT_EQ (filter->panKnob->getBounds(), juce::Rectangle<int> (6, 178, 42, 70));
    EXPECT_EQ (filter->mixKnob->getBounds(), juce::Rectangle<int> (6, 248, 42, 70));

    for (const auto kind : { Kind::Source, Kind::Bus, Kind::Main, Kind::Direct, Kind::Filter })
    {
        // At 8 pixels the side margins of 6 each already exceed the width, so plain subtraction
        // would give negative sizes. Children must end up exactly 0 wide instead.
        auto tiny = makeStrip (kind, kind == Kind::Main || kind == Kind::Direct ? -1 : 0, 8, 380);
        SCOPED_TRACE ((int) kind);
        for (auto* child : tiny->getChildren())
            EXPECT_EQ (child->getWidth(), 0) << child->getName();
        EXPECT_EQ (tiny->levelFader.getWidth(), 0);
        (void) GuiTest::paintToImage (*tiny);
        // The same strip is shrunk to nothing and painted once more. The picture is discarded,
        // since the point is that layout and painting get through an empty area.
        tiny->setBounds (0, 0, 0, 0);
        (void) GuiTest::paintToImage (*tiny);
    }
}

} // namespace channelStripTest
