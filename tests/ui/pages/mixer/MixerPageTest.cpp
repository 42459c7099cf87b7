/*
 * Checks the mixer page as a whole: strip order and colours, layout at several sizes, controls
 * that share a parameter, and the ways into the effects page. The fixture tests build a bare page
 * on the suite's shared processor. The editor test opens a full editor with its own processor,
 * plays a note through it and compares meters along the note's path with meters off it. The last
 * test needs no page, as the legend's line step is a static calculation.
 */
#include "ui/pages/mixer/MixerPage.h"

#include "ui/EditorTestSupport.h"
#include "ui/pages/mixer/MixerTestSupport.h"

namespace mixerPageTest
{

namespace
{
    struct MixerPageTest : MixerFixture
    {
        std::unique_ptr<MixerPage> makePage (int w = 1600, int h = 492)
        {
            auto page = std::make_unique<MixerPage> (processor());
            page->setBounds (0, 0, w, h);
            return page;
        }

        ScopedTheme theme { 3 };
    };
}

TEST_F (MixerPageTest, TwelveStripsInOrderWithTheirColours)
{
    auto page = makePage();
    juce::StringArray names;
    for (auto* s : page->strips)
        names.add (s->name);
    EXPECT_EQ (names.joinIntoString (","), "SUB,OSC A,OSC B,OSC C,NOISE,RING,FILTER 1,FILTER 2,BUS 1,BUS 2,MAIN,DIRECT");

    const auto bus2 = page->strip ("BUS 2")->colour, bus1 = page->strip ("BUS 1")->colour;
    // Hue is a fraction of a full turn, so the step of 0.08 wraps: 0.95 would become 0.03.
    EXPECT_NEAR (bus2.getHue(), std::fmod (bus1.getHue() + 0.08f, 1.0f), 0.01f);
    EXPECT_NEAR (bus2.getSaturation(), bus1.getSaturation(), 0.01f);
    EXPECT_NEAR (bus2.getBrightness(), bus1.getBrightness(), 0.01f);
    // A strip's index is not its place on the page: OSC C stands fourth with index 5, and SUB
    // stands first with index 2.
    EXPECT_EQ (page->strip ("OSC C")->index, 5);
    EXPECT_EQ (page->strip ("SUB")->index, 2);

    juce::StringArray labels;
    for (auto* k : page->crossModKnobs)
        labels.add (k->labelText + "=" + k->paramId);
    EXPECT_EQ (labels.joinIntoString ("|"), "FM  B > A=fmAmount|FM  A > B=fmAB|AM  B > A=amBA|Ring A x B=ringLevel");
    EXPECT_TRUE (page->crossModKnobs[0]->compact);
}

TEST_F (MixerPageTest, LayoutSharesTheWidthAndKeepsTheBottomBand)
{
    struct Case
    {
        int w, h;
        int stripHeight, crossWidth, knobWidth;
    };
    // The bottom band keeps 112 px, so strips get h - 112 up to 380: 450 gives 338, 700 stops at
    // 380. The cross-mod area is 520 wide or the page's width if that is less. Knobs share it less
    // 24 px, up to 120 each: (400 - 24) / 4 = 94.
    const Case cases[] {
        { 1600, 492, 380, 520, 120 },
        { 1600, 450, 338, 520, 120 },
        { 1600, 700, 380, 520, 120 },
        { 400, 300, 188, 400, 94 },
    };

    auto page = makePage();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        page->setBounds (0, 0, c.w, c.h);
        // Eleven gaps of 4 px make the 44. The division rounds down, so the last strip takes what
        // is left over: at 1600 the width is 129, and the twelfth strip starts at 11 x 133 = 1463
        // and is 137 wide.
        const auto width = (c.w - 44) / 12;
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ (page->strips[i]->getBounds(), juce::Rectangle<int> (i * (width + 4), 0, width, c.stripHeight));
        EXPECT_EQ (page->strips[11]->getRight(), c.w);
        EXPECT_EQ (page->crossModArea, juce::Rectangle<int> (0, c.stripHeight + 8, c.crossWidth, c.h - c.stripHeight - 8));
        // On the 400 px page the cross-mod area uses the full width, so the signal flow area
        // starts at the right edge and is empty.
        EXPECT_EQ (page->signalFlowArea.getX(), juce::jmin (c.w, c.crossWidth + 10));
        EXPECT_EQ (page->signalFlowArea.getRight(), c.w);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (page->crossModKnobs[k]->getBounds(),
                       juce::Rectangle<int> (12 + k * juce::jmax (0, c.knobWidth), c.stripHeight + 38, juce::jmax (0, c.knobWidth),
                                             juce::jmax (0, c.h - c.stripHeight - 8 - 38)));
        (void) GuiTest::paintToImage (*page);
    }

    // Too small for anything: sizes stay non-negative and it still paints.
    page->setBounds (0, 0, 30, 60);
    for (auto* child : page->getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);
    EXPECT_EQ (page->strips[0]->getHeight(), 0);
    (void) GuiTest::paintToImage (*page);

    // Going back to the normal size shows that the collapsed layout left nothing behind.
    page->setBounds (0, 0, 1600, 492);
    EXPECT_EQ (page->strips[0]->getWidth(), 129);
    EXPECT_EQ (page->strips[11]->getBounds(), juce::Rectangle<int> (1463, 0, 137, 380));
}

TEST_F (MixerPageTest, RingKnobAndRingFaderMoveTogether)
{
    auto page = makePage();
    // The widgets write this parameter without going through set(), so it is noted here for
    // TearDown() to put back.
    touched.insert ("ringLevel");
    auto& fader = page->strip ("RING")->levelFader;
    auto& knob = page->crossModKnobs[3]->slider;

    knob.setValue (0.6, juce::sendNotificationSync);
    EXPECT_NEAR (fader.getValue(), 0.6, 1.0e-4);
    fader.setValue (0.25, juce::sendNotificationSync);
    EXPECT_NEAR (knob.getValue(), 0.25, 1.0e-4);
    EXPECT_NEAR (get ("ringLevel"), 0.25f, 1.0e-4f);
}

TEST_F (MixerPageTest, FxButtonsAndRackRowsAskForTheirRack)
{
    setRack (2, "Dly:0");
    auto page = makePage();
    std::vector<int> opened;

    page->strip ("BUS 1")->fxButton.triggerClick();
    // This also uses up the posted click. Left pending, it would reach the callback set below and
    // add an extra entry to the list.
    settle(); // nothing to call yet

    page->onOpenRack = [&] (int rack) { opened.push_back (rack); };
    for (const auto* name : { "MAIN", "BUS 1", "BUS 2" })
        page->strip (name)->fxButton.triggerClick();
    settle();
    auto& row = *page->strip ("BUS 2")->rackList->rows[0];
    row.mouseUp (GuiTest::mouse (row, { 10.0f, 10.0f }, { 10.0f, 10.0f }));
    // Main, bus 1 and bus 2 are racks 0, 1 and 2. The second 2 comes from the row click, which
    // shares the callback with the buttons.
    EXPECT_EQ (opened, (std::vector<int> { 0, 1, 2, 2 }));
}

//==============================================================================
TEST (MixerPageEditor, ANoteLightsItsPathsMetersAndFxOpensTheRack)
{
    EditorFixture f ("mixer");
    auto& processor = f.processor;
    auto& route = *processor.apvts.getParameter ("osc1Route");
    route.setValueNotifyingHost (route.convertTo0to1 (2.0f)); // "Bus 1"
    auto& e = f.open();
    e.showPage (1);
    auto& page = e.mixerPage;
    ASSERT_EQ (page.strip ("OSC A")->routeBox.getText(), "BUS 1");

    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);
    // Twelve blocks of 512 samples are 128 ms at 48 kHz. The note-on goes in with the first block
    // only, and no note-off follows, so the note is still held when the meters are read.
    for (int i = 0; i < 12; ++i)
    {
        block.clear();
        processor.processBlock (block, midi);
        midi.clear();
    }

    const char* const lit[] { "OSC A", "BUS 1", "MAIN" };
    const char* const dark[] { "SUB", "BUS 2", "DIRECT" };
    for (auto* s : page.strips)
    {
        // The meters are ticked by hand, since no message loop runs here to drive their timers.
        s->meter->timerCallback();
        if (s->meter2 != nullptr)
            s->meter2->timerCallback();
    }

    const auto image = page.createComponentSnapshot (page.getLocalBounds(), true, 1.0f);
    const auto meterFill = [&] (const char* name)
    {
        const auto* m = page.strip (name)->meter.get();
        // Adding the parent's position turns the meter's bounds into page coordinates, which the
        // snapshot uses. The pixel is taken 3 px above the meter's bottom, where even a low level
        // should show.
        const auto r = m->getBoundsInParent() + m->getParentComponent()->getPosition();
        return image.getPixelAt (r.getCentreX(), r.getBottom() - 3);
    };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (juce::String (lit[i]) + " against " + dark[i]);
        EXPECT_GT (page.strip (lit[i])->meter->level, 0.001f);
        EXPECT_EQ (page.strip (dark[i])->meter->level, 0.0f);
        EXPECT_GT (colourDistance (meterFill (lit[i]), meterFill (dark[i])), 40);
    }

    page.strip ("BUS 2")->fxButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (e.currentPage, 3);
    EXPECT_TRUE (e.fxPage.isVisible());
    EXPECT_EQ (e.fxPage.getRack(), 2);
    processor.releaseResources();
}

TEST (MixerPageLegend, FiveLinesEndAboveThePanelsBottomEdge)
{
    // The legend's first line starts 30 px below the panel's top; 4 px stay free at the bottom.
    struct Case
    {
        int panelHeight, step;
    };
    // Room is the height less 34, shared by five lines and held between 10 and 15: 104 leaves 70
    // and gives 14, 312 stops at 15, 90 leaves 56 and gives 11.
    const Case cases[] { { 104, 14 }, { 312, 15 }, { 90, 11 }, { 60, 10 } };
    for (const auto& c : cases)
    {
        const auto room = c.panelHeight - 30 - 4;
        const auto step = MixerPage::legendLineStep (room, MixerPage::legendLines().size());
        EXPECT_EQ (step, c.step) << c.panelHeight;
        // At the smallest step five lines need 50 px. A 60 px panel leaves 26, so the lines cannot
        // fit and the bottom edge is not checked.
        if (room >= 5 * 10)
        {
            EXPECT_LE (30 + 5 * step, c.panelHeight - 4) << c.panelHeight;
        }
    }
}

} // namespace mixerPageTest
