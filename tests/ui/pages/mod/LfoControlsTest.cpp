/*
 * Checks the small controls of the modulation page and the helpers that place them and convert
 * note lengths. Controls are painted into images whose pixels are examined, or given simulated
 * mouse events whose effect is read from the processor's state. The row layout and the note
 * conversion are called directly and compared with worked-out rectangles and indices. Each test
 * creates what it needs, so the tests share no state and can run in any order.
 */
#include "ui/pages/mod/HostButton.h"
#include "ui/pages/mod/LabelCheck.h"
#include "ui/pages/mod/LfoViewPicker.h"
#include "ui/pages/mod/NoteLength.h"
#include "ui/pages/mod/NoteToggle.h"
#include "ui/pages/mod/TwoRowLayout.h"
#include "ui/pages/mod/UnitSwitch.h"

#include "ModTestSupport.h"
#include "engine/mod/LfoPath.h"
#include "engine/mod/ModShape.h"
#include "engine/tables/TempoTables.h"

namespace lfoControlsTest
{

TEST (UnitSwitch, TheSelectedHalfSwapsWithTheToggle)
{
    UnitSwitch s ("BPM", "ms", juce::Colour (0xff7ee06b));
    s.setSize (62, 20);
    EXPECT_TRUE (s.getClickingTogglesState());
    const auto green = [] (juce::Colour c) { return c.getGreen() > 120 && c.getRed() < 120; };

    // On lights the left half and off the right one. The switch is 62 pixels wide, so x = 4 and x
    // = 57 fall on either side of its middle at 31.
    s.setToggleState (true, juce::dontSendNotification);
    auto on = paintAndSave (s, "unitswitch-on");
    EXPECT_TRUE (green (on.getPixelAt (4, 10)));
    EXPECT_FALSE (green (on.getPixelAt (57, 10)));

    s.setToggleState (false, juce::dontSendNotification);
    auto off = paintAndSave (s, "unitswitch-off");
    EXPECT_FALSE (green (off.getPixelAt (4, 10)));
    EXPECT_TRUE (green (off.getPixelAt (57, 10)));
}

TEST (LfoControls, PaintInEveryTheme)
{
    TavrinAudioProcessor processor;
    NoteToggle trip (0, juce::Colour (0xffff9f43)), dot (1, juce::Colour (0xffff9f43));
    HostButton host (juce::Colour (0xffff9f43));
    LabelCheck mono ("MONO", juce::Colour (0xffff9f43));
    LfoViewPicker view (&processor);
    trip.setToggleState (true, juce::dontSendNotification);
    host.setToggleState (true, juce::dontSendNotification);
    mono.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (host.getName(), "host");
    EXPECT_EQ (dot.getButtonText(), "DOT");

    // The row does not own its children. It is declared after them and therefore destroyed first,
    // while they still exist.
    juce::Component row;
    row.setSize (330, 24);
    trip.setBounds (0, 0, 28, 24);
    dot.setBounds (30, 0, 28, 24);
    host.setBounds (60, 0, 28, 24);
    mono.setBounds (90, 0, 60, 24);
    view.setBounds (150, 0, 180, 24);
    for (auto* c : std::initializer_list<juce::Component*> { &trip, &dot, &host, &mono, &view })
        row.addAndMakeVisible (c);
    for (const auto& image : snapshotThemes (row, "lfo-controls"))
        EXPECT_TRUE (hasContent (image));

    // A disabled note toggle fades its symbol; the host button looks the same either way.
    const auto before = trip.createComponentSnapshot (trip.getLocalBounds());
    trip.setEnabled (false);
    EXPECT_NE (trip.createComponentSnapshot (trip.getLocalBounds()).getPixelAt (17, 18), before.getPixelAt (17, 18));
}

TEST (LfoViewPicker, WritesTheClickedValueAndIgnoresANarrowPicker)
{
    TavrinAudioProcessor processor;
    LfoViewPicker picker (&processor);
    int changes = 0;
    picker.onChange = [&changes] { ++changes; };
    // The index is part of the property name, so the click below must write lfoView2. Before any
    // click the picker reports 8.
    picker.lfoIndex = 2;
    picker.setSize (142, 20); // cells of 20 px from x = 42
    EXPECT_EQ (picker.value(), 8);
    // x = 42 + 4 * 20 + 5 = 127 lies in the fifth and last cell, which stands for 16.
    picker.mouseDown (panelMouse (picker, { 42.0f + 4 * 20 + 5, 10.0f }));
    EXPECT_EQ ((int) processor.apvts.state.getProperty ("lfoView2"), 16);
    EXPECT_EQ (changes, 1);

    // A width of 46 leaves 4 pixels after x = 42, too few for a cell. A click inside that
    // remainder must neither write nor notify, and nothing may be painted there.
    picker.setSize (46, 20);
    picker.mouseDown (panelMouse (picker, { 44.0f, 10.0f }));
    EXPECT_EQ ((int) processor.apvts.state.getProperty ("lfoView2"), 16);
    EXPECT_EQ (changes, 1);
    const auto image = paintAndSave (picker, "viewpicker-narrow");
    for (int x = 41; x < 46; ++x)
        for (int y = 0; y < 20; ++y)
            EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
}

TEST (LfoPresetNames, MatchThePresetGenerators)
{
    // The counts and one name from within each list pin the order too, since presets are addressed
    // by their index.
    EXPECT_EQ (Mod::shapePresetNames().size(), 20);
    EXPECT_EQ (LfoPath::presetNames().size(), 8);
    EXPECT_EQ (Mod::shapePresetNames()[17], "Trance Gate");
    EXPECT_EQ (LfoPath::presetNames()[3], "Figure 8");
}

TEST (TwoRowLayout, SplitsIntoRowsOfAtMost50Pixels)
{
    juce::OwnedArray<juce::Component> owned;
    std::vector<juce::Component*> list;
    for (int i = 0; i < 5; ++i)
        list.push_back (owned.add (new juce::Component()));
    // Five components split into three and two. A third of 300 would be 100 pixels, so the width
    // is cut to 50. Two rows of 26 with a gap of 8 fill the height of 60, which puts the second
    // row at 20 + 34 = 54.
    layoutTwoRows (list, { 10, 20, 300, 60 });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (list[(size_t) i]->getBounds(), juce::Rectangle<int> (10 + 50 * i, 20, 50, 26)) << i;
    for (int i = 3; i < 5; ++i)
        EXPECT_EQ (list[(size_t) i]->getBounds(), juce::Rectangle<int> (10 + 50 * (i - 3), 54, 50, 26)) << i;

    // A single component stays in the top row at the usual row height and does not spread over the
    // area.
    layoutTwoRows ({ list[0] }, { 0, 0, 300, 60 });
    EXPECT_EQ (list[0]->getBounds(), juce::Rectangle<int> (0, 0, 50, 26));
    // An empty list must simply return; there is nothing to place.
    layoutTwoRows ({}, { 0, 0, 300, 60 });
}

TEST (NoteLength, NearestIndexRoundTrips)
{
    const auto names = noteDivisionNamesWithZero();
    const auto quarter = noteLengthIndex (0.5, 120.0);
    EXPECT_EQ (names[quarter], "1/4");
    EXPECT_DOUBLE_EQ (noteDivisionSeconds ((float) quarter, 120.0), 0.5);
    // A time much closer to zero than to the shortest note gives index 0, the entry that lasts no
    // time.
    EXPECT_EQ (noteLengthIndex (0.0005, 120.0), 0);
    EXPECT_EQ (noteLengthIndex (0.0, 120.0), 0);
    EXPECT_EQ (noteDivisionSeconds (0.0f, 120.0), 0.0);
    // Tempos below 20 BPM count as 20, where a beat lasts 60 / 20 = 3 s. Without that floor a beat
    // at 5 BPM would last 12 s and 3 s would be a sixteenth note.
    EXPECT_EQ (noteLengthIndex (3.0, 5.0), noteLengthIndex (3.0, 20.0)); // one beat at 20 BPM
    EXPECT_EQ (names[noteLengthIndex (3.0, 5.0)], "1/4");
}

} // namespace lfoControlsTest
